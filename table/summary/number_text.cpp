#include "table/summary/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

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
    // 78913 / 2^18 is log10(2) closely enough for every exponent met here; the shift floors.
    return ((bits - 1) * 78913 >> 18) + 1;
}

// Writes the length decimal digits of number, two at a time from the right: the library's
// general conversion first counts the digits, which are known here.
void writeDigits(char* out, int length, std::uint64_t number) {
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930"
                                    "31323334353637383940414243444546474849505152535455565758596061"
                                    "62636465666768697071727374757677787980818283848586878889909192"
                                    "93949596979899";
    char* cursor = out + length;
    while (cursor - out >= 2) {
        const auto pair = static_cast<std::size_t>(number % 100) * 2;
        number /= 100;
        *--cursor = pairs[pair + 1];
        *--cursor = pairs[pair];
    }
    if (cursor != out)
        *--cursor = static_cast<char>('0' + number);
}

// The 18 significant digits of a finite non-zero value as an integer in [10^17, 10^18),
// rounded to nearest with ties to even, and K, the number of digits before the decimal point.
std::uint64_t eighteenDigits(long double value, int& exponent) {
    const long double magnitude = std::fabs(value);
    // Nearly every statistic lies here, where exact integer arithmetic is quick; printf, which is
    // exact too but slow, serves the rest.
    if (magnitude >= 1e-9L && magnitude < 1e29L) {
        constexpr Uint128 lowest = powersOfTen[roundedDigits - 1];
        constexpr Uint128 highest = powersOfTen[roundedDigits];
        exponent = decimalExponentEstimate(magnitude);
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
        return static_cast<std::uint64_t>(scaled);
    }
    // "d.ddddddddddddddddde±X": the value is 0.d1d2...d18 x 10^(X+1).
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);
    std::uint64_t digits = static_cast<std::uint64_t>(buffer[0] - '0');
    for (int i = 2; i <= roundedDigits; ++i)
        digits = digits * 10 + static_cast<std::uint64_t>(buffer[i] - '0');
    exponent = std::atoi(buffer + 20) + 1;
    return digits;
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
    int exponent; // K: digits before the decimal point
    const std::uint64_t rounded = eighteenDigits(value, exponent);

    // Only the 16th digit decides the rounding to 15; the 17th and 18th are not looked at.
    std::uint64_t kept = rounded / 1000;
    if (rounded / 100 % 10 >= 5 && ++kept == static_cast<std::uint64_t>(powersOfTen[keptDigits])) {
        kept /= 10;
        ++exponent;
    }
    // Trailing zeros go in halving steps: a minimum such as 12,5 has thirteen of them.
    int length = keptDigits;
    for (const auto& [power, count] :
         {std::pair<std::uint64_t, int>{100000000, 8}, {10000, 4}, {100, 2}, {10, 1}})
        if (kept % power == 0) {
            kept /= power;
            length -= count;
        }
    char digits[keptDigits];
    writeDigits(digits, length, kept);
    const std::string_view significant(digits, static_cast<std::size_t>(length));

    // Made in a buffer of its own and appended once: a large summary writes millions of these.
    // The longest text is a sign, 15 digits, up to 14 zeros, a separator of up to 4 bytes and
    // "E-4951": 41 bytes.
    char text[64];
    char* cursor = text;
    const auto put = [&cursor](std::string_view part) {
        std::memcpy(cursor, part.data(), part.size());
        cursor += part.size();
    };
    const auto zeros = [&cursor](int count) {
        for (; count > 0; --count)
            *cursor++ = '0';
    };
    if (value < 0)
        *cursor++ = '-';
    if (exponent > 15 || exponent < -3) {
        *cursor++ = significant[0];
        if (length > 1) {
            put(decimalSeparator);
            put(significant.substr(1));
        }
        *cursor++ = 'E';
        cursor = std::to_chars(cursor, text + sizeof text, exponent - 1).ptr;
    } else if (exponent <= 0) {
        *cursor++ = '0';
        put(decimalSeparator);
        zeros(-exponent);
        put(significant);
    } else if (exponent >= length) {
        put(significant);
        zeros(exponent - length);
    } else {
        const auto integerLength = static_cast<std::size_t>(exponent);
        put(significant.substr(0, integerLength));
        put(decimalSeparator);
        put(significant.substr(integerLength));
    }
    out.append(text, static_cast<std::size_t>(cursor - text));
}

} // namespace calvane
