#pragma once

#include <string>
#include <string_view>

namespace calvane {

// Appends the text of a statistic: at most 15 significant digits (rounded from an 18-digit
// rounding of the value, looking only at the 16th digit), no trailing zeros, fixed form from
// 0.0001 up to 10^15 and scientific form ("1,5E-5", "1E20") elsewhere; "0" for either zero,
// "INF", "-INF", "NAN". decimalSeparator is written as given: one
// character in UTF-8, so at most 4 bytes.
void appendNumberText(std::string& out, long double value, std::string_view decimalSeparator);

inline std::string numberText(long double value, std::string_view decimalSeparator) {
    std::string out;
    appendNumberText(out, value, decimalSeparator);
    return out;
}

} // namespace calvane
