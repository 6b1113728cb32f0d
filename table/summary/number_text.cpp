#include "table/summary/number_text.h"

#include <array>
#include <bit>
#include <charconv>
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

template <typename Number, unsigned base, int count> constexpr std::array<Number, count> powers() {
    std::array<Number, count> table{};
    table[0] = 1;
    for (int i = 1; i < count; ++i)
        table[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(i - 1)] * base;
    return table;
}
// 5^27 still fits in 64 bits, so scaling a significand up is one 64 x 64-bit product.
constexpr auto powersOfFive = powers<std::uint64_t, 5, 28>();
constexpr auto powersOfTen = powers<Uint128, 10, 32>();

// Halves may be rounded up here, where printf rounds them to even: the texts are the same, since
// a half reaches the 15 digits only through 18 digits ending in 499, which are odd and so go up
// either way.

// numerator / denominator rounded to the nearest integer, halves up.
Uint128 roundedQuotient(Uint128 numerator, Uint128 denominator) {
    return (numerator * 2 + denominator) / (denominator * 2);
}

// numerator / 2^shift rounded to the nearest integer, halves up, without a division: the quotient
// with its first dropped bit, plus one, halved. shift is between 1 and 127 and the quotient below
// 2^63.
std::uint64_t roundedShift(Uint128 numerator, int shift) {
    return (static_cast<std::uint64_t>(numerator >> (shift - 1)) + 1) >> 1;
}

// The fields of an x86 80-bit long double: |value| = significand x 2^exponent.
static_assert(std::numeric_limits<long double>::digits == 64, "80-bit extended precision expected");
struct ExtendedFields {
    std::uint64_t significand;
    int biasedExponent;
    bool negative;
};

constexpr std::uint64_t leadingOne = std::uint64_t{1} << 63;
constexpr int exponentBias = 16383;

ExtendedFields fieldsOf(const long double& value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    ExtendedFields fields;
    std::memcpy(&fields.significand, bytes, sizeof fields.significand);
    const int signAndExponent = bytes[8] | (bytes[9] << 8);
    fields.biasedExponent = signAndExponent & 0x7FFF;
    fields.negative = (signAndExponent & 0x8000) != 0;
    return fields;
}

// The fields of the extended value equal to a double, read from its bits: the same text without
// a trip through the x87 registers and memory.
ExtendedFields fieldsOf(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    constexpr int doubleBias = 1023;
    if (exponent == 0x7FF)
        return {leadingOne | (fraction << 11), 0x7FFF, negative};
    if (exponent != 0)
        return {leadingOne | (fraction << 11), exponent - doubleBias + exponentBias, negative};
    if (fraction == 0)
        return {0, 0, negative};
    // A subnormal double is a normal extended value: fraction x 2^-1074, its leading one moved to
    // the top.
    const int shift = std::countl_zero(fraction);
    return {fraction << shift, exponentBias + 63 - 1074 - shift, negative};
}

long double valueOf(const ExtendedFields& fields) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &fields.significand, sizeof fields.significand);
    const int signAndExponent = fields.biasedExponent | (fields.negative ? 0x8000 : 0);
    bytes[8] = static_cast<unsigned char>(signAndExponent & 0xFF);
    bytes[9] = static_cast<unsigned char>(signAndExponent >> 8);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Every statistic in practice lies between 2^-33 and 2^103, where the 18 digits come from exact
// 128-bit integer arithmetic: there 10^(18-K) is 5^s x 2^s with 5^s below 2^64 (s up to 27), or
// a divisor 10^-s below 2^64 (s down to -13). printf, exact too but slow, serves the rest.
constexpr int lowestBinade = -32;
constexpr int highestBinade = 103;

// K, the number of digits before the decimal point, of the values in the binade
// [2^(bits-1), 2^bits), known from the significand alone: each binade holds at most one power of
// ten, 10^digitsAtStart, which the significands above lastBelowPower reach.
struct Binade {
    std::uint64_t lastBelowPower;
    int digitsAtStart;
    // 5^(18-K) for K = digitsAtStart and digitsAtStart + 1 where 18-K is not negative (0
    // elsewhere): both at hand when the significand decides K.
    std::uint64_t fives[2];
};

constexpr int decimalDigits(Uint128 number) {
    int digits = 0;
    for (; number != 0; number /= 10)
        ++digits;
    return digits;
}

constexpr Binade binadeOf(int bits) {
    const int low = bits - 1;
    // 2^low has decimalDigits(2^low) digits before the point; 2^-n, never a power of ten, lies
    // in the decade below 10^(1 - decimalDigits(2^n)).
    const int digitsAtStart =
        low >= 0 ? decimalDigits(Uint128{1} << low) : 1 - decimalDigits(Uint128{1} << -low);
    // significand x 2^(bits-64) >= 10^digitsAtStart, in integers.
    const Uint128 numerator =
        (digitsAtStart >= 0 ? powersOfTen[static_cast<std::size_t>(digitsAtStart)] : 1)
        << (bits <= 64 ? 64 - bits : 0);
    const Uint128 denominator =
        (digitsAtStart < 0 ? powersOfTen[static_cast<std::size_t>(-digitsAtStart)] : 1)
        << (bits > 64 ? bits - 64 : 0);
    const Uint128 threshold = (numerator + denominator - 1) / denominator;
    const std::uint64_t lastBelowPower = threshold > std::numeric_limits<std::uint64_t>::max()
                                             ? std::numeric_limits<std::uint64_t>::max()
                                             : static_cast<std::uint64_t>(threshold - 1);
    const auto fivesFor = [](int digits) {
        const int scale = roundedDigits - digits;
        return scale >= 0 ? powersOfFive[static_cast<std::size_t>(scale)] : 0;
    };
    return {lastBelowPower, digitsAtStart, {fivesFor(digitsAtStart), fivesFor(digitsAtStart + 1)}};
}

constexpr auto binades = [] {
    std::array<Binade, highestBinade - lowestBinade + 1> table{};
    for (int bits = lowestBinade; bits <= highestBinade; ++bits)
        table[static_cast<std::size_t>(bits - lowestBinade)] = binadeOf(bits);
    return table;
}();

// The 18 significant digits of a finite non-zero value, an integer in [10^17, 10^18] rounded to
// nearest (10^18 when the rounding carries to the next power of ten), and K.
std::uint64_t eighteenDigits(const ExtendedFields& fields, int& exponent) {
    // The biased exponent is that of the binade's start, so bits is one more.
    const int bits = fields.biasedExponent - exponentBias + 1;
    if (bits >= lowestBinade && bits <= highestBinade) {
        const Binade& binade = binades[static_cast<std::size_t>(bits - lowestBinade)];
        const bool pastPower = fields.significand > binade.lastBelowPower;
        exponent = binade.digitsAtStart + (pastPower ? 1 : 0);
        const int scale = roundedDigits - exponent;
        const int binaryExponent = bits - 64;
        if (scale >= 0) {
            // 18 digits always leave low bits of the product to round away: the shift is 4 or
            // more.
            const std::uint64_t fives = pastPower ? binade.fives[1] : binade.fives[0];
            return roundedShift(Uint128{fields.significand} * fives, -(binaryExponent + scale));
        }
        Uint128 numerator = fields.significand;
        Uint128 denominator = powersOfTen[static_cast<std::size_t>(-scale)];
        if (binaryExponent >= 0)
            numerator <<= binaryExponent;
        else
            denominator <<= -binaryExponent;
        return static_cast<std::uint64_t>(roundedQuotient(numerator, denominator));
    }
    // "d.ddddddddddddddddde±X": the value is 0.d1d2...d18 x 10^(X+1).
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le",
                  valueOf({fields.significand, fields.biasedExponent, false}));
    std::uint64_t digits = static_cast<std::uint64_t>(buffer[0] - '0');
    for (int i = 2; i <= roundedDigits; ++i)
        digits = digits * 10 + static_cast<std::uint64_t>(buffer[i] - '0');
    exponent = std::atoi(buffer + 20) + 1;
    return digits;
}

// The eight decimal digits of number < 10^8, one a byte (0 to 9) in a word, the first in the lowest
// byte: each step splits every lane in two at once (4 + 4 digits, then 2 + 2, then 1 + 1), by a
// multiplication by a reciprocal in place of a division.
static_assert(std::endian::native == std::endian::little, "digits are stored lowest byte first");
inline std::uint64_t eightDigitValues(std::uint32_t number) {
    const std::uint64_t fours = (number / 10000) | (std::uint64_t{number % 10000} << 32);
    const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F'0000007F; // lane / 100
    const std::uint64_t twos = hundreds | ((fours - hundreds * 100) << 16);
    const std::uint64_t tens = ((twos * 103) >> 10) & 0x000F000F'000F000F; // lane / 10
    return tens | ((twos - tens * 10) << 8);
}
constexpr std::uint64_t asciiZeros = 0x30303030'30303030;

char* putText(char* cursor, std::string_view text) {
    std::memcpy(cursor, text.data(), text.size());
    return cursor + text.size();
}

// The text's parts are stored 8 or 16 bytes at a time, fixed sizes that compile to plain moves
// from registers, and the cursor then advances by their true length: nothing is read back from
// memory just written, which would wait for the stores to land.
inline char* putDigits(char* cursor, Uint128 digits, int count) {
    std::memcpy(cursor, &digits, 16);
    return cursor + count;
}

inline char* putSeparator(char* cursor, std::string_view decimalSeparator) {
    if (decimalSeparator.size() != 1)
        return putText(cursor, decimalSeparator);
    *cursor = decimalSeparator[0];
    return cursor + 1;
}

char* writeText(char* cursor, const ExtendedFields& fields, std::string_view decimalSeparator) {
    if (fields.biasedExponent == 0x7FFF) {
        if (fields.significand != leadingOne)
            return putText(cursor, "NAN");
        return putText(cursor, fields.negative ? "-INF" : "INF");
    }
    // The processor reads a significand without its leading one above the smallest exponent
    // (an "unnormal") as not a number.
    if (fields.biasedExponent != 0 && (fields.significand & leadingOne) == 0)
        return putText(cursor, "NAN");
    if (fields.significand == 0) {
        *cursor = '0';
        return cursor + 1;
    }
    int exponent; // K: digits before the decimal point
    const std::uint64_t rounded = eighteenDigits(fields, exponent);

    // Only the 16th digit decides the rounding to 15: adding 500 carries into the 15th exactly when
    // the 16th is 5 or more, whatever the 17th and 18th. The first 7 of the 15 are divided out
    // of the 18 as well, at the same time rather than after them.
    std::uint64_t kept = (rounded + 500) / 1000;
    auto high = static_cast<std::uint32_t>((rounded + 500) / 100000000000);
    if (kept == static_cast<std::uint64_t>(powersOfTen[keptDigits])) {
        kept /= 10;
        high /= 10;
        ++exponent;
    }
    // The 15 digits, the first in the lowest byte, then a '0': 7 digits from the high word (whose
    // first of eight is a zero) and 8 from the low word. The digits as written, past the last
    // non-zero one, are the zeros that a fixed form up to 10^15 needs.
    const auto low = static_cast<std::uint32_t>(kept - std::uint64_t{high} * 100000000);
    const std::uint64_t highValues = eightDigitValues(high);
    const std::uint64_t lowValues = eightDigitValues(low);
    const int trailingZeros =
        low != 0 ? std::countl_zero(lowValues) / 8 : 8 + std::countl_zero(highValues) / 8;
    const int length = keptDigits - trailingZeros;
    const Uint128 digits = ((Uint128{lowValues} << 56) | (highValues >> 8)) |
                           ((Uint128{asciiZeros} << 64) | asciiZeros);
    // The digits from the given one on.
    const auto digitsFrom = [digits](int first) { return digits >> (8 * first); };

    *cursor = '-';
    cursor += fields.negative ? 1 : 0;
    if (exponent > 15 || exponent < -3) {
        *cursor++ = static_cast<char>(digits);
        if (length > 1) {
            cursor = putSeparator(cursor, decimalSeparator);
            cursor = putDigits(cursor, digitsFrom(1), length - 1);
        }
        *cursor++ = 'E';
        // Room for any exponent: the caller's numberTextRoom is far more than the text needs.
        return std::to_chars(cursor, cursor + 8, exponent - 1).ptr;
    }
    if (exponent <= 0) {
        *cursor++ = '0';
        cursor = putSeparator(cursor, decimalSeparator);
        std::memcpy(cursor, &asciiZeros, 8);
        return putDigits(cursor - exponent, digits, length);
    }
    if (exponent >= length)
        return putDigits(cursor, digits, exponent);
    cursor = putDigits(cursor, digits, exponent);
    cursor = putSeparator(cursor, decimalSeparator);
    return putDigits(cursor, digitsFrom(exponent), length - exponent);
}

} // namespace

char* writeNumberText(char* out, const long double& value, std::string_view decimalSeparator) {
    return writeText(out, fieldsOf(value), decimalSeparator);
}

char* writeNumberText(char* out, double value, std::string_view decimalSeparator) {
    return writeText(out, fieldsOf(value), decimalSeparator);
}

void appendNumberText(std::string& out, long double value, std::string_view decimalSeparator) {
    char text[numberTextRoom];
    out.append(text, writeNumberText(text, value, decimalSeparator));
}

} // namespace calvane
