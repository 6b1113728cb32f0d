#pragma once

#include <cstdint>
#include <string_view>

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
