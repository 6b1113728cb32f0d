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

// The number a box stands for. Its text is the truth while it reads as an integer; a text that
// does not ("5,", an empty box) stands for the last number the text read as, and goes back to
// it when the box is left, as a spin box's text does. So a box never stands for a number it
// does not show once it is left, and a run never reads a number the user did not give.
class NumberBoxValue {
  public:
    // value: the number the box starts with, brought within the limits.
    NumberBoxValue(NumberBoxLimits limits, std::int32_t value);

    const NumberBoxLimits& limits() const { return m_limits; }
    // To be told of every change of the box's text.
    void textChanged(std::u16string_view text);
    // The text read as an integer, not clamped; the last number it read as when it reads as
    // none.
    std::int32_t value(std::u16string_view text) const;
    // The number to write into the box when the focus leaves it: its value brought within the
    // limits, so that the box shows the number a run will use ("0x10" becomes "16", "010"
    // becomes "10"); none when the text is already that number's decimal text.
    std::optional<std::int32_t> numberOnLeaving(std::u16string_view text) const;

  private:
    NumberBoxLimits m_limits;
    std::int32_t m_lastNumber;
};

} // namespace calvane
