/*
 * Runs whole tables through ProcessCSVFile and compares the summary, or the failure, exactly. A
 * test supplies its table as bytes; the run decodes them, groups the data lines by species,
 * gathers the numbers in the measure columns and gives one row for each species and statistic. The
 * fixture's summarise returns the text of the summary, or "error: " and the message when the run
 * fails, so one comparison serves both outcomes. Tests start from smallTableOptions and change the
 * options they are about. Some tables run with one and with two threads, because the result must
 * not depend on that.
 */
#include "support/table_fixture.h"

#include "support/case_name.h"
#include "table/core/field_list.h"
#include "table/core/table_error.h"
#include "table/process_csv_file.h"
#include "table/statistics/statistic.h"
#include "table/table_options.h"
#include "table/text/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace calvane {
namespace {

using namespace std::string_literals;
using testing::smallTableOptions;

class ProcessCSVFileTest : public testing::TableFixture {};

TEST_F(ProcessCSVFileTest, SummarisesTheFiveLineExample) {
    TableOptions options = smallTableOptions();
    options.firstMeasureColumn = 4;
    EXPECT_EQ(summarise(testing::exampleTable, options), testing::exampleSummary);
}

TEST_F(ProcessCSVFileTest, MatchesSpeciesWithoutRegardToLetterCase) {
    // "abies ALBA" joins the group of "Abies alba", and the label keeps the spelling met first.
    // The lengths 12,5 and 7 give the mean 9,75; the mass "x" is no number and is left out, so 3
    // is minimum, maximum and mean alike. Picea has no length, and its three cells stay empty.
    EXPECT_EQ(summarise("Site;Espece;Longueur;Masse\n"
                        "A;Abies alba;12,5;3\n"
                        "B;abies ALBA;7;x\n"
                        "C;Picea;;4,25\n",
                        smallTableOptions()),
              "Espece;Longueur;Masse\r\n"
              "\"Abies alba (Minimum)\";7;3\r\n"
              "\"Abies alba (Maximum)\";12,5;3\r\n"
              "\"Abies alba (Moyenne)\";9,75;3\r\n"
              "\"Picea (Minimum)\";;4,25\r\n"
              "\"Picea (Maximum)\";;4,25\r\n"
              "\"Picea (Moyenne)\";;4,25\r\n");
}

TEST_F(ProcessCSVFileTest, QuotesRowNamesWithTheirQuotationMarksDoubled) {
    TableOptions options = smallTableOptions();
    // These two take the place of the minimum, maximum and mean: the count is 2 and the median (1
    // + 2) / 2 = 1,5.
    options.statistics = {Statistic::Count, Statistic::Median};
    // In the expected text the d of "Médiane" is written \x64: d is a hexadecimal digit and would
    // otherwise be read as part of the escape before it.
    EXPECT_EQ(summarise("Site;Espece;m\n"
                        "A;\"Pinus \"\"b\"\";x\";1\n"
                        "B;\"Pinus \"\"b\"\";x\";2\n",
                        options),
              "Espece;m\r\n"
              "\"Pinus \"\"b\"\";x (Effectif)\";2\r\n"
              "\"Pinus \"\"b\"\";x (M\xE9\x64iane)\";1,5\r\n");
}

struct SpeciesCase {
    std::string name;
    std::string table; // species in column 2, one measure
    bool turkic;
    std::string speciesRows; // the first field of every minimum row, in order
};

class SpeciesMatchingTest : public testing::TableFixture,
                            public ::testing::WithParamInterface<SpeciesCase> {};

TEST_P(SpeciesMatchingTest, GroupsUnderTheFormMetFirst) {
    TableOptions options = smallTableOptions();
    options.turkicCase = GetParam().turkic;
    // The names hold characters that Windows-1252 lacks, such as the Kelvin sign, so the summary
    // is written in UTF-8 for the labels to come back unchanged.
    options.codePage = CodePage::Utf8;
    const std::string summary = summarise("\xEF\xBB\xBFx;Espece;m\n" + GetParam().table, options);
    std::string labels;
    // Each label sits between the quotation mark that opens its row and " (Minimum)". The search
    // goes back from there to the last line break and skips three bytes: CR, LF and the quotation
    // mark. That mark is there because the space before "(Minimum)" makes the field need quotes. A
    // species with no name gives an empty label, seen as a bare "|".
    for (std::size_t at = summary.find(" (Minimum)"); at != std::string::npos;
         at = summary.find(" (Minimum)", at + 1)) {
        const std::size_t start = summary.rfind("\r\n\"", at) + 3;
        labels += summary.substr(start, at - start) + "|";
    }
    EXPECT_EQ(labels, GetParam().speciesRows) << summary;
}

INSTANTIATE_TEST_SUITE_P(
    Names, SpeciesMatchingTest,
    ::testing::Values(
        SpeciesCase{"letter case", "1;Picea;1\n2;picea;2\n3;PICEA;3\n", false, "Picea|"},
        SpeciesCase{"accents count", "1;Picea;1\n2;Pícea;2\n", false, "Picea|Pícea|"},
        SpeciesCase{"accented capitals", "1;ÉPICÉA;1\n2;épicéa;2\n3;Epicea;3\n", false,
                    "ÉPICÉA|Epicea|"},
        SpeciesCase{"ligature and sign", "1;Œnanthe;1\n2;œNANTHE;2\n3;\u212Aiwi;3\n4;kiwi;4\n",
                    false, "Œnanthe|\u212Aiwi|"},
        SpeciesCase{"dotted and dotless i", "1;Iris;1\n2;iris;2\n3;IRIS;3\n4;ırıs;4\n", true,
                    "Iris|iris|IRIS|"},
        SpeciesCase{"empty species", "1;;1\n2; ;2\n", false, "|"},
        SpeciesCase{"trailing blank trimmed", "1;Pinus ;1\n2;Pinus;2\n", false, "Pinus|"}),
    testing::caseName<SpeciesCase>);

struct FailureCase {
    std::string name;
    std::string bytes;
    std::int64_t speciesColumn;
    std::int64_t firstMeasureColumn;
    std::string message;
};

class FailureTest : public testing::TableFixture,
                    public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, StopsWithTheFirstFailureInReadingOrder) {
    TableOptions options = smallTableOptions();
    options.speciesColumn = GetParam().speciesColumn;
    options.firstMeasureColumn = GetParam().firstMeasureColumn;
    EXPECT_EQ(summarise(GetParam().bytes, options), "error: " + GetParam().message);
    // A failed run leaves no summary file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(path("summary.csv")));
}

const std::string noMapping =
    "Aucun mappage pour le caractère Unicode n'existe dans la page de code multi-octet cible";

// The index in a message is the column number less one: column 5 on a line of three fields gives
// (4), and column 0 gives (-1). An empty text has no header line, hence (0). Decoding problems
// come before lines that are too short, even when the bad byte stands later, as in
// bad_utf8_after_short_line. A U+0000 does not hide bad bytes behind it either. The s suffix keeps
// the zero bytes that a plain literal would be cut at.
INSTANTIATE_TEST_SUITE_P(
    Tables, FailureTest,
    ::testing::Values(
        FailureCase{"empty_file", "", 2, 3, "Index de liste hors limites (0)"},
        FailureCase{"mark_alone", "\xEF\xBB\xBF", 2, 3, "Index de liste hors limites (0)"},
        FailureCase{"utf16_mark_alone", "\xFF\xFE", 2, 3, "Index de liste hors limites (0)"},
        FailureCase{"nul_first", "\0a;b\n"s, 2, 3, "Index de liste hors limites (0)"},
        FailureCase{"short_data_line", "a;b;c;d;e\n1;2;3;4;5\n1;2;3\n", 5, 22,
                    "Index de liste hors limites (4)"},
        FailureCase{"empty_last_line", "h;e;m\nA;x;1\n\n", 2, 3, "Index de liste hors limites (1)"},
        FailureCase{"line_feed_then_return", "h;e;m\nA;x;1\n\rB;y;2\n", 2, 3,
                    "Index de liste hors limites (1)"},
        FailureCase{"first_measure_column_0", "h;e;m\nA;x;1\n", 2, 0,
                    "Index de liste hors limites (-1)"},
        FailureCase{"species_column_0", "h;e;m\nA;x;1\n", 0, 3, "Index de liste hors limites (-1)"},
        FailureCase{"bad_utf8", "\xEF\xBB\xBFh;e;m\nA;\xC3(;1\n", 2, 3, noMapping},
        FailureCase{"bad_utf8_after_short_line", "\xEF\xBB\xBFh;e;m\nA\nB;x;1\n\xFF", 2, 3,
                    noMapping},
        FailureCase{"bad_utf8_after_nul", "\xEF\xBB\xBFh;e;m\0\xC0\xAF"s, 2, 3, noMapping},
        FailureCase{"utf8_surrogate", "\xEF\xBB\xBFh;e;m\nA;\xED\xA0\x80;1\n", 2, 3, noMapping},
        FailureCase{"utf16_mark_and_one_byte", "\xFF\xFEh", 2, 3, noMapping}),
    testing::caseName<FailureCase>);

// A table without a line or a data line without the species field: the message above stays as it
// is, and its details say where the line is, how many fields it has, and what the first bytes
// and the header said of the file.
struct FailureDetailsCase {
    std::string name;
    std::string bytes;
    std::int64_t speciesColumn;
    std::vector<std::string> details;
};

class FailureDetailsTest : public testing::TableFixture,
                           public ::testing::WithParamInterface<FailureDetailsCase> {};

TEST_P(FailureDetailsTest, SayWhereAndWhatTheFileSeemsToBe) {
    TableOptions options = smallTableOptions();
    options.speciesColumn = GetParam().speciesColumn;
    for (const unsigned threads : {1u, 2u}) {
        options.threads = threads;
        options.chunkBytes = 16;
        FieldList lines;
        try {
            ProcessCSVFile(write("input.csv", GetParam().bytes).string(), lines, options);
            ADD_FAILURE() << "no failure with " << threads << " threads";
        } catch (const TableError& error) {
            EXPECT_EQ(error.details(), GetParam().details) << threads << " threads";
        }
    }
}

const std::string commaFinding =
    "Attention : ce fichier semble séparé par des virgules (« , »), pas par des points-virgules "
    ": son en-tête a 3 champs séparés par des virgules ; enregistrez-le au format « CSV "
    "(point-virgule) » dans le tableur.";

// An empty line is called empty instead of being counted as one with too few fields. The line "2";
// has two fields, since the separator at its end opens an empty one. In the big-endian table the
// very first byte is zero, so the text ends before its first line, there is no line number to
// give, and the finding stands alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, FailureDetailsTest,
    ::testing::Values(
        FailureDetailsCase{"species column past the line",
                           "a;b;c;d;e;f;g;h\n1;2;3;4;5;6;7;8\n",
                           9,
                           {"ligne 2 : la colonne 9 de l'espèce est demandée, la ligne a 8 "
                            "colonnes"}},
        FailureDetailsCase{"short line far in the table",
                           "h;e;m\n1;A;1\n2;A;2\n3;A;3\n4;A;4\n5\n",
                           2,
                           {"ligne 6 : la colonne 2 de l'espèce est demandée, la ligne a 1 "
                            "colonne"}},
        FailureDetailsCase{"empty line at the end",
                           "h;e;m\r\n1;A;1\r\n2;A;2\r\n\r\n",
                           2,
                           {"ligne 4 : ligne vide"}},
        FailureDetailsCase{"quoted short line",
                           "h;e;m;n\n1;A;1;2\n\"2\";\n",
                           3,
                           {"ligne 3 : la colonne 3 de l'espèce est demandée, la ligne a 2 "
                            "colonnes"}},
        FailureDetailsCase{"comma-separated table",
                           "species,island,bill\nAdelie,Torgersen,39.1\n",
                           2,
                           {"ligne 2 : la colonne 2 de l'espèce est demandée, la ligne a 1 "
                            "colonne",
                            commaFinding}},
        FailureDetailsCase{"big-endian UTF-16 without a mark",
                           "\0h\0;\0e\0;\0m\0\n"s,
                           2,
                           {"Attention : le fichier semble écrit en UTF-16 sans marque d'ordre des "
                            "octets (un octet sur deux est nul), et sa lecture s'est arrêtée au "
                            "premier octet nul ; enregistrez-le en \"CSV UTF-8\" dans le tableur, "
                            "ou en UTF-16 avec une marque d'ordre des octets."}}),
    testing::caseName<FailureDetailsCase>);

// Whatever a column number is, the run costs what the table costs: a number past every line
// fails at the first data line, with the index the number asks for, and a first measure column
// past the header gives no measures. Nothing is sized or counted by the number itself.
struct ColumnNumberCase {
    std::string name;
    std::string bytes;
    std::int64_t speciesColumn;
    std::int64_t firstMeasureColumn;
    std::string summary; // or "error: " and the message
};

class ColumnNumberTest : public testing::TableFixture,
                         public ::testing::WithParamInterface<ColumnNumberCase> {};

TEST_P(ColumnNumberTest, CostsWhatTheTableCosts) {
    for (const unsigned threads : {1u, 2u}) {
        TableOptions options = smallTableOptions();
        options.speciesColumn = GetParam().speciesColumn;
        options.firstMeasureColumn = GetParam().firstMeasureColumn;
        options.threads = threads;
        EXPECT_EQ(summarise(GetParam().bytes, options), GetParam().summary)
            << threads << " threads";
    }
}

constexpr std::int64_t hugeColumn = std::int64_t{1} << 62;
constexpr std::int64_t largestColumn = std::numeric_limits<std::int64_t>::max();
// The index one below this, -9223372036854775809, does not fit in 64 signed bits, yet the message
// has to show it in full.
constexpr std::int64_t smallestColumn = std::numeric_limits<std::int64_t>::min();
const std::string threeColumns = "h;e;m\n1;A;2\n2;B;3\n";
const std::string noMeasures = "Espece\r\n\"A (Minimum)\"\r\n\"A (Maximum)\"\r\n\"A (Moyenne)\"\r\n"
                               "\"B (Minimum)\"\r\n\"B (Maximum)\"\r\n\"B (Moyenne)\"\r\n";

// A species column past the line is a failure, while a first measure column past the header just
// gives no measures; with both too large the species decides. In SpeciesColumnPastTheHeader the
// species is the third field under a header of two. The measures stop at the header, so the fourth
// field x of the second line is ignored, and 2 and 4 give the mean 3.
INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnNumberTest,
    ::testing::Values(
        ColumnNumberCase{"HugeSpeciesColumn", threeColumns, hugeColumn, 3,
                         "error: Index de liste hors limites (4611686018427387903)"},
        ColumnNumberCase{"HugeSpeciesColumnInAQuotedLine", "h;e;m\n1;\"A\";2\n", hugeColumn, 3,
                         "error: Index de liste hors limites (4611686018427387903)"},
        ColumnNumberCase{"LargestSpeciesColumn", threeColumns, largestColumn, 3,
                         "error: Index de liste hors limites (9223372036854775806)"},
        ColumnNumberCase{"SmallestSpeciesColumn", threeColumns, smallestColumn, 3,
                         "error: Index de liste hors limites (-9223372036854775809)"},
        ColumnNumberCase{"SpeciesColumnJustPastTheLine", threeColumns, 4, 3,
                         "error: Index de liste hors limites (3)"},
        // Data lines may have more fields than the header: the species may lie past it.
        ColumnNumberCase{"SpeciesColumnPastTheHeader", "h;m\n1;2;A\n2;4;A;x\n", 3, 2,
                         "Espece;m\r\n\"A (Minimum)\";2\r\n\"A (Maximum)\";4\r\n"
                         "\"A (Moyenne)\";3\r\n"},
        ColumnNumberCase{"SpeciesColumnFarPastTheHeader", "h;m\n1;2;x;y;A\n", 5, 2,
                         "Espece;m\r\n\"A (Minimum)\";2\r\n\"A (Maximum)\";2\r\n"
                         "\"A (Moyenne)\";2\r\n"},
        ColumnNumberCase{"HugeFirstMeasureColumn", threeColumns, 2, hugeColumn, noMeasures},
        ColumnNumberCase{"LargestFirstMeasureColumn", threeColumns, 2, largestColumn, noMeasures},
        ColumnNumberCase{"SmallestFirstMeasureColumn", threeColumns, 2, smallestColumn,
                         "error: Index de liste hors limites (-9223372036854775809)"},
        ColumnNumberCase{"FirstMeasureColumnJustPastTheHeader", threeColumns, 2, 4, noMeasures},
        ColumnNumberCase{"BothHuge", threeColumns, hugeColumn, hugeColumn,
                         "error: Index de liste hors limites (4611686018427387903)"}),
    testing::caseName<ColumnNumberCase>);

TEST_F(ProcessCSVFileTest, ReportsFilesThatCannotBeOpened) {
    FieldList output{"kept"};
    const std::string missing = path("missing.csv").string();
    // The handler checks the text and throws the error again, so that EXPECT_THROW can check its
    // type; without the second throw it would report that nothing was thrown.
    EXPECT_THROW(
        try { ProcessCSVFile(missing, output, smallTableOptions()); } catch (const TableError& e) {
            EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir le fichier \"" +
                                                 shownText(missing) + "\". " +
                                                 testing::noSuchFileText());
            throw;
        },
        TableError);
    const std::string folder = path("").parent_path().string();
    EXPECT_THROW(
        try { ProcessCSVFile(folder, output, smallTableOptions()); } catch (const TableError& e) {
            EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir le fichier \"" +
                                                 shownText(folder) + "\". " +
                                                 testing::folderAsFileText());
            throw;
        },
        TableError);
    EXPECT_EQ(output, FieldList{"kept"});
}

#ifdef _WIN32
constexpr bool bestFitL = true;
#else
constexpr bool bestFitL = false;
#endif
// The source text is a full-width A, "Ł" and the euro sign. The first comes out as a plain A by
// best fit, the euro sign is byte 0x80 in Windows-1252, and "Ł" in the middle is what the two
// summaries differ in.
const std::string noBestFitLSummary = "Espece;m\r\n\"A?\x80 (Minimum)\";1\r\n"
                                      "\"A?\x80 (Maximum)\";1\r\n\"A?\x80 (Moyenne)\";1\r\n";
const std::string bestFitLSummary = "Espece;m\r\n\"AL\x80 (Minimum)\";1\r\n"
                                    "\"AL\x80 (Maximum)\";1\r\n\"AL\x80 (Moyenne)\";1\r\n";

struct EncodingCase {
    std::string name;
    std::string bytes;
    // Serves twice: it decodes a file without a mark, and it encodes the summary whether the file
    // has a mark or not.
    CodePage codePage;
    std::string summary;
};

class EncodingTest : public testing::TableFixture,
                     public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingTest, DecodesByTheMarkAndEncodesInTheCodePage) {
    TableOptions options = smallTableOptions();
    options.codePage = GetParam().codePage;
    EXPECT_EQ(summarise(GetParam().bytes, options), GetParam().summary);
}

const std::string epiceaSummary1252 = "Espece;\"\xC9t\xE9 1\"\r\n"
                                      "\"\xC9pic\xE9\x61 (Minimum)\";2,5\r\n"
                                      "\"\xC9pic\xE9\x61 (Maximum)\";2,5\r\n"
                                      "\"\xC9pic\xE9\x61 (Moyenne)\";2,5\r\n";

// Writes the mark and then two bytes for each unit: é, U+00E9, becomes E9 00 in little-endian
// order and 00 E9 in big-endian. Units are copied without being checked, so a lone half of a
// surrogate pair goes through as it is, which the test of lonely surrogates needs.
std::string utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A mark decides how the file is decoded whatever the code page, so the first three marked tables
// give the same summary as the one in Windows-1252. Under UTF-8 the summary begins with a mark.
// Malformed UTF-8 without a mark turns into U+FFFD, whereas after a mark it stops the run, as the
// failing tables show. The odd byte added to the little-endian table is ignored. In
// nul_ends_the_text the second data line is cut to "2;", which is still two fields: an empty
// species with no values.
INSTANTIATE_TEST_SUITE_P(
    Files, EncodingTest,
    ::testing::Values(
        EncodingCase{"windows_1252", "x;e;\xC9t\xE9 1\r\n1;\xC9pic\xE9\x61;2,5\r\n",
                     CodePage::Windows1252, epiceaSummary1252},
        EncodingCase{"utf8_mark", "\xEF\xBB\xBFx;e;Été 1\n1;Épicéa;2,5\n", CodePage::Windows1252,
                     epiceaSummary1252},
        EncodingCase{"utf16_little_endian", utf16(u"x;e;Été 1\r1;Épicéa;2,5", false) + "\x01",
                     CodePage::Windows1252, epiceaSummary1252},
        EncodingCase{"utf16_big_endian", utf16(u"x;e;Été 1\r\n1;Épicéa;2,5\r\n", true),
                     CodePage::Windows1252, epiceaSummary1252},
        EncodingCase{"code_page_65001", "x;e;Été 1\n1;Épicéa;2,5\n", CodePage::Utf8,
                     "\xEF\xBB\xBF"
                     "Espece;\"Été 1\"\r\n\"Épicéa (Minimum)\";2,5\r\n"
                     "\"Épicéa (Maximum)\";2,5\r\n\"Épicéa (Moyenne)\";2,5\r\n"},
        EncodingCase{"malformed_utf8_under_65001", "x;e;m\n1;A\xFF;1\n", CodePage::Utf8,
                     "\xEF\xBB\xBF"
                     "Espece;m\r\n\"A\uFFFD (Minimum)\";1\r\n"
                     "\"A\uFFFD (Maximum)\";1\r\n\"A\uFFFD (Moyenne)\";1\r\n"},
        // Without its mark UTF-8 reads as Windows-1252, two characters for "é", written back.
        EncodingCase{"utf8_without_mark", "x;e;m\n1;\xC3\xA9;1\n", CodePage::Windows1252,
                     "Espece;m\r\n\"\xC3\xA9 (Minimum)\";1\r\n\"\xC3\xA9 (Maximum)\";1\r\n"
                     "\"\xC3\xA9 (Moyenne)\";1\r\n"},
        // Characters missing from Windows-1252: a best fit where there is one, else "?". The
        // system's best-fit table has one for Ł, ICU's has none.
        EncodingCase{"missing_characters", "\xEF\xBB\xBFx;e;m\n1;\uFF21\u0141\u20AC;1\n",
                     CodePage::Windows1252, bestFitL ? bestFitLSummary : noBestFitLSummary},
        // A character beyond the Basic Multilingual Plane (an emoji, a mathematical letter) is
        // one "?", as any other character the code page lacks, on both systems.
        EncodingCase{"characters_beyond_the_basic_plane",
                     "\xEF\xBB\xBFx;e;m\U0001F426\n1;Merle \U0001F426\U0001D400\u00E9;1\n",
                     CodePage::Windows1252,
                     "Espece;m?\r\n\"Merle ??\xE9 (Minimum)\";1\r\n\"Merle ??\xE9 (Maximum)\";1\r\n"
                     "\"Merle ??\xE9 (Moyenne)\";1\r\n"},
        // Zero-width characters have no best fit either: they become "?" too, never nothing.
        EncodingCase{"default_ignorable_characters",
                     "\xEF\xBB\xBFx;e;m\u200B\n1;A\u200BB\uFEFF;1\n", CodePage::Windows1252,
                     "Espece;m?\r\n\"A?B? (Minimum)\";1\r\n\"A?B? (Maximum)\";1\r\n"
                     "\"A?B? (Moyenne)\";1\r\n"},
        // U+0000 ends the text; a UTF-16 file without mark stops after its first character.
        EncodingCase{"nul_ends_the_text", "x;e;m\n1;A;1\n2;\0B;2\n3;C;3\n"s, CodePage::Windows1252,
                     "Espece;m\r\n\"A (Minimum)\";1\r\n\"A (Maximum)\";1\r\n"
                     "\"A (Moyenne)\";1\r\n\" (Minimum)\";\r\n\" (Maximum)\";\r\n"
                     "\" (Moyenne)\";\r\n"},
        EncodingCase{"utf16_without_mark", "x\0;\0e\0"s, CodePage::Windows1252, "Espece\r\n"}),
    testing::caseName<EncodingCase>);

TEST_F(ProcessCSVFileTest, KeepsLonelySurrogatesApartAndWritesThemAsReplacement) {
    TableOptions options = smallTableOptions();
    options.codePage = CodePage::Utf8;
    // The two surrogates are different species because they are told apart by their own values,
    // not by what is written for them. Each becomes U+FFFD in the output, which is why the same
    // label appears for two groups, with 1 and 2 as their values.
    EXPECT_EQ(summarise(utf16(u"x;e;m\n1;\xD800;1\n2;\xD801;2\n", false), options),
              "\xEF\xBB\xBF"
              "Espece;m\r\n"
              "\"\uFFFD (Minimum)\";1\r\n\"\uFFFD (Maximum)\";1\r\n\"\uFFFD (Moyenne)\";1\r\n"
              "\"\uFFFD (Minimum)\";2\r\n\"\uFFFD (Maximum)\";2\r\n\"\uFFFD (Moyenne)\";2\r\n");
}

TEST_F(ProcessCSVFileTest, ReadsEveryKindOfLineBreakAndQuotedField) {
    // The three line breaks, CR, LF and CR LF, follow one another in one table. "P;B" joins "P;b";
    // its empty cell does not count, 2 and 2,5 give the mean 2,25, and the missing last field
    // leaves 3 alone. The sixth field of the first data line lies past the header and is ignored.
    // For Q, the quoted field reads as 1", which is no number, and -0 is written as 0.
    EXPECT_EQ(summarise("x;e;\"m 1\";m;\"m;3\"\r1;\"P;b\";1;2;3;4\n2;\"P;B\";;\"2,5\"\r\n"
                        "3;Q;\"1\"\"\";-0\r\n",
                        smallTableOptions()),
              "Espece;\"m 1\";m;\"m;3\"\r\n"
              "\"P;b (Minimum)\";1;2;3\r\n\"P;b (Maximum)\";1;2,5;3\r\n"
              "\"P;b (Moyenne)\";1;2,25;3\r\n"
              "\"Q (Minimum)\";;0;\r\n\"Q (Maximum)\";;0;\r\n\"Q (Moyenne)\";;0;\r\n");
}

TEST_F(ProcessCSVFileTest, HandlesHeadersWithoutMeasures) {
    TableOptions options = smallTableOptions();
    // The first measure column just past the header: no measure, no failure.
    EXPECT_EQ(summarise("h;e\nA;x;1\n", options),
              "Espece\r\n\"x (Minimum)\"\r\n\"x (Maximum)\"\r\n\"x (Moyenne)\"\r\n");
    EXPECT_EQ(summarise("h;e;m\n", options), "Espece;m\r\n");
    EXPECT_EQ(summarise("h;e\n1;A\n2;B\n3;A\n4;B\n5;A\n6;B\n", options),
              "Espece\r\n\"A (Minimum)\"\r\n\"A (Maximum)\"\r\n\"A (Moyenne)\"\r\n"
              "\"B (Minimum)\"\r\n\"B (Maximum)\"\r\n\"B (Moyenne)\"\r\n");
    // An empty first line is a header without fields.
    EXPECT_EQ(summarise("\r\nA;x;1\n", options),
              "Espece\r\n\"x (Minimum)\"\r\n\"x (Maximum)\"\r\n\"x (Moyenne)\"\r\n");
    // The species column may be a measure as well.
    options.firstMeasureColumn = 1;
    // The names are read as numbers too: "5" counts as 5 in column e, while "x" leaves its cells
    // empty.
    EXPECT_EQ(summarise("n;e\n1;5\n2;x\n", options),
              "Espece;n;e\r\n\"5 (Minimum)\";1;5\r\n\"5 (Maximum)\";1;5\r\n"
              "\"5 (Moyenne)\";1;5\r\n\"x (Minimum)\";2;\r\n\"x (Maximum)\";2;\r\n"
              "\"x (Moyenne)\";2;\r\n");
}

TEST_F(ProcessCSVFileTest, KeepsSumsPastTheDoubleRangeInExtendedPrecision) {
    // In reading order the sum of m reaches 2E308, past the largest double of about 1,8E308,
    // before -1E308 brings it back to 1E308. Divided by 3 that is 3,33333333333333E307; a sum kept
    // in a double would have become infinite. For n, 3,1 / 3 is written with 15 digits.
    EXPECT_EQ(summarise("h;e;m;n\n1;A;1E308;1\n2;A;1E308;2\n3;A;-1E308;0,1\n", smallTableOptions()),
              "Espece;m;n\r\n"
              "\"A (Minimum)\";-1E308;0,1\r\n"
              "\"A (Maximum)\";1E308;2\r\n"
              "\"A (Moyenne)\";3,33333333333333E307;1,03333333333333\r\n");
    // Here nothing brings the sum back into range: 2E308 has to last until it is divided by 2.
    EXPECT_EQ(summarise("h;e;m\n1;A;1E308\n2;A;1E308\n", smallTableOptions()),
              "Espece;m\r\n\"A (Minimum)\";1E308\r\n\"A (Maximum)\";1E308\r\n"
              "\"A (Moyenne)\";1E308\r\n");
}

// 1E-400 is too small for a double and reads as 0, but it still counts as the fourth value: it
// gives the minimum 0 and makes the mean 0,6 / 4 = 0,15.
TEST_F(ProcessCSVFileTest, ComputesTheMeanFromADoubleSum) {
    // 0.1 + 0.2 + 0.3 is 0.6000000000000001 in doubles; the text rounds it to 15 digits.
    EXPECT_EQ(summarise("h;e;m\n1;A;0,1\n2;A;0,2\n3;A;0,3\n4;A;1E-400\n", smallTableOptions()),
              "Espece;m\r\n\"A (Minimum)\";0\r\n\"A (Maximum)\";0,3\r\n\"A (Moyenne)\";0,15\r\n");
}

} // namespace
} // namespace calvane
