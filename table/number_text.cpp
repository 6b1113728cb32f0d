#include "number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace calvane {

namespace {

constexpr int keptDigits = 15;

} // namespace

void appendNumberText(std::string& out, long double value, std::string_view decimalSeparator) {
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    // printf rounds exactly to nearest, ties to even: "d.ddddddddddddddddde±X" holds the
    // 18 significant digits c1..c18 and the value is 0.c1c2...c18 x 10^(X+1).
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(value));
    char digits[19];
    digits[0] = buffer[0];
    for (int i = 1; i < 18; ++i)
        digits[i] = buffer[i + 1];
    int exponent = std::atoi(buffer + 20) + 1; // K: digits before the decimal point

    // Only the 16th digit decides the rounding to 15; the 17th and 18th are not looked at.
    int length = keptDigits;
    if (digits[keptDigits] >= '5') {
        int i = keptDigits - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0) {
            digits[0] = '1';
            length = 1;
            ++exponent;
        } else {
            ++digits[i];
        }
    }
    while (length > 1 && digits[length - 1] == '0')
        --length;
    const std::string_view significant(digits, static_cast<std::size_t>(length));

    if (value < 0)
        out += '-';
    if (exponent > 15 || exponent < -3) {
        out += significant[0];
        if (length > 1) {
            out += decimalSeparator;
            out += significant.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent - 1);
    } else if (exponent <= 0) {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<std::size_t>(-exponent), '0');
        out += significant;
    } else {
        const auto integerLength = static_cast<std::size_t>(exponent);
        out += significant.substr(0, integerLength);
        if (significant.size() < integerLength)
            out.append(integerLength - significant.size(), '0');
        if (significant.size() > integerLength) {
            out += decimalSeparator;
            out += significant.substr(integerLength);
        }
    }
}

} // namespace calvane
