/*
 * Checks which characters may serve as decimal separator in a given code page, and what replaces
 * one that may not. A character is refused when the code page cannot hold it, when it could be
 * read as part of a number, or when it is a control character. The table gives the expected fault
 * for each pair of character and code page; the last test covers the fallback to the full stop.
 */
#include "table/parse/decimal_separator.h"

#include "support/table_fixture.h"

#include <gtest/gtest.h>

namespace calvane {
namespace {

using Fault = DecimalSeparatorFault;

struct SeparatorCase {
    std::string name;
    char32_t separator;
    CodePage codePage;
    Fault fault;
};

class DecimalSeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(DecimalSeparatorTest, ServesOnlyWhenWrittenAsItselfAndNeverAsANumber) {
    EXPECT_EQ(decimalSeparatorFault(GetParam().separator, GetParam().codePage), GetParam().fault);
}

constexpr CodePage cp1252 = CodePage::Windows1252;
constexpr CodePage utf8 = CodePage::Utf8;

// A case expects a single fault, so where two could apply it also fixes which one is reported. The
// full-width five is a digit in either code page, yet Windows-1252 gives NotInCodePage because it
// has no place for it, and only UTF-8 gives PartOfNumber. U+066B is refused only for want of a
// place in Windows-1252; in UTF-8 it serves.
INSTANTIATE_TEST_SUITE_P(
    Characters, DecimalSeparatorTest,
    ::testing::Values(
        SeparatorCase{"Comma", U',', cp1252, Fault::None},
        SeparatorCase{"FullStop", U'.', cp1252, Fault::None},
        // Written between quotation marks by the line codec, so they read back.
        SeparatorCase{"Semicolon", U';', cp1252, Fault::None},
        SeparatorCase{"QuotationMark", U'"', cp1252, Fault::None},
        SeparatorCase{"Space", U' ', cp1252, Fault::None},
        SeparatorCase{"NoBreakSpaceIn1252", U'\u00A0', cp1252, Fault::None},
        SeparatorCase{"MiddleDotIn1252", U'\u00B7', cp1252, Fault::None},
        SeparatorCase{"EuroSignIn1252", U'\u20AC', cp1252, Fault::None},
        SeparatorCase{"ArabicDecimalSeparatorIn1252", U'\u066B', cp1252, Fault::NotInCodePage},
        SeparatorCase{"ArabicDecimalSeparatorInUtf8", U'\u066B', utf8, Fault::None},
        // Windows-1252 would best-fit these to 5, 0, e and E.
        SeparatorCase{"FullWidthFiveIn1252", U'\uFF15', cp1252, Fault::NotInCodePage},
        SeparatorCase{"FullWidthZeroIn1252", U'\uFF10', cp1252, Fault::NotInCodePage},
        SeparatorCase{"FullWidthSmallEIn1252", U'\uFF45', cp1252, Fault::NotInCodePage},
        SeparatorCase{"FullWidthCapitalEIn1252", U'\uFF25', cp1252, Fault::NotInCodePage},
        // UTF-8 holds them, but they stand for a digit or an exponent letter.
        SeparatorCase{"FullWidthFiveInUtf8", U'\uFF15', utf8, Fault::PartOfNumber},
        SeparatorCase{"FullWidthCapitalEInUtf8", U'\uFF25', utf8, Fault::PartOfNumber},
        SeparatorCase{"FullWidthPlusInUtf8", U'\uFF0B', utf8, Fault::PartOfNumber},
        SeparatorCase{"SuperscriptFiveInUtf8", U'\u2075', utf8, Fault::PartOfNumber},
        SeparatorCase{"ArabicIndicZeroInUtf8", U'\u0660', utf8, Fault::PartOfNumber},
        SeparatorCase{"DigitFive", U'5', cp1252, Fault::PartOfNumber},
        SeparatorCase{"PlusSign", U'+', utf8, Fault::PartOfNumber},
        SeparatorCase{"HyphenMinus", U'-', cp1252, Fault::PartOfNumber},
        SeparatorCase{"SmallE", U'e', cp1252, Fault::PartOfNumber},
        SeparatorCase{"CapitalE", U'E', utf8, Fault::PartOfNumber},
        SeparatorCase{"Tab", U'\t', cp1252, Fault::Control},
        SeparatorCase{"LineFeed", U'\n', utf8, Fault::Control},
        SeparatorCase{"Delete", U'\u007F', cp1252, Fault::Control},
        // Windows-1252 keeps 0x81 as U+0081, so only the control rule refuses it.
        SeparatorCase{"C1ControlIn1252", U'\u0081', cp1252, Fault::Control},
        SeparatorCase{"NextLineInUtf8", U'\u0085', utf8, Fault::Control}),
    testing::caseName<SeparatorCase>);

TEST(WritableDecimalSeparator, TheFullStopStandsInForALocaleSeparatorThatCannotServe) {
    EXPECT_EQ(writableDecimalSeparator(U',', cp1252), U',');
    // Windows-1252 has no place for U+066B, so the full stop takes over; the next check shows the
    // same character kept in UTF-8.
    EXPECT_EQ(writableDecimalSeparator(U'\u066B', cp1252), U'.');
    EXPECT_EQ(writableDecimalSeparator(U'\u066B', utf8), U'\u066B');
    // UTF-8 can hold the full-width five, but it would read as a digit: fitting the code page is
    // not enough.
    EXPECT_EQ(writableDecimalSeparator(U'\uFF15', utf8), U'.');
}

} // namespace
} // namespace calvane
