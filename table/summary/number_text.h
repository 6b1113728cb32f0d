#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calvane {

// Appends the text of a statistic: at most 15 significant digits (rounded from an 18-digit
// rounding of the value, looking only at the 16th digit), no trailing zeros, fixed form from
// 0.0001 up to 10^15 and scientific form ("1,5E-5", "1E20") elsewhere; "0" for either zero,
// "INF", "-INF", "NAN". decimalSeparator is written as given: one
// character in UTF-8, so at most 4 bytes.
void appendNumberText(std::string& out, long double value, std::string_view decimalSeparator);

// The bytes that writeNumberText may touch from out on: the longest text, a sign, 15 digits, a
// separator of 4 bytes and "E-4951", is 26 bytes, and its parts are stored 16 bytes at a time.
inline constexpr std::size_t numberTextRoom = 64;

// Writes the same text at out, which has numberTextRoom bytes of room, and returns its end.
char* writeNumberText(char* out, const long double& value, std::string_view decimalSeparator);
// A double's text, as that of the same value in extended precision.
char* writeNumberText(char* out, double value, std::string_view decimalSeparator);

inline std::string numberText(long double value, std::string_view decimalSeparator) {
    std::string out;
    appendNumberText(out, value, decimalSeparator);
    return out;
}

} // namespace calvane
