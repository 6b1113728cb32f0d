#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The rules of the window's number boxes, the same for every front end: what a text reads as,
// which typed characters they take, and how a value is brought within their limits.
namespace calvane {

// Reads a whole text as a signed 32-bit integer: leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X", and nothing after them.
// Hexadecimal digits give a 32-bit pattern, so "$FFFFFFFF" is -1; decimal digits must give a
// number within the 32-bit range. Anything else has no value.
std::optional<std::int32_t> integerFromText(std::u16string_view text);

// A character typed into a box: digits, the signs, the decimal separator and the control
// characters other than Enter (Backspace, the clipboard shortcuts) are taken.
bool isAcceptedCharacter(char32_t character, char32_t decimalSeparator);

// The limits of a box, and a value brought within them; equal limits leave it as it is.
struct NumberBoxLimits {
    std::int32_t minValue;
    std::int32_t maxValue;

    std::int32_t checkValue(std::int64_t value) const;
};

} // namespace calvane
