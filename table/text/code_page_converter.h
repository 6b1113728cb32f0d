#pragma once

#include "table/text/code_page.h"

#include <string>
#include <string_view>

namespace calvane {

// The system's own converters between a code page and UTF-16, which give its best-fit and
// default characters: ICU's tables on Linux, the system's on Windows.

// Never fails: malformed UTF-8 becomes U+FFFD.
std::u16string decodeToUtf16(std::string_view bytes, CodePage codePage);
// A character the code page lacks becomes its best fit where one exists, else the default
// character: "?" for Windows-1252, U+FFFD for UTF-8.
std::string encodeFromUtf16(std::u16string_view text, CodePage codePage);

} // namespace calvane
