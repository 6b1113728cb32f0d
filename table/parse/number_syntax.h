#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calvane {

// Reads a cell as a number: spaces, an optional sign, digits with at most one decimal separator
// (at least one of the two), an optional exponent (E or e, an optional sign, digits read while
// the exponent stays below 500), spaces, and nothing else. The value is the correctly rounded
// double. Returns false for any other text and for a value beyond the double range; a value too
// small for a double reads as a subnormal or zero.
//
// decimalSeparator holds the separator's bytes in the text's encoding; empty when that
// encoding cannot hold it, so no text has one.
inline bool readCellNumber(std::string_view cell, std::string_view decimalSeparator, double& value);

// The same, where readableBytes bytes from the cell's start may be read whatever they hold
// (the cell's own and those after it): with enough of them, a short cell is read sixteen bytes
// and eight digits at a time. The answer is the same either way.
inline bool readCellNumber(std::string_view cell, std::string_view decimalSeparator, double& value,
                           std::size_t readableBytes);

// The same for any cell; readCellNumber handles the usual ones itself, inline.
bool readCellNumberInFull(std::string_view cell, std::string_view decimalSeparator, double& value);

// Powers of ten that a double holds exactly: dividing a mantissa below 2^53 by one rounds once,
// so the quotient is the correctly rounded value.
inline constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool readCellNumber(std::string_view cell, std::string_view decimalSeparator,
                           double& value) {
    // Nearly every cell of a measurement table is an optional minus, digits, a one-byte decimal
    // separator and digits: read those here in one short pass, everything else in full.
    // At most 17 digits, so the mantissa cannot overflow; at most 2^53, so it converts exactly
    // and the one division rounds once.
    constexpr std::size_t maxDigits = 17;
    constexpr std::uint64_t exactMantissaLimit = std::uint64_t{1} << 53;
    // Leading spaces are the full reader's: they come before a separator that is a space.
    if (decimalSeparator.size() == 1 && !cell.empty() && cell.size() <= maxDigits + 1 &&
        cell.front() != ' ') {
        const char* p = cell.data();
        const char* const end = p + cell.size();
        const bool negative = *p == '-';
        p += negative;
        std::uint64_t mantissa = 0;
        const char* const digits = p;
        while (p < end && static_cast<unsigned char>(*p - '0') < 10)
            mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
        const bool hasIntegerDigits = p != digits;
        bool hasSeparator = false;
        std::size_t fractionDigits = 0;
        if (p < end && *p == decimalSeparator[0]) {
            hasSeparator = true;
            const char* const fraction = ++p;
            while (p < end && static_cast<unsigned char>(*p - '0') < 10)
                mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
            fractionDigits = static_cast<std::size_t>(p - fraction);
        }
        if (p == end && (hasIntegerDigits || hasSeparator) && mantissa <= exactMantissaLimit) {
            value = static_cast<double>(mantissa) / exactPowersOfTen[fractionDigits];
            if (negative)
                value = -value;
            return true;
        }
    }
    return readCellNumberInFull(cell, decimalSeparator, value);
}

} // namespace calvane

namespace calvane::detail {

// How many bytes from a cell's start the word-wise reading may touch: sixteen for the cell,
// and a word of eight from the byte after a separator at most fifteen bytes in.
inline constexpr std::size_t wordReadableBytes = 24;

inline constexpr std::uint64_t wordScales[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};

// The value of count digits (1 to 8) at p, read as one word of eight bytes; the bytes after
// them do not matter. Little-endian only: the first digit is the word's lowest byte.
inline std::uint64_t wordDigitsValue(const char* p, std::size_t count) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // Each digit byte is at least '0', so no borrow crosses into the digits; what lies above
    // them is shifted out, leaving leading zeros below.
    word -= 0x3030303030303030;
    word <<= 8 * (8 - count);
    word = word * 10 + (word >> 8);
    return (((word & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32))) +
            (((word >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32)))) >>
           32;
}

// Reads a cell of 1 to 16 bytes, with 24 readable from p, in the shape an optional minus,
// digits, the one-byte separator and digits, at most 8 digits on each side. False when the cell
// has another shape: the byte-wise reading then decides.
inline bool readShortCellWordWise(const char* p, std::size_t size, char separator, double& value) {
#if defined(__SSE2__)
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i offsets = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets);
        const bool negative = p[0] == '-';
        // The cell's bytes that are not digits, the leading minus aside.
        std::uint32_t others = ~static_cast<std::uint32_t>(_mm_movemask_epi8(digits)) &
                               ((std::uint32_t{1} << size) - 1);
        others &= ~static_cast<std::uint32_t>(negative);
        std::size_t separatorAt = size;
        if (others != 0) {
            separatorAt = static_cast<std::size_t>(std::countr_zero(others));
            if ((others & (others - 1)) != 0 || p[separatorAt] != separator)
                return false;
        }
        const std::size_t start = negative ? 1 : 0;
        const std::size_t integerDigits = separatorAt - start;
        const std::size_t fractionDigits = separatorAt < size ? size - separatorAt - 1 : 0;
        if (integerDigits > 8 || fractionDigits > 8 || integerDigits + fractionDigits == 0)
            return false;
        std::uint64_t mantissa;
        if (integerDigits + fractionDigits <= 8) {
            // Both runs in one word: the integer digits, then those after the separator moved
            // down a byte over it.
            std::uint64_t before;
            std::uint64_t after;
            std::memcpy(&before, p + start, sizeof before);
            std::memcpy(&after, p + start + 1, sizeof after);
            const std::uint64_t low =
                integerDigits == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * integerDigits);
            const std::uint64_t joined = (before & low) | (after & ~low);
            char digits8[8];
            std::memcpy(digits8, &joined, sizeof digits8);
            mantissa = wordDigitsValue(digits8, integerDigits + fractionDigits);
        } else {
            mantissa = integerDigits ? wordDigitsValue(p + start, integerDigits) : 0;
            if (fractionDigits)
                mantissa = mantissa * wordScales[fractionDigits] +
                           wordDigitsValue(p + separatorAt + 1, fractionDigits);
        }
        if (mantissa > (std::uint64_t{1} << 53))
            return false;
        value = static_cast<double>(mantissa) / exactPowersOfTen[fractionDigits];
        if (negative)
            value = -value;
        return true;
    }
#else
    (void)p;
    (void)size;
    (void)separator;
    (void)value;
    return false;
#endif
}

} // namespace calvane::detail

namespace calvane {

inline bool readCellNumber(std::string_view cell, std::string_view decimalSeparator, double& value,
                           std::size_t readableBytes) {
    // The same conditions as the byte-wise short path: a leading space is the full reader's.
    if (readableBytes >= detail::wordReadableBytes && decimalSeparator.size() == 1 &&
        !cell.empty() && cell.size() <= 16 && cell.front() != ' ' &&
        detail::readShortCellWordWise(cell.data(), cell.size(), decimalSeparator[0], value))
        return true;
    return readCellNumber(cell, decimalSeparator, value);
}

} // namespace calvane
