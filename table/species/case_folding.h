#pragma once

#include <string>
#include <string_view>

namespace calvane {

// Appends name to key with letter case taken out, as the system compares names without regard
// to case: ICU's simple case folding on Linux, the lower case of the user's locale on Windows.
// turkicCase pairs I with dotless ı and İ with i.
void appendCaseFolded(std::string_view name, bool turkicCase, std::string& key);

} // namespace calvane
