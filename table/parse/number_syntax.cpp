#include "table/parse/number_syntax.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

namespace calvane {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The exponent stops being read once it reaches this, so a further digit ends the number.
constexpr int exponentReadLimit = 500;

struct Syntax {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    int exponent = 0;
};

// Any length of digits: std::from_chars rounds correctly.
bool convertLong(const Syntax& syntax, double& value) {
    // The digits as one integer, scaled: 1,23E-3 is 123 x 10^-5.
    thread_local std::string digits;
    digits.assign(syntax.integerDigits);
    digits.append(syntax.fractionDigits);
    const std::int64_t scale = static_cast<std::int64_t>(syntax.exponent) -
                               static_cast<std::int64_t>(syntax.fractionDigits.size());
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) {
        value = 0.0;
        return true;
    }
    digits.erase(0, firstSignificant);
    // The value lies below 10^magnitude and at or above a tenth of it.
    const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + scale;
    digits += 'e';
    digits += std::to_string(scale);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        // std::from_chars reports both overflow and underflow to zero as out of range.
        if (magnitude > 0)
            return false;
        value = 0.0;
        return true;
    }
    return error == std::errc() && end == digits.data() + digits.size();
}

} // namespace

bool readCellNumberInFull(std::string_view cell, std::string_view decimalSeparator, double& value) {
    // One pass that checks the syntax and gathers the mantissa; texts with more digits than a
    // 64-bit integer holds go the long way.
    const char* p = cell.data();
    const char* const end = p + cell.size();
    while (p < end && *p == ' ')
        ++p;
    Syntax syntax;
    if (p < end && (*p == '+' || *p == '-')) {
        syntax.negative = *p == '-';
        ++p;
    }
    std::uint64_t mantissa = 0;
    const char* const integerStart = p;
    while (p < end && isDigit(*p)) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    syntax.integerDigits =
        std::string_view(integerStart, static_cast<std::size_t>(p - integerStart));
    bool hasSeparator = false;
    if (!decimalSeparator.empty() && static_cast<std::size_t>(end - p) >= decimalSeparator.size() &&
        *p == decimalSeparator[0] &&
        (decimalSeparator.size() == 1 ||
         std::memcmp(p, decimalSeparator.data(), decimalSeparator.size()) == 0)) {
        hasSeparator = true;
        p += decimalSeparator.size();
        const char* const fractionStart = p;
        while (p < end && isDigit(*p)) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            ++p;
        }
        syntax.fractionDigits =
            std::string_view(fractionStart, static_cast<std::size_t>(p - fractionStart));
    }
    if (syntax.integerDigits.empty() && !hasSeparator)
        return false;
    if (p < end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        int exponent = 0;
        while (p < end && isDigit(*p) && exponent < exponentReadLimit) {
            exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        syntax.exponent = negativeExponent ? -exponent : exponent;
    }
    while (p < end && *p == ' ')
        ++p;
    if (p != end)
        return false;

    // Mantissas below 2^53 with small scales, nearly every measurement, take the exact path.
    constexpr std::uint64_t exactMantissaLimit = std::uint64_t{1} << 53;
    const std::size_t digitCount = syntax.integerDigits.size() + syntax.fractionDigits.size();
    bool converted = false;
    if (digitCount <= 19 && mantissa <= exactMantissaLimit) {
        const int scale = syntax.exponent - static_cast<int>(syntax.fractionDigits.size());
        if (scale >= -22 && scale <= 22) {
            const double m = static_cast<double>(mantissa);
            value = scale >= 0 ? m * exactPowersOfTen[scale] : m / exactPowersOfTen[-scale];
            converted = true;
        }
    }
    if (!converted && !convertLong(syntax, value))
        return false;
    if (syntax.negative)
        value = -value;
    return true;
}

} // namespace calvane
