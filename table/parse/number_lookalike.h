#pragma once

namespace calvane {

inline bool isAsciiNumberCharacter(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'E' || c == U'e';
}

// A digit of any script, or a character whose compatibility form is an ASCII digit, sign or
// exponent letter (full-width ５, ＋ or Ｅ, superscript ⁵): readers and spreadsheets may take
// it for one. ICU's character data on Linux, the system's normalization on Windows.
bool standsForNumberCharacter(char32_t c);

} // namespace calvane
