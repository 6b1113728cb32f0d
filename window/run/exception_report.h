#pragma once

#include <string>

namespace calvane {

// What the error box of an exception that escaped an event handler says: the exception's
// message, with a period added when its last character's code comes after that of ".", as
// after a letter or a digit. UTF-8.
std::string exceptionReportText(const std::string& message);

} // namespace calvane
