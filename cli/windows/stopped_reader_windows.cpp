#include "cli/stopped_reader.h"

#include "cli/windows/standard_output_buffer.h"
#include "table/core/table_error.h"

#include <windows.h>

#include <streambuf>
#include <string>

namespace calvane {

// Only standard output's own buffer knows the system's code for the write that failed.
bool readerStoppedEarly(const std::ostream& out) {
    const auto* buffer = dynamic_cast<const StandardOutputBuffer*>(out.rdbuf());
    return buffer != nullptr && buffer->readerStopped();
}

std::string writeFailureMessage(const std::ostream& out) {
    const auto* buffer = dynamic_cast<const StandardOutputBuffer*>(out.rdbuf());
    if (buffer == nullptr || buffer->failure() == ERROR_SUCCESS)
        return writeErrorMessage();
    return standardOutputWriteErrorMessage(static_cast<int>(buffer->failure()));
}

} // namespace calvane
