/*
 * Pins which characters may serve as the decimal separator under a code page, and what happens
 * when the user's locale offers one that may not. The first table gives a character and a code
 * page to decimalSeparatorFault and expects one fault or None. The second goes through
 * localeDecimalSeparator, which returns the separator to use and, when it had to fall back to the
 * full stop, a warning for the audit. The same character can pass under UTF-8 and fail under
 * Windows-1252, so both tables vary the page.
 */
#include "table/parse/decimal_separator.h"

#include "support/table_fixture.h"

#include "support/case_name.h"
#include "table/run_audit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

namespace calvane {
namespace {

using Fault = DecimalSeparatorFault;

// Where several reasons refuse a character, a single fault is reported. The full-width five is
// NotInCodePage under Windows-1252, although it also stands for a digit, and becomes PartOfNumber
// under UTF-8, which can hold it.
struct SeparatorCase {
    std::string name;
    // One whole code point, so that a character such as U+066B, two bytes in UTF-8, is a single
    // value.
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

// The user's locale gives a separator; the full stop stands in for one that cannot serve, and
// the warning says why.
struct LocaleCase {
    std::string name;
    char32_t localeSeparator;
    CodePage codePage;
    // The separator expected back: the locale's own when it can serve, otherwise the full stop.
    // U+066B stays itself under UTF-8 and becomes "." under Windows-1252.
    char32_t separator;
    std::string finding; // empty: no warning
};

class LocaleDecimalSeparatorTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleDecimalSeparatorTest, TheFullStopStandsInForALocaleSeparatorThatCannotServe) {
    const DecimalSeparatorChoice choice =
        localeDecimalSeparator(GetParam().localeSeparator, GetParam().codePage);
    EXPECT_EQ(choice.separator, GetParam().separator);
    // An empty finding demands that there is no warning at all, not merely one with an empty text.
    if (GetParam().finding.empty()) {
        EXPECT_EQ(choice.fallback, std::nullopt);
    } else {
        // The whole warning is compared, so the two optional members around the text have to be
        // empty as well.
        EXPECT_EQ(choice.fallback, (AuditWarning{AuditWarning::Kind::LocaleDecimalSeparator,
                                                 std::nullopt, GetParam().finding, std::nullopt}));
    }
}

// Two wordings are covered: a separator missing from the code page, and one that the page holds
// but that cannot stand in a number, such as the tab or, under UTF-8, the full-width five.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleDecimalSeparatorTest,
    ::testing::Values(
        LocaleCase{"CommaIn1252", U',', cp1252, U',', ""},
        LocaleCase{"ArabicSeparatorIn1252", U'\u066B', cp1252, U'.',
                   "Attention : le séparateur décimal de la langue « ٫ » n'existe pas dans la "
                   "page de code 1252 ; le point est utilisé"},
        LocaleCase{"ArabicSeparatorInUtf8", U'\u066B', utf8, U'\u066B', ""},
        LocaleCase{"FullWidthDigitInUtf8", U'\uFF15', utf8, U'.',
                   "Attention : le séparateur décimal de la langue « ５ » ne peut pas servir dans "
                   "les nombres ; le point est utilisé"},
        // Shown on one line, as every text from outside.
        LocaleCase{"Tab", U'\t', cp1252, U'.',
                   "Attention : le séparateur décimal de la langue « \\t » ne peut pas servir "
                   "dans les nombres ; le point est utilisé"}),
    testing::caseName<LocaleCase>);

} // namespace
} // namespace calvane
