#include "cli/stopped_reader.h"

#include "table/core/table_error.h"

#include <cerrno>

namespace calvane {

// SIGPIPE is ignored, so the write fails with EPIPE instead of ending the process.
bool readerStoppedEarly(const std::ostream&) {
    return errno == EPIPE;
}

// Standard output's own buffer, which names its failure, is looked at before.
std::string writeFailureMessage(const std::ostream&) {
    return writeErrorMessage();
}

} // namespace calvane
