#pragma once

#include <string>
#include <string_view>

namespace calvane {

// Appends text as XML character data, fit for an element's content or an attribute's value in
// quotation marks: the markup's characters escaped, and the control characters XML 1.0 has no
// place for (all but the tab, line feed and carriage return) as U+FFFD.
void appendXmlText(std::string& out, std::string_view text);

} // namespace calvane
