/*
 * Checks which cells readCellNumber accepts as numbers under a given decimal separator, and the
 * exact double it gives for them. A table of cells covers the decimal comma; the single tests
 * cover other separators and the sign of zero.
 */
#include "table/number_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace calvane {
namespace {

// A refused cell differs from one worth zero: "," reads as 0, while "+" gives no value.
struct CellCase {
    std::string cell;
    std::optional<double> value; // nullopt: the cell does not count
};

// Turns the success flag and output argument into one comparable value; after a refusal the number
// is not looked at.
std::optional<double> read(const std::string& cell, std::string_view separator) {
    double value = 0;
    if (!readCellNumber(cell, separator, value))
        return std::nullopt;
    return value;
}

class CommaCellTest : public testing::TestWithParam<CellCase> {};

TEST_P(CommaCellTest, ReadsUnderTheDecimalComma) {
    // Equality is exact, with no tolerance, so a result one rounding step away fails.
    EXPECT_EQ(read(GetParam().cell, ","), GetParam().value) << "cell «" << GetParam().cell << "»";
}

// Too large a number is refused (1E400) but too small a one becomes 0 (1E-400). An exponent
// without digits is dropped, so 2E is 2, yet 1E5E is refused. With 400 zeros after the comma, the
// 1 stands for 1E-401, and E450 brings it to 1E49.
INSTANTIATE_TEST_SUITE_P(
    Cells, CommaCellTest,
    testing::Values(
        CellCase{"12", 12}, CellCase{"-3,5", -3.5}, CellCase{"+,5", 0.5}, CellCase{",", 0},
        CellCase{"5,", 5}, CellCase{"1,5E3", 1500}, CellCase{"1e-2", 0.01}, CellCase{"2E", 2},
        CellCase{"2e+", 2}, CellCase{"0001", 1}, CellCase{"1E-400", 0}, CellCase{"3.5", {}},
        CellCase{"1 000", {}}, CellCase{"1,5 kg", {}}, CellCase{"+-5", {}}, CellCase{"- 5", {}},
        CellCase{"", {}}, CellCase{"+", {}}, CellCase{"E5", {}}, CellCase{"1E400", {}},
        CellCase{"1E5000", {}}, CellCase{"INF", {}}, CellCase{"NAN", {}}, CellCase{"0x1A", {}},
        // Spaces around the number, but no other blank.
        CellCase{"  7 ", 7}, CellCase{"\t7", {}}, CellCase{"7,5,", {}}, CellCase{"1E5E", {}},
        // The exponent is read only while it stays below 500.
        CellCase{"0E499", 0}, CellCase{"0E500", 0}, CellCase{"0E5000", {}},
        CellCase{"1E-0000000400", 0}, CellCase{"1E-500", 0}, CellCase{"1E-5000", {}},
        // Long mantissas and large exponents that cancel out.
        CellCase{"0," + std::string(400, '0') + "1E450", 1e49},
        CellCase{"1" + std::string(400, '0') + "E-400", 1},
        CellCase{"1,23456789012345678", 1.23456789012345678},
        // Past 2^53 a mantissa no longer converts exactly: still one correct rounding.
        CellCase{"999199999999999,7", 999199999999999.7},
        CellCase{"9007199254740993", 9007199254740993.0},
        // The edges of the double range.
        CellCase{"1,7976931348623157E308", std::numeric_limits<double>::max()},
        CellCase{"1,7976931348623159E308", {}}, CellCase{"4,9E-324", 4.9e-324},
        CellCase{"2E-324", 0}));

TEST(NumberSyntax, FullStopSeparatorReadsFullStopsOnly) {
    EXPECT_EQ(read("3.5", "."), 3.5);
    EXPECT_EQ(read("3,5", "."), std::nullopt);
}

// -0 equals 0 in a comparison, so only signbit can tell them apart.
TEST(NumberSyntax, MinusZeroKeepsItsSign) {
    const auto value = read("-0", ",");
    ASSERT_TRUE(value);
    EXPECT_TRUE(std::signbit(*value));
}

// In " 5 5" the first space is skipped and the second is the separator, giving 5.5. A lone space
// is skipped too, which leaves nothing to read.
TEST(NumberSyntax, LeadingSpacesComeBeforeASpaceSeparator) {
    EXPECT_EQ(read(" ", " "), std::nullopt);
    EXPECT_EQ(read("5 ", " "), 5);
    EXPECT_EQ(read(" 5 5", " "), 5.5);
}

// U+066B takes two bytes in UTF-8, so the separator must match as a whole string. An empty one
// allows whole numbers only.
TEST(NumberSyntax, ReadsMultiByteSeparatorsAndNoneAtAll) {
    EXPECT_EQ(read("2\u066B5", "\u066B"), 2.5);
    EXPECT_EQ(read("2,5", ""), std::nullopt);
    EXPECT_EQ(read("25", ""), 25);
}

} // namespace
} // namespace calvane
