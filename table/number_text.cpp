#include "number_text.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace calvane {

namespace {

constexpr int keptDigits = 15;
constexpr int roundedDigits = 18;

__extension__ typedef unsigned __int128 Uint128;

template <unsigned base, int count> constexpr std::array<Uint128, count> powers() {
    std::array<Uint128, count> table{};
    table[0] = 1;
    for (int i = 1; i < count; ++i)
        table[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(i - 1)] * base;
    return table;
}
constexpr auto powersOfFive = powers<5, 28>();
constexpr auto powersOfTen = powers<10, 19>();

// Rounds numerator / denominator to the nearest integer, ties to even.
Uint128 roundedQuotient(Uint128 numerator, Uint128 denominator) {
    Uint128 quotient = numerator / denominator;
    const Uint128 twiceRemainder = (numerator % denominator) * 2;
    if (twiceRemainder > denominator || (twiceRemainder == denominator && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

// Rounds numerator / 2^shift to the nearest integer, ties to even, without a division.
Uint128 roundedShift(Uint128 numerator, int shift) {
    if (shift >= 128)
        return 0;
    Uint128 quotient = numerator >> shift;
    const Uint128 remainder = numerator - (quotient << shift);
    const Uint128 half = Uint128{1} << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

// The 64-bit significand and the binary exponent of a finite non-zero long double:
// |value| = mantissa x 2^exponent, read from the 80-bit format itself.
static_assert(std::numeric_limits<long double>::digits == 64, "80-bit extended precision expected");
std::uint64_t significand(long double value, int& exponent) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t mantissa;
    std::memcpy(&mantissa, bytes, sizeof mantissa);
    const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
    // Subnormals carry the smallest exponent and no explicit leading one.
    exponent = (biased == 0 ? 1 : biased) - 16383 - 63;
    return mantissa;
}

// |value| x 10^scale rounded to the nearest integer, ties to even, computed exactly in 128-bit
// integers: value is m x 2^e with a 64-bit m, and 10^scale is 5^scale x 2^scale. Scales from
// -13 to 27 keep every intermediate below 2^128.
Uint128 scaledMagnitude(long double value, int scale) {
    int shift;
    Uint128 numerator = significand(value, shift);
    if (scale >= 0) {
        numerator *= powersOfFive[static_cast<std::size_t>(scale)];
        shift += scale;
        if (shift >= 0)
            return numerator << shift;
        return roundedShift(numerator, -shift);
    }
    Uint128 denominator = powersOfTen[static_cast<std::size_t>(-scale)];
    if (shift >= 0)
        numerator <<= shift;
    else
        denominator <<= -shift;
    return roundedQuotient(numerator, denominator);
}

// The number of digits before the decimal point of |value| >= 1e-9, within one: from the
// binary exponent, as log10(2) x exponent.
int decimalExponentEstimate(long double value) {
    int exponent;
    const std::uint64_t mantissa = significand(value, exponent);
    const int bits = exponent + 64 - std::countl_zero(mantissa); // 2^(bits-1) <= |value| < 2^bits
    return static_cast<int>(std::floor((bits - 1) * 0.30102999566398120)) + 1;
}

// The 18 significant digits of a finite non-zero value, rounded to nearest with ties to even,
// and K, the number of digits before the decimal point.
int eighteenDigits(long double value, char digits[roundedDigits + 1]) {
    const long double magnitude = std::fabs(value);
    // Nearly every statistic lies here, where exact integer arithmetic is quick; printf, which is
    // exact too but slow, serves the rest.
    if (magnitude >= 1e-9L && magnitude < 1e29L) {
        constexpr Uint128 lowest = powersOfTen[roundedDigits - 1];
        constexpr Uint128 highest = powersOfTen[roundedDigits];
        int exponent = decimalExponentEstimate(magnitude);
        Uint128 scaled = scaledMagnitude(value, roundedDigits - exponent);
        // The estimate may miss by one.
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
        // Two halves of nine digits, each small enough for 32-bit arithmetic.
        const auto whole = static_cast<std::uint64_t>(scaled); // below 10^18
        auto high = static_cast<std::uint32_t>(whole / 1000000000);
        auto low = static_cast<std::uint32_t>(whole % 1000000000);
        for (int i = 8; i >= 0; --i) {
            digits[9 + i] = static_cast<char>('0' + low % 10);
            low /= 10;
            digits[i] = static_cast<char>('0' + high % 10);
            high /= 10;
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
