#include "table/parse/number_syntax.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace calvane {
namespace {

struct CellCase {
    std::string cell;
    std::optional<double> value; // nullopt: the cell does not count
};

std::optional<double> read(const std::string& cell, std::string_view separator) {
    double value = 0;
    if (!readCellNumber(cell, separator, value))
        return std::nullopt;
    return value;
}

// The same, with the bytes after the cell readable and holding after: a cell in a piece of the
// table, which short cells are read from a word at a time.
std::optional<double> readInPlace(const std::string& cell, std::string_view separator, char after) {
    const std::string bytes = cell + std::string(detail::wordReadableBytes, after);
    double value = 0;
    if (!readCellNumber(std::string_view(bytes).substr(0, cell.size()), separator, value,
                        bytes.size()))
        return std::nullopt;
    return value;
}

class CommaCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CommaCellTest, ReadsUnderTheDecimalComma) {
    EXPECT_EQ(read(GetParam().cell, ","), GetParam().value) << "cell «" << GetParam().cell << "»";
}

// Digits, separators or U+0000 just after the cell must not change what it reads as.
TEST_P(CommaCellTest, ReadsTheSameInPlaceWhateverFollows) {
    for (const char after : {'9', ',', '\0', '-'})
        EXPECT_EQ(readInPlace(GetParam().cell, ",", after), GetParam().value)
            << "cell «" << GetParam().cell << "» followed by byte " << int{after};
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CommaCellTest,
    ::testing::Values(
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
        CellCase{"2E-324", 0},
        // Around the word-wise reading: eight digits on each side at most, sixteen bytes, one
        // separator, a minus only in front, 2^53 exactly.
        CellCase{"12345678,12345678", 12345678.12345678},
        CellCase{"1234567,12345678", 1234567.12345678}, CellCase{"123456789,5", 123456789.5},
        CellCase{"1,123456789", 1.123456789}, CellCase{"-12345678", -12345678},
        CellCase{"-,5", -0.5}, CellCase{"-", {}}, CellCase{"1-5", {}}, CellCase{"1,5-", {}},
        CellCase{",,", {}}, CellCase{"1,2,3", {}}, CellCase{"9007199254740992", 9007199254740992.0},
        CellCase{"900719925474099,3", 900719925474099.3}, CellCase{"12345678\xE9", {}},
        CellCase{"0,00000001", 1e-8}, CellCase{"00000000,5", 0.5}),
    [](const ::testing::TestParamInfo<CellCase>& testCase) {
        return testing::spelledName(testCase.param.cell);
    });

TEST(NumberSyntax, FullStopSeparatorReadsFullStopsOnly) {
    EXPECT_EQ(read("3.5", "."), 3.5);
    EXPECT_EQ(read("3,5", "."), std::nullopt);
}

TEST(NumberSyntax, MinusZeroKeepsItsSign) {
    for (const std::string cell : {"-0", "-0,0", "-,"}) {
        const auto value = read(cell, ",");
        ASSERT_TRUE(value) << cell;
        EXPECT_TRUE(std::signbit(*value)) << cell;
        const auto inPlace = readInPlace(cell, ",", '7');
        ASSERT_TRUE(inPlace) << cell;
        EXPECT_TRUE(std::signbit(*inPlace)) << cell;
    }
}

TEST(NumberSyntax, ReadsTheSameInPlaceUnderOtherSeparators) {
    EXPECT_EQ(readInPlace("3.5", ".", '1'), 3.5);
    EXPECT_EQ(readInPlace("3,5", ".", '1'), std::nullopt);
    EXPECT_EQ(readInPlace("5-25", "-", '1'), 5.25);
    EXPECT_EQ(readInPlace("--25", "-", '1'), -0.25);
    EXPECT_EQ(readInPlace("5 5", " ", '1'), 5.5);
    EXPECT_EQ(readInPlace(" 5", " ", '1'), 5);
}

TEST(NumberSyntax, LeadingSpacesComeBeforeASpaceSeparator) {
    EXPECT_EQ(read(" ", " "), std::nullopt);
    EXPECT_EQ(read("5 ", " "), 5);
    EXPECT_EQ(read(" 5 5", " "), 5.5);
}

TEST(NumberSyntax, ReadsMultiByteSeparatorsAndNoneAtAll) {
    EXPECT_EQ(read("2\u066B5", "\u066B"), 2.5);
    EXPECT_EQ(read("2,5", ""), std::nullopt);
    EXPECT_EQ(read("25", ""), 25);
}

} // namespace
} // namespace calvane
