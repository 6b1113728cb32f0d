/*
 * Feeds small tables, given as raw bytes, through a run and checks what its audit reports: counts
 * per measure column, how the text was decoded, and the French warnings built from them. Most
 * tests pass a table to auditOf, then compare either the RunAudit itself or the list auditWarnings
 * derives from it. Three parameterised suites cover the kinds of warning, the wording for a column
 * without numbers, and standard deviations too large for a double. Some tests also call summarise,
 * so that the audit is checked against the written summary or against a failed run.
 */
#include "support/case_name.h"
#include "support/table_fixture.h"
#include "support/trap_tables.h"

#include "support/case_name.h"
#include "table/parse/skipped_cells.h"
#include "table/run_audit.h"
#include "table/statistics/statistic.h"
#include "table/table_options.h"
#include "table/text/code_page.h"
#include "table/text/text_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace calvane {
namespace {

using namespace std::string_literals;
using testing::smallTableOptions;

// Adds nothing to TableFixture but gives the suite its own name, and is the common base of the
// three parameterised fixtures below, which thus share the same helpers.
class RunAuditTest : public testing::TableFixture {};

// The traps a run shows, as "kind column" words: species in column 2, measures from column 3.
struct TrapCase {
    // Free text with spaces and hyphens, which GoogleTest does not accept in a test name;
    // testing::caseName makes the name from it. Two cases must not end up with the same name,
    // since GoogleTest refuses duplicates within a suite.
    std::string name;
    // Tables holding zero bytes need the s suffix, since a plain literal would be cut at its first
    // zero when turned into a std::string. A hex escape takes every hex digit after it, so a
    // literal is split where a letter such as c or a digit follows: "\xE8" then "ce". Accented
    // letters typed directly count as UTF-8, which requires UTF-8 as the compiler's execution
    // character set.
    std::string bytes;
    // A code point rather than a char, because a separator may lie outside ASCII, as U+00B7 does
    // in one case.
    char32_t decimalSeparator;
    CodePage codePage;
    // Columns are numbered among the measures from 0, so "decimal 0" is the third field of the
    // table. An empty string means that no warning at all is expected.
    std::string traps;
};

// Joins the table helpers with a TrapCase, which the test body reads through GetParam.
class TrapTest : public RunAuditTest, public ::testing::WithParamInterface<TrapCase> {};

// Turns the list of warnings into one string, so that a single comparison checks their kinds,
// columns, order and number. For the line "1;Épicéa;2.5;;3", read with a decimal comma as
// Windows-1252, the loop builds "encoding", then "encoding decimal 0", then "encoding decimal 0
// empty 1"; the last column holds a number and adds nothing.
TEST_P(TrapTest, FindsTheTrapsOfTheTable) {
    TableOptions options = smallTableOptions();
    options.decimalSeparator = GetParam().decimalSeparator;
    options.codePage = GetParam().codePage;
    std::string traps;
    for (const AuditWarning& warning : auditWarnings(auditOf(GetParam().bytes, options))) {
        // Indexed by the numeric value of AuditWarning::Kind, so the words must stand in the order
        // of the enumerators. A kind inserted in the enumeration needs its word at the same place
        // here, or the later words shift; one added at the end needs a word too, as the index is
        // not checked against the array. "locale" and "infinite" are expected by no case below but
        // must keep their places.
        const char* kinds[] = {"decimal",   "encoding",    "empty",   "malformed", "quote",
                               "thousands", "lost",        "locale",  "utf16",     "separator",
                               "measures",  "speciesless", "numeric", "infinite"};
        if (!traps.empty())
            traps += ' ';
        traps += kinds[static_cast<int>(warning.kind)];
        // A warning about the whole table or the species has no column and leaves its word alone.
        // Testing the optional itself, not its value, keeps column 0 in the output.
        if (warning.column) {
            traps += ' ';
            traps += std::to_string(*warning.column);
        }
    }
    EXPECT_EQ(traps, GetParam().traps);
}

// Many cases come in pairs on either side of a limit. With a decimal comma, "1.234" counts as
// grouping but "0.123" as a decimal point, since no grouped number starts with a lone zero. One
// grouped cell among two skipped ones is reported, one among three is not. A stray \xE9 after
// UTF-8 text cancels the encoding warning, but not when a zero byte comes before it, because the
// text ends there. A change to one rule should be checked against both halves of its pair.
INSTANTIATE_TEST_SUITE_P(
    Tables, TrapTest,
    ::testing::Values(
        TrapCase{"decimal points read with a comma", "h;e;m;n\n1;A;12.5;1\n2;A;20;2\n3;A;30.7;3\n",
                 U',', CodePage::Windows1252, "decimal 0"},
        TrapCase{"decimal commas read with a point", "h;e;m;n\n1;A;1;12,5\n2;A;2;-3,5E2\n", U'.',
                 CodePage::Windows1252, "decimal 1"},
        TrapCase{"quoted decimal point", "h;e;m\n1;\"A\";\"12.5\"\n2;A;3\n", U',',
                 CodePage::Windows1252, "decimal 0"},
        TrapCase{"other separator looks for commas", "h;e;m\n1;A;12,5\n", U'\u00B7',
                 CodePage::Windows1252, "decimal 0"},
        TrapCase{"good decimals", "h;e;m\n1;A;12,5\n2;A;3\n", U',', CodePage::Windows1252, ""},
        TrapCase{"NA question marks and empty cells make an empty column but no decimal trap",
                 "h;e;m;n\n1;A;NA;1\n2;A;?;2\n3;A;;3\n4;A\n", U',', CodePage::Windows1252,
                 "empty 0"},
        TrapCase{"text beside numbers", "h;e;m\n1;A;NA\n2;A;x\n3;A;4\n", U',',
                 CodePage::Windows1252, ""},
        TrapCase{"header without data lines", "h;e;m\n", U',', CodePage::Windows1252, ""},
        TrapCase{"UTF-16 without a mark", "h\0;\0e\0;\0m\0\n\0"s, U',', CodePage::Windows1252,
                 "utf16"},
        TrapCase{"UTF-16 without a mark under 65001", "h\0;\0e\0;\0m\0\n\0"s, U',', CodePage::Utf8,
                 "utf16"},
        TrapCase{"one zero byte is no UTF-16", "h;e;m\n1;A;1\n\0"s, U',', CodePage::Windows1252,
                 ""},
        TrapCase{"first measure column past the header", "h;e\n1;A;3\n", U',',
                 CodePage::Windows1252, "measures"},
        TrapCase{"first measure column past a tab-separated header", "h\te\n1;A;3\n", U',',
                 CodePage::Windows1252, "separator"},
        TrapCase{"first measure column past a comma-separated header", "\"h\",\"e\"\n1;A;3\n", U',',
                 CodePage::Windows1252, "separator"},
        TrapCase{"comma in a semicolon header", "h;e,f\n1;A;3\n", U',', CodePage::Windows1252,
                 "measures"},
        TrapCase{"lines of semicolons alone", "h;e;m\n1;A;1\n;;\n;;\n", U',', CodePage::Windows1252,
                 "speciesless"},
        TrapCase{"quoted empty species", "h;e;m\n1;\"\";1\n2; ;2\n", U',', CodePage::Windows1252,
                 "speciesless"},
        TrapCase{"species column of numbers", "h;e;m\n1;181;1\n2;39.1;2\n3;-3,5;3\n", U',',
                 CodePage::Windows1252, "numeric"},
        TrapCase{"species column of numbers and empty cells", "h;e;m\n1;181;1\n2;;2\n", U',',
                 CodePage::Windows1252, "speciesless numeric"},
        TrapCase{"species column of numbers and missing values", "h;e;m\n1;181;1\n2;NA;2\n3;?;3\n",
                 U',', CodePage::Windows1252, "numeric"},
        TrapCase{"species column of missing values", "h;e;m\n1;NA;1\n", U',', CodePage::Windows1252,
                 ""},
        TrapCase{"species column with one name", "h;e;m\n1;181;1\n2;Pinus;2\n", U',',
                 CodePage::Windows1252, ""},
        TrapCase{"plain 1252 with accents",
                 "h;Esp\xE8"
                 "ce;m\n1;\xC9pic\xE9"
                 "a;1\n",
                 U',', CodePage::Windows1252, ""},
        TrapCase{"plain ASCII", "h;e;m\n1;Picea;1\n", U',', CodePage::Windows1252, ""},
        TrapCase{"UTF-8 without mark", "h;e;m\n1;Épicéa;1\n", U',', CodePage::Windows1252,
                 "encoding"},
        TrapCase{"UTF-8 without mark in the header only", "h;e;Été\n1;A;1\n", U',',
                 CodePage::Windows1252, "encoding"},
        TrapCase{"UTF-8 then a 1252 byte", "h;e;m\n1;Épicéa;1\n2;\xE9;2\n", U',',
                 CodePage::Windows1252, ""},
        TrapCase{"UTF-8 then a 1252 byte past the end", "h;e;m\n1;Épicéa;1\n\0\xE9"s, U',',
                 CodePage::Windows1252, "encoding"},
        TrapCase{"UTF-8 with mark", "\xEF\xBB\xBFh;e;m\n1;Épicéa;1\n", U',', CodePage::Windows1252,
                 ""},
        TrapCase{"UTF-8 without mark under 65001", "h;e;m\n1;Épicéa;1\n", U',', CodePage::Utf8, ""},
        TrapCase{"every trap at once", "h;e;m;n;o\n1;Épicéa;2.5;;3\n", U',', CodePage::Windows1252,
                 "encoding decimal 0 empty 1"},
        TrapCase{"malformed UTF-8 under 65001", "h;e;m\n1;Pic \xE9peiche;1\n", U',', CodePage::Utf8,
                 "malformed"},
        TrapCase{"malformed UTF-8 in the header under 65001", "h;e;\xE9t\xE9\n1;A;1\n", U',',
                 CodePage::Utf8, "malformed"},
        TrapCase{"replacement character itself under 65001", "h;e;m\n1;Pic \uFFFDpeiche;1\n", U',',
                 CodePage::Utf8, ""},
        TrapCase{"malformed UTF-8 past the end of the text", "h;e;m\n1;A;1\n\0\xE9"s, U',',
                 CodePage::Utf8, ""},
        TrapCase{"open quote in the species", "h;e;m;n\n1;Pic \"noir;3;4\n2;A;1;2\n", U',',
                 CodePage::Windows1252, "quote"},
        TrapCase{"open quote in a measure", "h;e;m;n\n1;A;5\" x;4\n2;A;1;2\n", U',',
                 CodePage::Windows1252, "quote"},
        TrapCase{"open quote in the header", "h;e;\"m;n\n1;A;1;2\n", U',', CodePage::Windows1252,
                 "quote"},
        TrapCase{"closed quote", "h;e;m;n\n1;A;\"5;x\";4\n2;A;1;2\n", U',', CodePage::Windows1252,
                 ""},
        TrapCase{"open quote that swallows no semicolon", "h;e;m;n\n1;A;1;4\" x\n2;A;1;2\n", U',',
                 CodePage::Windows1252, ""},
        TrapCase{"open quote past the fields read", "h;e;m\n1;A;1;note \"x;y\n", U',',
                 CodePage::Windows1252, ""},
        TrapCase{"space grouping", "h;e;m\n1;A;1 234,5\n2;A;3\n", U',', CodePage::Windows1252,
                 "thousands 0"},
        TrapCase{"no-break space grouping in Windows-1252",
                 "h;e;m\n1;A;-1\xA0"
                 "234\n",
                 U',', CodePage::Windows1252, "thousands 0"},
        TrapCase{"no-break space grouping in UTF-8",
                 "\xEF\xBB\xBFh;e;m\n1;A;1\u00A0"
                 "234,5\n",
                 U',', CodePage::Windows1252, "thousands 0"},
        TrapCase{"narrow no-break space grouping under 65001",
                 "h;e;m\n1;A;1\u202F"
                 "234,5\n",
                 U',', CodePage::Utf8, "thousands 0"},
        TrapCase{"full stop grouping with a decimal comma", "h;e;m\n1;A;12.345.678,5\n", U',',
                 CodePage::Windows1252, "thousands 0"},
        TrapCase{"full stop grouping is no decimal trap", "h;e;m\n1;A;1.234\n2;A;3\n", U',',
                 CodePage::Windows1252, "thousands 0"},
        TrapCase{"comma grouping with a decimal point", "h;e;m\n1;A;+1,234.5\n", U'.',
                 CodePage::Windows1252, "thousands 0"},
        TrapCase{"a decimal below one is no grouping", "h;e;m\n1;A;0.123\n2;A;3\n", U',',
                 CodePage::Windows1252, "decimal 0"},
        TrapCase{"two group separators", "h;e;m\n1;A;1 234.567\n2;A;3\n", U',',
                 CodePage::Windows1252, ""},
        TrapCase{"groups of two digits", "h;e;m\n1;A;12 34\n2;A;3\n", U',', CodePage::Windows1252,
                 ""},
        TrapCase{"group separator that is the decimal separator", "h;e;m\n1;A;1,234,5\n2;A;3\n",
                 U',', CodePage::Windows1252, ""},
        TrapCase{"grouped numbers in half a column", "h;e;m\n1;A;1 234\n2;A;x\n3;A;3\n", U',',
                 CodePage::Windows1252, "thousands 0"},
        TrapCase{"grouped code among text codes", "h;e;m\n1;A;1 234\n2;A;x\n3;A;y\n4;A;3\n", U',',
                 CodePage::Windows1252, ""},
        TrapCase{"names Windows-1252 lacks", "\xEF\xBB\xBFh;e;m\n1;\u9DB4;1\n", U',',
                 CodePage::Windows1252, "lost"},
        TrapCase{"a column name Windows-1252 lacks", "\xEF\xBB\xBFh;e;\u9DB4\n1;A;1\n", U',',
                 CodePage::Windows1252, "lost"},
        TrapCase{"names in a UTF-8 summary", "\xEF\xBB\xBFh;e;\u9DB4\n1;\u9DB4;1\n", U',',
                 CodePage::Utf8, ""}),
    testing::caseName<TrapCase>);

// Names read from Windows-1252 text are not looked at for lost characters, since none of its
// bytes can be lost on the way back.
TEST(WindowsCodePageTest, WritesEveryByteBackAsItself) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte) {
        // Built with a length of 1, so that byte 0 gives a one-character string and not an empty
        // one. The range also takes in the five bytes, such as 0x81, to which Windows-1252 assigns
        // no character; they have to survive the round trip as well.
        const std::string text(1, static_cast<char>(byte));
        // EXPECT rather than ASSERT, so that one run lists every byte that fails, each with its
        // number.
        EXPECT_EQ(encodeToCodePage(decodeFromCodePage(text, CodePage::Windows1252),
                                   CodePage::Windows1252),
                  text)
            << "byte " << byte;
    }
}

// Follows one table with numbers, empty cells, a short line and skipped texts into the counts of
// both measures. In each column numbers, empty and others.count add up to the eight data lines: 1
// + 1 + 6 for the mass, 4 + 3 + 1 for n.
TEST_F(RunAuditTest, CountsEveryCellOfEveryMeasure) {
    // Longer than the 60 characters an example keeps, so that the cut and its ellipsis show below.
    const std::string longText(70, 'z');
    const RunAudit read = auditOf("h;e;Masse (g);n\r\n"
                                  "1;A;NA;1\r\n"
                                  "2;B;3,5;\r\n"
                                  "3;A;\"?\";\"2\"\r\n"
                                  "4;A;NA;x\r\n"
                                  "5;C\r\n"
                                  "6;A;" +
                                  longText + ";\r\n" + "7;A;w;4\r\n" + "8;A;1.5;5\r\n");
    // The header is not counted; the short line "5;C" is.
    EXPECT_EQ(read.lines, 8u);
    // A, B and C: a species counts even when its only line has no measure, as with C.
    EXPECT_EQ(read.species, 3u);
    EXPECT_EQ(read.mark, ByteOrderMark::None);
    EXPECT_EQ(read.codePage, CodePage::Windows1252);
    EXPECT_FALSE(read.utf8InCodePage);
    // ASSERT, because the lines below index the vector and must not run if it has another size.
    ASSERT_EQ(read.columns.size(), 2u);
    const ColumnAudit& mass = read.columns[0];
    EXPECT_EQ(mass.name, "Masse (g)");
    // Only "3,5" is a number here; "1.5" is not, as these options read a decimal comma.
    EXPECT_EQ(mass.numbers, 1u);
    EXPECT_EQ(mass.empty, 1u); // line 5 is short
    // NA twice, the quoted question mark, the long text, w and 1.5. Repeats add to this count but
    // not to the examples.
    EXPECT_EQ(mass.others.count, 6u);
    EXPECT_EQ(mass.others.firstLine, 2u);
    // Three distinct texts at most, the long one cut short.
    EXPECT_EQ(mass.others.examples,
              (std::vector<std::string>{"NA", "?", std::string(60, 'z') + "…"}));
    EXPECT_EQ(mass.others.decimalLike, 1u);
    EXPECT_EQ(mass.others.firstDecimalLikeLine, 9u);
    const ColumnAudit& n = read.columns[1];
    EXPECT_EQ(n.numbers, 4u);
    // Two cells with nothing between the separators, or after the last one, and the cell the short
    // line lacks.
    EXPECT_EQ(n.empty, 3u);
    EXPECT_EQ(n.others.count, 1u);
    EXPECT_EQ(n.others.firstLine, 5u);
    EXPECT_EQ(n.others.examples, std::vector<std::string>{"x"});
    EXPECT_EQ(n.others.decimalLike, 0u);
    // 0 stands for no such line, which is unambiguous since lines count from 1.
    EXPECT_EQ(n.others.firstDecimalLikeLine, 0u);
}

// Checks the mark and the code page an audit reports. The mark is found from the first bytes of
// the text, the code page comes from the options.
TEST_F(RunAuditTest, TellsHowTheTextWasRead) {
    TableOptions options = smallTableOptions();
    EXPECT_EQ(auditOf("\xEF\xBB\xBFh;e;m\n1;A;1\n").mark, ByteOrderMark::Utf8);
    // The same text, h;e, in both UTF-16 byte orders: here the zero follows each letter, in the
    // next check it precedes it. The s suffix keeps those zeros.
    EXPECT_EQ(auditOf("\xFF\xFEh\0;\0e\0"s).mark, ByteOrderMark::Utf16LittleEndian);
    EXPECT_EQ(auditOf("\xFE\xFF\0h\0;\0e"s).mark, ByteOrderMark::Utf16BigEndian);
    options.codePage = CodePage::Utf8;
    const RunAudit utf8 = auditOf("h;e;m\n1;A;1\n", options);
    EXPECT_EQ(utf8.mark, ByteOrderMark::None);
    EXPECT_EQ(utf8.codePage, CodePage::Utf8);
    // Names are in UTF-8 whatever the text's encoding.
    EXPECT_EQ(auditOf("h;e;\xC9t\xE9\n1;A;\xE9\n").columns[0].others.examples,
              std::vector<std::string>{"é"});
}

// The last line has only one field, so the species at index 1 is out of bounds and the run fails.
// A line that merely lacks a measure does not fail; its cell counts as empty.
TEST_F(RunAuditTest, LeavesTheAuditAloneWhenTheRunFails) {
    RunAudit read;
    // A value this two-line table could not give, so any write to the audit would show.
    read.lines = 42;
    EXPECT_EQ(summarise("h;e;m\n1;A;1\n2\n", smallTableOptions(), &read),
              "error: Index de liste hors limites (1)");
    // Still 42 although a good line came before the bad one: a failed run must not leave a partly
    // filled audit behind.
    EXPECT_EQ(read.lines, 42u);
}

// What was seen, up to where a front end's advice starts, with what that advice needs.
TEST_F(RunAuditTest, LeavesTheAdviceToTheFrontEnds) {
    using Kind = AuditWarning::Kind;
    // Compares whole warnings, so the wording, the order and the absence of further warnings are
    // all fixed. The warning about the file comes first, then those of the columns from left to
    // right. Only the decimal warnings carry a character, the separator that would have made the
    // cells numbers. The findings end without a full stop because warningMessage adds the
    // punctuation. Singular and plural differ: "2 cellules ignorées qui seraient" against "1
    // cellule ignorée qui serait".
    EXPECT_EQ(
        auditWarnings(auditOf(testing::adviceTable)),
        (std::vector<AuditWarning>{
            {Kind::Encoding, std::nullopt,
             "Attention : le fichier, sans marque d'ordre des octets, a été lu en Windows-1252, "
             "mais ses octets sont de l'UTF-8 : les noms d'espèces et de colonnes peuvent être "
             "déformés (« Ã© » pour « é »)",
             std::nullopt},
            {Kind::DecimalSeparator, 0,
             "Attention : la colonne « Masse (g) » a 2 cellules ignorées qui seraient des nombres "
             "avec le séparateur décimal « . » (la première à la ligne 2)",
             U'.'},
            {Kind::EmptyColumn, 1,
             "Attention : la colonne « Aile » ne contient aucun nombre ; son minimum, son "
             "maximum et sa moyenne restent vides dans le résumé",
             std::nullopt},
            {Kind::DecimalSeparator, 2,
             "Attention : la colonne « Bec » a 1 cellule ignorée qui serait un nombre avec le "
             "séparateur décimal « . » (à la ligne 2)",
             U'.'}}));
}

struct EmptyColumnCase {
    // Passed to GoogleTest as it is, without testing::caseName, so it may hold only letters,
    // digits and underscores.
    std::string name;
    // In the order asked for, which the sentence follows; a statistic may be repeated.
    std::vector<Statistic> statistics;
    // What follows "ne contient aucun nombre ; ".
    std::string said;
};

class EmptyColumnTest : public RunAuditTest,
                        public ::testing::WithParamInterface<EmptyColumnCase> {};

// The warning names what the summary leaves empty for the column, as asked for.
TEST_P(EmptyColumnTest, NamesTheRowsTheSummaryLeavesEmpty) {
    // Only the statistics vary between cases; the table stays the same, with NA as the single cell
    // of its measure.
    TableOptions options = smallTableOptions();
    options.statistics = GetParam().statistics;
    // Collects every finding, not just the first, so that a second warning for this table would
    // fail the test.
    std::vector<std::string> findings;
    for (const AuditWarning& warning : auditWarnings(auditOf("h;e;Aile\r\n1;A;NA\r\n", options)))
        findings.push_back(warning.finding);
    EXPECT_EQ(findings,
              std::vector<std::string>{"Attention : la colonne « Aile » ne contient aucun "
                                       "nombre ; " +
                                       GetParam().said + " dans le résumé"});
}

// The cases fix how the sentence is put together. Statistics left empty come first, with "reste
// vide" for one and "restent vides" for several; the count follows in its own clause because it is
// written as 0. Median, count, median thus gives "sa médiane reste vide et son effectif vaut 0",
// the repeat being named once. The sum of no numbers is left empty like the mean, not written as
// 0.
INSTANTIATE_TEST_SUITE_P(
    Statistics, EmptyColumnTest,
    ::testing::Values(
        EmptyColumnCase{"default", defaultStatistics(),
                        "son minimum, son maximum et sa moyenne restent vides"},
        EmptyColumnCase{"all", allStatistics(),
                        "son minimum, son maximum, sa moyenne, son écart-type, sa médiane, son "
                        "premier quartile et son troisième quartile restent vides et son "
                        "effectif vaut 0"},
        EmptyColumnCase{"one", {Statistic::StandardDeviation}, "son écart-type reste vide"},
        EmptyColumnCase{"count_only", {Statistic::Count}, "son effectif vaut 0"},
        EmptyColumnCase{"asked_twice",
                        {Statistic::Median, Statistic::Count, Statistic::Median},
                        "sa médiane reste vide et son effectif vaut 0"},
        // Two percentiles are two statistics; the interval's ends are named apart.
        EmptyColumnCase{"others",
                        {Statistic::percentile(5), Statistic::StandardError,
                         Statistic::percentile(95), Statistic::ConfidenceLow,
                         Statistic::ConfidenceHigh, Statistic::Sum},
                        "son centile 5, son erreur type, son centile 95, le bas de son "
                        "intervalle de confiance, le haut de son intervalle de confiance et sa "
                        "somme restent vides"}),
    [](const ::testing::TestParamInfo<EmptyColumnCase>& testCase) { return testCase.param.name; });

// The standard deviations past the double range, which the summary writes INF: numbers near the
// largest of both signs, in the sums' window or outside it; not those that stay within it, nor
// where the standard deviation is not asked for.
struct InfiniteDeviationCase {
    std::string name;
    std::vector<Statistic> statistics;
    std::string lines; // after the header "h;e;Masse"
    // How many species have an infinite deviation, then the names of at most the first three.
    // Empty braces mean none.
    InfiniteDeviations infinite;
};

class InfiniteDeviationTest : public RunAuditTest,
                              public ::testing::WithParamInterface<InfiniteDeviationCase> {};

// Checks the same fact in three places that must agree: the audit's record, the warning and the
// cells of the summary.
TEST_P(InfiniteDeviationTest, NamesTheSpeciesWrittenInf) {
    TableOptions options = smallTableOptions();
    options.statistics = GetParam().statistics;
    const std::string table = "h;e;Masse\n" + GetParam().lines;
    const RunAudit read = auditOf(table, options);
    ASSERT_EQ(read.columns.size(), 1u);
    EXPECT_EQ(read.columns[0].infiniteDeviations, GetParam().infinite);
    const std::vector<AuditWarning> warnings = auditWarnings(read);
    // One warning covers the column however many species it concerns, so five species still give
    // 1.
    EXPECT_EQ(
        std::ranges::count(warnings, AuditWarning::Kind::InfiniteDeviation, &AuditWarning::kind),
        GetParam().infinite.species > 0 ? 1 : 0);
    // The summary writes each of them INF.
    const std::string summary = summarise(table, options);
    // Counts cells that begin with INF, separator included so that the letters inside a name do
    // not match. Since the table has one measure and at most one deviation per species, the number
    // of cells equals the number of species; it also shows that no other requested statistic is
    // written INF.
    std::size_t written = 0;
    // Searching again from at + 1 steps past the match just counted; from at, the loop would find
    // it forever.
    for (std::size_t at = summary.find(";INF"); at != std::string::npos;
         at = summary.find(";INF", at + 1))
        ++written;
    EXPECT_EQ(written, GetParam().infinite.species);
}

// With M the largest double, the mean is 0 and the deviation, divided by n - 1 = 1, is √2 · M,
// about 2.54E308 and so past the range.
const std::string largestOfBothSigns = "1;A;-1,7976931348623157E308\n2;A;1,7976931348623157E308\n";
const std::vector<Statistic> deviationOnly{Statistic::StandardDeviation};

// In OutsideTheWindow the two large numbers alone would give sqrt(2M² / 2) = M, which is finite;
// only the small share of 1E306 takes the result past the range, so dropping it would lose the
// INF. In FiveSpecies, -1E308 and 1.7E308 give 2.7E308 / √2, about 1.91E308, while F stays finite
// and is passed over. Second numbers come in another order than first ones, so E, A, D cannot
// result from sorting names or from the order in which species are completed.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfiniteDeviationTest,
    ::testing::Values(
        InfiniteDeviationCase{"LargestOfBothSigns", deviationOnly, largestOfBothSigns, {1, {"A"}}},
        InfiniteDeviationCase{
            "WithEveryStatistic", allStatistics(), largestOfBothSigns, {1, {"A"}}},
        // 1E306 lies below the window that the largest numbers placed: sqrt(M² + 1E612 / 3).
        InfiniteDeviationCase{
            "OutsideTheWindow", deviationOnly, largestOfBothSigns + "3;A;1E306\n", {1, {"A"}}},
        // √2 · 1.27E308 is just below the largest double.
        InfiniteDeviationCase{
            "JustWithinTheRange", deviationOnly, "1;A;-1,27E308\n2;A;1,27E308\n", {}},
        InfiniteDeviationCase{"LargestTwice",
                              deviationOnly,
                              "1;A;1,7976931348623157E308\n2;A;1,7976931348623157E308\n",
                              {}},
        InfiniteDeviationCase{"OneNumber", deviationOnly, "1;A;1,7976931348623157E308\n", {}},
        InfiniteDeviationCase{"NotAskedFor", defaultStatistics(), largestOfBothSigns, {}},
        // Kept for the standard error, which is finite here: the deviation is not written.
        InfiniteDeviationCase{
            "OnlyItsStandardError", {Statistic::StandardError}, largestOfBothSigns, {}},
        // The first three in the order the species first appear.
        InfiniteDeviationCase{"FiveSpecies",
                              deviationOnly,
                              "1;E;-1E308\n2;A;-1E308\n3;F;1\n4;D;-1E308\n5;B;-1E308\n"
                              "6;C;-1E308\n7;C;1,7E308\n8;B;1,7E308\n9;D;1,7E308\n"
                              "10;F;2\n11;A;1,7E308\n12;E;1,7E308\n",
                              {5, {"E", "A", "D"}}}),
    testing::caseName<InfiniteDeviationCase>);

// The finding and the advice are both passed without end punctuation. An empty advice must leave
// out the " ; " too, so the sentence ends with the full stop right after the finding.
TEST(WarningMessageTest, EndsTheFindingWithTheAdviceIfAny) {
    const AuditWarning warning{AuditWarning::Kind::Encoding, std::nullopt, "Attention : vu",
                               std::nullopt};
    EXPECT_EQ(warningMessage(warning, ""), "Attention : vu.");
    EXPECT_EQ(warningMessage(warning, "faites ceci"), "Attention : vu ; faites ceci.");
}
} // namespace
} // namespace calvane
