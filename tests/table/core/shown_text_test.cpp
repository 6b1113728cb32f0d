/*
 * Checks that text put into error messages stays on one line, with control characters and invalid
 * UTF-8 turned into visible escapes. The table of cases calls shownText directly. The tests after
 * it check that messages about files show their paths escaped in the same way, and that the
 * system's reason arrives in UTF-8.
 */
#include "table/core/table_error.h"

#include "support/case_name.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>

namespace calvane {
namespace {

struct ShownCase {
    std::string name;
    std::string text;
    std::string shown;
};

class ShownTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextTest, KeepsAMessageOnOneReadableLine) {
    EXPECT_EQ(shownText(GetParam().text), GetParam().shown);
}

#ifdef _WIN32
// The folder separator is kept as it is.
const ShownCase backslashCase{"Backslash", "C:\\Users\\nb.csv", "C:\\Users\\nb.csv"};
#else
// A backslash is doubled, so that a shown \n is always a line feed.
const ShownCase backslashCase{"Backslash", "a\\nb", "a\\\\nb"};
#endif

INSTANTIATE_TEST_SUITE_P(
    Paths, ShownTextTest,
    ::testing::Values(ShownCase{"Plain", "/home/léa/relevés 2026/table.csv",
                                "/home/léa/relevés 2026/table.csv"},
                      ShownCase{"EuroSignAndCjk", "€ 鳥.csv", "€ 鳥.csv"},
                      ShownCase{"Empty", "", ""}, ShownCase{"LineFeed", "a\nb.csv", "a\\nb.csv"},
                      ShownCase{"CarriageReturnLineFeed", "a\r\nb", "a\\r\\nb"},
                      ShownCase{"Tab", "a\tb", "a\\tb"},
                      ShownCase{"Escape", "a\x1B[31mb", "a\\x1B[31mb"},
                      ShownCase{"Null", std::string("a\0b", 3), "a\\x00b"},
                      ShownCase{"Delete", "a\x7F", "a\\x7F"}, backslashCase,
                      ShownCase{"C1NextLine",
                                "a\xC2\x85"
                                "b",
                                "a\\u0085b"},
                      ShownCase{"C1ControlAtTheEnd", "a\xC2\x9F", "a\\u009F"},
                      ShownCase{"NoBreakSpaceKept",
                                "a\xC2\xA0"
                                "b",
                                "a\xC2\xA0"
                                "b"},
                      ShownCase{"LineSeparator", "a\u2028b", "a\\u2028b"},
                      ShownCase{"ParagraphSeparator", "a\u2029b", "a\\u2029b"},
                      ShownCase{"Latin1Byte", "caf\xE9.csv", "caf\\xE9.csv"},
                      ShownCase{"CutSequenceAtTheEnd", "a\xE2\x82", "a\\xE2\\x82"},
                      ShownCase{"EncodedSurrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                      ShownCase{"OverlongSlash", "\xC0\xAF", "\\xC0\\xAF"}),
    testing::caseName<ShownCase>);

TEST(PathMessages, ShowThePathOnOneLine) {
    EXPECT_EQ(cannotOpenFileMessage("/tmp/a\nb.csv", ENOENT),
              "Impossible d'ouvrir le fichier \"/tmp/a\\nb.csv\". " + systemErrorText(ENOENT));
    EXPECT_EQ(cannotCreateFileMessage("/tmp/a\tb.csv", EACCES),
              "Impossible de créer le fichier \"/tmp/a\\tb.csv\". " + systemErrorText(EACCES));
    EXPECT_EQ(fileShortenedMessage("/tmp/a\nb\x1B[2K.csv"),
              "Le fichier \"/tmp/a\\nb\\x1B[2K.csv\" a été raccourci par un autre programme "
              "pendant sa lecture");
}

#ifndef _WIN32
// The system's reason comes in the code set of the user's locale, ours in UTF-8: the message
// must be UTF-8 throughout, whatever the locale.
TEST(PathMessages, GiveTheSystemsReasonInUtf8UnderALatin1Locale) {
    // Copied into a string, because a later setlocale may overwrite the text behind the returned
    // pointer.
    const std::string userLocale = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "fr_FR.ISO-8859-1") == nullptr)
        GTEST_SKIP() << "the locale fr_FR.ISO-8859-1 is not there: scripts/install-deps.sh "
                        "generates it";
    const std::string reason = systemErrorText(EACCES);
    const std::string message = cannotOpenFileMessage("/tmp/relevés.csv", EACCES);
    // Restored before the checks, so that neither a skip nor a failure leaves the locale changed
    // for other tests.
    std::setlocale(LC_ALL, userLocale.c_str());
    if (reason == "Permission denied")
        GTEST_SKIP() << "the C library's French messages are not there (package libc-l10n)";
    // Each é must be the bytes C3 A9, in the path as in the reason; Latin-1 would give the single
    // byte E9.
    EXPECT_EQ(message, "Impossible d'ouvrir le fichier \"/tmp/relevés.csv\". Permission non "
                       "accordée");
}
#endif

} // namespace
} // namespace calvane
