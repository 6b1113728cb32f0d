/*
 * Checks the text numberText writes for a long double: at most 15 significant digits, no trailing
 * zeros, the separator given, and an exponent for very large or small values.
 */
#include "table/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace calvane {
namespace {

struct TextCase {
    // Literals without the L suffix are doubles widened afterwards, so they carry a double's
    // rounding error: 0.1 + 0.2 lies slightly above 0.3 and must still give 0,3.
    long double value;
    std::string text;
};

class NumberTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, WritesFifteenDigitsAtMost) {
    EXPECT_EQ(numberText(GetParam().value, ","), GetParam().text);
}

constexpr long double infinity = std::numeric_limits<long double>::infinity();

// The notation is chosen after rounding: 999999999999999.6 becomes 1E15, and
// 0.00009999999999999999 becomes 0,0001 without an exponent. Minus zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextTest,
    testing::Values(
        TextCase{5.1, "5,1"}, TextCase{-2.5, "-2,5"}, TextCase{12, "12"}, TextCase{1200, "1200"},
        TextCase{0.0L, "0"}, TextCase{-0.0L, "0"}, TextCase{0.05, "0,05"},
        TextCase{0.0001, "0,0001"}, TextCase{0.00009999999999999999, "0,0001"},
        TextCase{0.00012345, "0,00012345"}, TextCase{0.00001, "1E-5"},
        TextCase{-0.000012, "-1,2E-5"}, TextCase{0.1 + 0.2, "0,3"},
        TextCase{1.0L / 3, "0,333333333333333"}, TextCase{2.0L / 3, "0,666666666666667"},
        TextCase{10.0L / 3, "3,33333333333333"}, TextCase{3.0L / 2, "1,5"},
        TextCase{123456789012.345678, "123456789012,346"},
        TextCase{999999999999999.0, "999999999999999"}, TextCase{999999999999999.6, "1E15"},
        TextCase{1e15, "1E15"}, TextCase{1234567890123456.0, "1,23456789012346E15"},
        TextCase{1e20, "1E20"}, TextCase{1e100, "1E100"}, TextCase{-1.5e-300, "-1,5E-300"},
        TextCase{infinity, "INF"}, TextCase{-infinity, "-INF"},
        TextCase{std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        TextCase{1.23456789012345678, "1,23456789012346"}, TextCase{1e308, "1E308"},
        TextCase{5e307, "5E307"},
        // The 15 digits come from the 18-digit rounding, whose carry reaches the 16th digit.
        TextCase{0.1234567890123454999L, "0,123456789012346"},
        TextCase{99999.99999999999, "100000"}));

// The separator also goes into the mantissa before an exponent, may take several bytes, and is
// left out when there are no decimals, as with 12.
TEST(NumberText, WritesTheSeparatorGiven) {
    EXPECT_EQ(numberText(3.75, "."), "3.75");
    EXPECT_EQ(numberText(-1.5e-300, "\u066B"), "-1\u066B5E-300");
    EXPECT_EQ(numberText(12, ";"), "12");
}

} // namespace
} // namespace calvane
