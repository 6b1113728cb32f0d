#include "cli/stopped_reader.h"

#include <cerrno>

namespace calvane {

// SIGPIPE is ignored, so the write fails with EPIPE instead of ending the process.
bool readerStoppedEarly(const std::ostream&) {
    return errno == EPIPE;
}

} // namespace calvane
