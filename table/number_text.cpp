#include "number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace calvane {

namespace {

constexpr int keptDigits = 15;
constexpr int roundedDigits = 18;

__extension__ typedef unsigned __int128 Uint128;

constexpr Uint128 power(unsigned base, int exponent) {
    Uint128 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

// Rounds numerator / denominator to the nearest integer, ties to even.
Uint128 roundedQuotient(Uint128 numerator, Uint128 denominator) {
    Uint128 quotient = numerator / denominator;
    const Uint128 twiceRemainder = (numerator % denominator) * 2;
    if (twiceRemainder > denominator || (twiceRemainder == denominator && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

// |value| x 10^scale rounded to the nearest integer, ties to even, computed exactly in 128-bit
// integers: value is m x 2^e with a 64-bit m, and 10^scale is 5^scale x 2^scale. Scales from
// -13 to 27 keep every intermediate below 2^128.
Uint128 scaledMagnitude(long double value, int scale) {
    int binaryExponent;
    const long double fraction = std::frexp(std::fabs(value), &binaryExponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    int shift = binaryExponent - 64;
    Uint128 numerator = mantissa;
    Uint128 denominator = 1;
    if (scale >= 0) {
        numerator *= power(5, scale);
        shift += scale;
    } else {
        denominator = power(10, -scale);
    }
    if (shift >= 0)
        numerator <<= shift;
    else
        denominator <<= -shift;
    return roundedQuotient(numerator, denominator);
}

// The 18 significant digits of a finite non-zero value, rounded to nearest with ties to even,
// and K, the number of digits before the decimal point.
int eighteenDigits(long double value, char digits[roundedDigits + 1]) {
    const long double magnitude = std::fabs(value);
    // Nearly every statistic lies here, where exact integer arithmetic is quick; printf, which is
    // exact too but slow, serves the rest.
    if (magnitude >= 1e-9L && magnitude < 1e29L) {
        constexpr Uint128 lowest = power(10, roundedDigits - 1);
        constexpr Uint128 highest = power(10, roundedDigits);
        int exponent = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
        Uint128 scaled = scaledMagnitude(value, roundedDigits - exponent);
        // log10 may miss by one next to a power of ten.
        if (scaled < lowest) {
            --exponent;
            scaled = scaledMagnitude(value, roundedDigits - exponent);
        } else if (scaled > highest) {
            ++exponent;
            scaled = scaledMagnitude(value, roundedDigits - exponent);
        }
        if (scaled == highest) { // rounded up to the next power of ten
            scaled = lowest;
            ++exponent;
        }
        auto remaining = static_cast<std::uint64_t>(scaled); // below 10^18
        for (int i = roundedDigits - 1; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + remaining % 10);
            remaining /= 10;
        }
        return exponent;
    }
    // "d.ddddddddddddddddde±X": the value is 0.d1d2...d18 x 10^(X+1).
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);
    digits[0] = buffer[0];
    for (int i = 1; i < roundedDigits; ++i)
        digits[i] = buffer[i + 1];
    return std::atoi(buffer + 20) + 1;
}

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
    char digits[roundedDigits + 1];
    int exponent = eighteenDigits(value, digits); // K: digits before the decimal point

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
