#include "table/summary/number_text.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace calvane {
namespace {

struct TextCase {
    std::string name;
    long double value;
    std::string text;
};

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, WritesFifteenDigitsAtMost) {
    EXPECT_EQ(numberText(GetParam().value, ","), GetParam().text);
}

constexpr long double infinity = std::numeric_limits<long double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextTest,
    ::testing::Values(
        TextCase{"OneDecimal", 5.1, "5,1"}, TextCase{"Negative", -2.5, "-2,5"},
        TextCase{"Integer", 12, "12"}, TextCase{"IntegerWithTrailingZeros", 1200, "1200"},
        TextCase{"Zero", 0.0L, "0"}, TextCase{"NegativeZero", -0.0L, "0"},
        TextCase{"SmallFraction", 0.05, "0,05"}, TextCase{"SmallestFixed", 0.0001, "0,0001"},
        TextCase{"JustBelowSmallestFixedRoundsUp", 0.00009999999999999999, "0,0001"},
        TextCase{"SmallestFixedWithDigits", 0.00012345, "0,00012345"},
        TextCase{"BelowSmallestFixed", 0.00001, "1E-5"},
        TextCase{"NegativeBelowSmallestFixed", -0.000012, "-1,2E-5"},
        TextCase{"SumWithBinaryError", 0.1 + 0.2, "0,3"},
        TextCase{"OneThird", 1.0L / 3, "0,333333333333333"},
        TextCase{"TwoThirdsRoundsUp", 2.0L / 3, "0,666666666666667"},
        TextCase{"TenThirds", 10.0L / 3, "3,33333333333333"},
        TextCase{"OneAndAHalf", 3.0L / 2, "1,5"},
        TextCase{"TwelveIntegerDigits", 123456789012.345678, "123456789012,346"},
        TextCase{"FifteenNines", 999999999999999.0, "999999999999999"},
        TextCase{"FifteenNinesRoundUpToScientific", 999999999999999.6, "1E15"},
        TextCase{"TenToTheFifteen", 1e15, "1E15"},
        TextCase{"SixteenDigits", 1234567890123456.0, "1,23456789012346E15"},
        TextCase{"TenToTheTwenty", 1e20, "1E20"}, TextCase{"TenToTheHundred", 1e100, "1E100"},
        TextCase{"TinyNegative", -1.5e-300, "-1,5E-300"}, TextCase{"Infinity", infinity, "INF"},
        TextCase{"NegativeInfinity", -infinity, "-INF"},
        TextCase{"NotANumber", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        TextCase{"SeventeenDigitsRounded", 1.23456789012345678, "1,23456789012346"},
        TextCase{"NearDoubleMaximum", 1e308, "1E308"}, TextCase{"LargeExponent", 5e307, "5E307"},
        // The 15 digits come from the 18-digit rounding, whose carry reaches the 16th digit.
        TextCase{"CarryFromTheEighteenDigitRounding", 0.1234567890123454999L, "0,123456789012346"},
        TextCase{"CarryThroughEveryDigit", 99999.99999999999, "100000"},
        // No power of ten lies between 1 and 2: the last significand there still has one digit
        // before the point.
        TextCase{"LargestBelowTwo", 0x1.fffffffffffffffep0L, "2"}),
    testing::caseName<TextCase>);

// The number of digits before the point changes at each power of ten, where the last value below
// it rounds up to it: both sides of 10^k give its text.
TEST(NumberText, WritesPowersOfTenAndTheirNeighboursAlike) {
    long double power = 1;
    for (int k = 0; k <= 27; ++k, power *= 10) {
        std::string text = "1";
        if (k < 15)
            text.append(static_cast<std::size_t>(k), '0');
        else
            text.append("E").append(std::to_string(k));
        EXPECT_EQ(numberText(power, ","), text) << k;
        EXPECT_EQ(numberText(std::nextafter(power, 0.0L), ","), text) << k;
        EXPECT_EQ(numberText(std::nextafter(power, 100 * power), ","), text) << k;
    }
}

// A value exactly halfway between two 18-digit numbers decides the 16th digit when they end in
// 499 and 500: it goes up. From ...498|5 either way the 16th digit stays 4.
TEST(NumberText, RoundsExactHalvesAtTheEighteenthDigitUp) {
    EXPECT_EQ(numberText(123456789012345499.5L, ","), "1,23456789012346E17");
    EXPECT_EQ(numberText(123456789012345498.5L, ","), "1,23456789012345E17");
    // From 19 digits on, a division by a power of ten finds them.
    EXPECT_EQ(numberText(-1234567890123454995.0L, ","), "-1,23456789012346E18");
    EXPECT_EQ(numberText(1234567890123454985.0L, ","), "1,23456789012345E18");
}

// A significand without its leading one above the smallest exponent is no number to the processor
// (no arithmetic makes one); neither is an infinity without that bit.
TEST(NumberText, ReadsMalformedExtendedValuesAsNotANumber) {
    const auto extended = [](std::uint64_t significand, std::uint16_t signAndExponent) {
        long double value = 0;
        std::memcpy(&value, &significand, sizeof significand);
        std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent, 2);
        return value;
    };
    EXPECT_EQ(numberText(extended(0x4000000000000000, 0x3FFF), ","), "NAN"); // 1 unnormalised
    EXPECT_EQ(numberText(extended(0, 0x7FFF), ","), "NAN");                  // no leading one
    EXPECT_EQ(numberText(extended(0x8000000000000000, 0xFFFF), ","), "-INF");
}

TEST(NumberText, WritesTheSeparatorGiven) {
    EXPECT_EQ(numberText(3.75, "."), "3.75");
    EXPECT_EQ(numberText(-1.5e-300, "\u066B"), "-1\u066B5E-300");
    EXPECT_EQ(numberText(12, ";"), "12");
}

} // namespace
} // namespace calvane

namespace calvane {
namespace {

// The digits of a value's text by another route than the writer's: printf's own rounding to 15
// significant digits, then the trailing zeros dropped. The writer rounds in two steps, to 18
// digits and then by the 16th digit alone, so where printf's 18 digits end in 500 (a value on or
// just below a midpoint of the 15th digit) the text goes up: printf's 15 digits of those 18
// digits nudged just past the midpoint ("…501").
std::string referenceDigits(long double value) {
    char buffer[64];
    value = std::fabs(value);
    std::snprintf(buffer, sizeof buffer, "%.17Le", value);
    if (std::string_view(buffer + 16, 3) == "500") {
        buffer[18] = '1';
        value = std::strtold(buffer, nullptr);
    }
    std::snprintf(buffer, sizeof buffer, "%.14Le", value);
    std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 14);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits + "E" + std::to_string(std::atoi(buffer + 17));
}

// The text's digits and exponent in the same shape, whichever form it was written in.
std::string digitsOf(const std::string& text) {
    std::string mantissa = text.substr(0, text.find('E'));
    const int written =
        text.find('E') == std::string::npos ? 0 : std::stoi(text.substr(text.find('E') + 1));
    if (!mantissa.empty() && mantissa[0] == '-')
        mantissa.erase(0, 1);
    const std::size_t point = mantissa.find(',');
    const int integerDigits =
        static_cast<int>(point == std::string::npos ? mantissa.size() : point);
    std::string digits = mantissa;
    if (point != std::string::npos)
        digits.erase(point, 1);
    const std::size_t first = digits.find_first_not_of('0');
    const int exponent = written + integerDigits - 1 - static_cast<int>(first);
    digits.erase(0, first);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits + "E" + std::to_string(exponent);
}

TEST(NumberText, AgreesWithPrintfAcrossMagnitudes) {
    std::mt19937_64 random(42);
    for (int i = 0; i < 200000; ++i) {
        const int exponent = static_cast<int>(random() % 90) - 45;
        const long double value =
            std::ldexp(static_cast<long double>(random()), -64) * std::pow(10.0L, exponent);
        // Means are extended; extremes and sums are doubles.
        for (const long double v : {value, static_cast<long double>(static_cast<double>(value))}) {
            if (v == 0)
                continue;
            ASSERT_EQ(digitsOf(numberText(v, ",")), referenceDigits(v)) << std::hexfloat << v;
        }
    }
}

} // namespace
} // namespace calvane

namespace calvane {
namespace {

std::string doubleText(double value, std::string_view decimalSeparator) {
    char text[numberTextRoom];
    return {text, writeNumberText(text, value, decimalSeparator)};
}

// A double's text is read from its own bits: it must be that of the same value widened, for
// normal and subnormal doubles, both zeros, infinities and not-a-numbers alike.
TEST(NumberText, WritesADoubleAsTheSameValueWidened) {
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    for (const double value :
         {0.0, -0.0, tiny, -tiny, 3 * tiny, std::numeric_limits<double>::min(),
          std::nextafter(std::numeric_limits<double>::min(), 0.0),
          std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e15,
          999999999999999.6, 0.0001, 0.00009999999999999999, -2.5})
        EXPECT_EQ(doubleText(value, ","), numberText(value, ",")) << std::hexfloat << value;
    // Every exponent, subnormals included, with random significands.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(random());
        ASSERT_EQ(doubleText(value, "\u066B"), numberText(value, "\u066B"))
            << std::hexfloat << value;
    }
}

} // namespace
} // namespace calvane
