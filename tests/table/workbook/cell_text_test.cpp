/*
 * Checks how the value stored in a workbook cell becomes the text of a table field: numbers,
 * serial dates and strings with line breaks. Numbers are tested in both directions, since the text
 * written by numberCellText must give the same double when readCellNumberInFull reads it. Input
 * that is no number, or no date, must give no text at all.
 */
#include "table/parse/number_syntax.h"
#include "table/workbook/cell_text.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace calvane {
namespace {

struct NumberCase {
    const char* stored;
    std::optional<std::string> text; // with the decimal comma
};

TEST(NumberCellText, WritesTheStoredDoubleInItsShortestText) {
    // The stored text always has a point, so "1,5" is refused, as is 1E+400, which no double can
    // hold. Blanks around a number are allowed.
    for (const NumberCase& c : {
             NumberCase{"12.5", "12,5"},
             NumberCase{"3.2500000000000001E-2", "0,0325"},
             NumberCase{"0.1", "0,1"},
             NumberCase{"42", "42"},
             NumberCase{"-7.5E-3", "-0,0075"},
             NumberCase{"1E+300", "1e+300"},
             NumberCase{" 2.5 ", "2,5"},
             NumberCase{"", std::nullopt},
             NumberCase{"#DIV/0!", std::nullopt},
             NumberCase{"1,5", std::nullopt},
             NumberCase{"1E+400", std::nullopt},
         })
        EXPECT_EQ(numberCellText(c.stored, ","), c.text) << c.stored;
}

// Every double comes back from its cell's text as the very same double, whichever separator.
TEST(NumberCellText, ReadsBackAsTheSameDouble) {
    for (const double value : {0.1, 1.0 / 3, 2.0 / 3 * 1e-300, 4.9e-324, 1.7976931348623157e308,
                               123456789012345678.0, -0.0, 5e-7, 39.1})
        for (const std::string separator : {",", ".", "\xE2\x80\xA4"}) {
            // The longest text here takes 25 characters: sign, digit, point, 17 decimals and an
            // exponent such as e-324.
            std::array<char, 32> stored{};
            const auto end = std::to_chars(stored.data(), stored.data() + stored.size(), value,
                                           std::chars_format::scientific, 17)
                                 .ptr;
            const std::optional<std::string> text =
                numberCellText(std::string(stored.data(), end), separator);
            ASSERT_TRUE(text) << value;
            // Starts at a value that is not in the list, so a read that stores nothing is noticed.
            double read = 1;
            ASSERT_TRUE(readCellNumberInFull(*text, separator, read)) << *text;
            EXPECT_EQ(read, value) << *text;
            // -0.0 equals 0.0, so only the sign bit shows a lost minus.
            EXPECT_EQ(std::signbit(read), std::signbit(value)) << *text;
        }
}

struct DateCase {
    const char* stored;
    bool date1904;
    std::optional<std::string> text;
};

TEST(SerialDateText, WritesTheDayAndTimeTheSpreadsheetShows) {
    // Serials 59 and 61 lie on either side of the 29 February 1900 that spreadsheets count though
    // it never existed. A fraction is a part of the day: 0.75 is 18 hours, and 0.999988426 of
    // 86,400 seconds is about 86,399, hence 23:59:59.
    for (const DateCase& c : {
             DateCase{"45296", false, "2024-01-05"},
             DateCase{"45296.5", false, "2024-01-05 12:00:00"},
             DateCase{"0.75", false, "18:00:00"},
             DateCase{"1", false, "1900-01-01"},
             DateCase{"59", false, "1900-02-28"},
             DateCase{"61", false, "1900-03-01"},
             DateCase{"0", true, "1904-01-01"},
             DateCase{"43830.999988426", false, "2019-12-31 23:59:59"},
             DateCase{"-1", false, std::nullopt},
             DateCase{"abc", false, std::nullopt},
         })
        EXPECT_EQ(serialDateText(c.stored, c.date1904), c.text) << c.stored;
}

// A carriage return and a line feed each give a space, so "\r\n" leaves two.
TEST(OneLineText, PutsASpaceForEachLineBreak) {
    EXPECT_EQ(oneLineText("Pinus\nsylvestris\r\nL."), "Pinus sylvestris  L.");
}

} // namespace
} // namespace calvane
