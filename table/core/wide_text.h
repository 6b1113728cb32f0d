#pragma once

#include <string>
#include <string_view>

namespace calvane {

// The UTF-16 of the system's wide calls and the UTF-8 the program holds, both ways; a lone
// surrogate is kept in its three-byte form, as everywhere in the program.
std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

} // namespace calvane
