#include "window/run/exception_report.h"

namespace calvane {

std::string exceptionReportText(const std::string& message) {
    // Every byte of a character beyond ASCII comes after ".", as the character itself does.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

} // namespace calvane
