/*
 * Turns the text of a number box into a 32-bit integer and keeps a fallback for text that is none.
 * integerFromText does the parsing for NumberBoxValue, which remembers the last number read
 * through textChanged and applies the limits only at the start and on leaving the box.
 */
#include "window/run/number_box.h"

#include <algorithm>
#include <string>

namespace calvane {
namespace {

int digitValue(char16_t c, int base) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool isHexX(std::u16string_view text, std::size_t at) {
    return at < text.size() && (text[at] == u'x' || text[at] == u'X');
}

} // namespace

std::optional<std::int32_t> integerFromText(std::u16string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    const bool negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;

    int base = 10;
    if ((at < text.size() && text[at] == u'$') || isHexX(text, at)) {
        base = 16;
        at += 1;
    } else if (at < text.size() && text[at] == u'0' && isHexX(text, at + 1)) {
        base = 16;
        at += 2;
    }
    // No digit follows, as in "", "-" or "0x".
    if (at == text.size())
        return std::nullopt;

    // Hexadecimal fills the 32 bits; decimal stops at the largest magnitude of its sign.
    const std::uint64_t limit = base == 16 ? 0xFFFF'FFFFu : negative ? 0x8000'0000u : 0x7FFF'FFFFu;
    std::uint64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text[at], base);
        if (digit < 0)
            return std::nullopt;
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checked after each digit: magnitude fits in 32 bits before the next multiplication by at
        // most 16, so 64 bits cannot overflow however long the text is.
        if (magnitude > limit)
            return std::nullopt;
    }
    const auto pattern = static_cast<std::uint32_t>(magnitude);
    // Negated as unsigned, where wrapping is defined: "-2147483648" gives the pattern 0x80000000,
    // the lowest integer, and "-$1" gives -1.
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

bool isAcceptedCharacter(char32_t character, char32_t decimalSeparator) {
    if (character < U' ')
        return character != U'\r';
    return (character >= U'0' && character <= U'9') || character == U'+' || character == U'-' ||
           character == decimalSeparator;
}

std::int32_t NumberBoxLimits::checkValue(std::int64_t value) const {
    // Clamped while still 64 bits wide; narrowing first could wrap a large value into the limits.
    if (minValue != maxValue)
        value = std::clamp<std::int64_t>(value, minValue, maxValue);
    return static_cast<std::int32_t>(value);
}

NumberBoxValue::NumberBoxValue(NumberBoxLimits limits, std::int32_t value)
    : m_limits(limits), m_lastNumber(limits.checkValue(value)) {}

// Keeps the number unclamped: with limits 1 to 1000, "5000" and then an empty box still reads
// 5000, and leaving the box gives 1000.
void NumberBoxValue::textChanged(std::u16string_view text) {
    if (const std::optional<std::int32_t> number = integerFromText(text))
        m_lastNumber = *number;
}

std::int32_t NumberBoxValue::value(std::u16string_view text) const {
    return integerFromText(text).value_or(m_lastNumber);
}

std::optional<std::int32_t> NumberBoxValue::numberOnLeaving(std::u16string_view text) const {
    const std::int32_t checked = m_limits.checkValue(value(text));
    const std::string decimal = std::to_string(checked);
    if (std::equal(text.begin(), text.end(), decimal.begin(), decimal.end()))
        return std::nullopt;
    return checked;
}

} // namespace calvane
