#include "support/table_fixture.h"

#include "table/species/run_audit.h"
#include "table/text/code_page.h"

#include <gtest/gtest.h>

namespace calvane {
namespace {

using namespace std::string_literals;
using testing::smallTableOptions;

// The system's best-fit table writes "Ł" as "L" and "ź" as "z" in Windows-1252; ICU's writes
// "?".
#ifdef _WIN32
constexpr bool bestFitCharacters = true;
#else
constexpr bool bestFitCharacters = false;
#endif

class RunAuditTest : public testing::TableFixture {
  protected:
    RunAudit audit(const std::string& bytes, TableOptions options = smallTableOptions()) {
        RunAudit read;
        const std::string summary = summarise(bytes, options, &read);
        EXPECT_FALSE(summary.starts_with("error: ")) << summary;
        return read;
    }
};

// The traps a run shows, as "kind column" words: species in column 2, measures from column 3.
struct TrapCase {
    std::string name;
    std::string bytes;
    char32_t decimalSeparator;
    CodePage codePage;
    std::string traps;
};

class TrapTest : public RunAuditTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrapTest, FindsTheTrapsOfTheTable) {
    TableOptions options = smallTableOptions();
    options.decimalSeparator = GetParam().decimalSeparator;
    options.codePage = GetParam().codePage;
    std::string traps;
    for (const AuditWarning& warning :
         auditWarnings(audit(GetParam().bytes, options), WarningAdvice::CommandLine)) {
        const char* kinds[] = {"decimal", "encoding",  "empty", "malformed",
                               "quote",   "thousands", "lost"};
        if (!traps.empty())
            traps += ' ';
        traps += kinds[static_cast<int>(warning.kind)];
        if (warning.column) {
            traps += ' ';
            traps += std::to_string(*warning.column);
        }
    }
    EXPECT_EQ(traps, GetParam().traps);
}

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

// The sentences of the traps in their other forms (the trap tables of calvane-cli's and the
// window's tests show the usual ones): one warning each, species in column 2, measures from 3.
struct MessageCase {
    std::string name;
    std::string bytes;
    CodePage codePage;
    WarningAdvice advice;
    std::string message;
};

class MessageTest : public RunAuditTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageTest, SaysWhatWasFoundInFrench) {
    TableOptions options = smallTableOptions();
    options.codePage = GetParam().codePage;
    const std::vector<AuditWarning> warnings =
        auditWarnings(audit(GetParam().bytes, options), GetParam().advice);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, MessageTest,
    ::testing::Values(
        MessageCase{
            "one malformed sequence for the window", "h;e;m\n1;A;1\n2;B\xFF;2\n", CodePage::Utf8,
            WarningAdvice::Window,
            "Attention : le fichier a été lu en UTF-8 (page de code 65001), mais 1 "
            "séquence d'octets n'y est pas de l'UTF-8 (à la ligne 3), lue comme « \uFFFD » ; "
            "enregistrez le fichier en UTF-8 avec une marque d'ordre des octets."},
        // A cut sequence is one, however many of its bytes there are; "\xC3" and "\xC3\xA9"
        // stay apart from "\xE9", and a real U+FFFD joins them.
        MessageCase{
            "four species merged",
            "h;e;m\n"
            "1;a\xE9;1\n2;a\xE8;2\n"
            "3;b\xE2\x82;3\n4;b\xE9;4\n"
            "5;c\xFF;5\n6;c\uFFFD;6\n"
            "7;d\xC0;7\n8;D\xC1;8\n"
            "9;e\xE9;9\n10;E\xE9;10\n",
            CodePage::Utf8, WarningAdvice::CommandLine,
            "Attention : le fichier a été lu en UTF-8 (page de code 65001), mais 9 "
            "séquences d'octets n'y sont pas de l'UTF-8 (la première à la ligne 2), lues "
            "chacune comme « \uFFFD » : les espèces « a\uFFFD », « b\uFFFD », « c\uFFFD » et 1 "
            "autre réunissent ainsi des noms différents ; essayez -c 1252 ou enregistrez "
            "le fichier en UTF-8."},
        MessageCase{"open quotes on two lines",
                    "h;e;m;n\n1;A;1;2\n2;A;\t\"x\x01z;y;2\n"
                    "3;A;1;2\n4;A;\"z;3\n",
                    CodePage::Windows1252, WarningAdvice::CommandLine,
                    "Attention : 2 lignes ont un guillemet ouvert et jamais refermé (la première à "
                    "la ligne 3, dans la cellule « \"x\\x01z » de la colonne 3) : le reste de "
                    "chacune a été lu comme une seule cellule, et les cellules suivantes sont "
                    "perdues ; doublez le guillemet (\"\") s'il fait partie du texte."},
        MessageCase{
            "one grouped number", "h;e;Masse\tg\n1;A;1 234\n2;A;5\n", CodePage::Windows1252,
            WarningAdvice::CommandLine,
            "Attention : la colonne « Masse\\tg » a 1 cellule ignorée qui serait un "
            "nombre sans séparateur de milliers, « 1 234 » (à la ligne 2) ; enregistrez les "
            "nombres du fichier sans séparateur de milliers."},
        MessageCase{"one lost name", "\xEF\xBB\xBFh;e;m\n1;\u0141\u00F3d\u017A;1\n",
                    CodePage::Windows1252, WarningAdvice::CommandLine,
                    bestFitCharacters
                        ? "Attention : 1 nom ne s'écrit pas tel quel dans la page de code 1252 du "
                          "résumé : « \u0141\u00F3d\u017A » y devient « L\u00F3dz » ; essayez -c "
                          "65001."
                        : "Attention : 1 nom ne s'écrit pas tel quel dans la page de code 1252 du "
                          "résumé : « \u0141\u00F3d\u017A » y devient « ?\u00F3d? » ; essayez -c "
                          "65001."},
        MessageCase{"more lost names than shown, columns alike",
                    "\xEF\xBB\xBFh;e;\u9DB4;\u9E1B;m;m\n1;\u9DB4;1;2;3;4\n2;\u9E1B\u9E1B;1;2;3;4\n",
                    CodePage::Windows1252, WarningAdvice::Window,
                    "Attention : 4 noms ne s'écrivent pas tels quels dans la page de code 1252 du "
                    "résumé : « \u9DB4 » y devient « ? », « \u9E1B\u9E1B » y devient « ?? », "
                    "« \u9DB4 » y devient « ? » et 1 autre ; des colonnes différentes y portent "
                    "donc le même nom ; la fenêtre écrit toujours le résumé en Windows-1252 : "
                    "renommez-les dans le fichier, ou utilisez calvane-cli -c 65001 pour un résumé "
                    "en UTF-8."},
        MessageCase{"species and columns alike",
                    "\xEF\xBB\xBFh;e;\u9DB4;\u9E1B\n1;\u9DB4;1;2\n2;?;1;2\n", CodePage::Windows1252,
                    WarningAdvice::CommandLine,
                    "Attention : 3 noms ne s'écrivent pas tels quels dans la page de code 1252 du "
                    "résumé : « \u9DB4 » y devient « ? », « \u9DB4 » y devient « ? » et « \u9E1B » "
                    "y devient « ? » ; des espèces différentes, et des colonnes différentes, y "
                    "portent donc le même nom ; essayez -c 65001."}),
    testing::caseName<MessageCase>);

// Names read from Windows-1252 text are not looked at for lost characters, since none of its
// bytes can be lost on the way back.
TEST(WindowsCodePageTest, WritesEveryByteBackAsItself) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        EXPECT_EQ(encodeToCodePage(decodeFromCodePage(text, CodePage::Windows1252),
                                   CodePage::Windows1252),
                  text)
            << "byte " << byte;
    }
}

TEST_F(RunAuditTest, CountsEveryCellOfEveryMeasure) {
    const std::string longText(70, 'z');
    const RunAudit read = audit("h;e;Masse (g);n\r\n"
                                "1;A;NA;1\r\n"
                                "2;B;3,5;\r\n"
                                "3;A;\"?\";\"2\"\r\n"
                                "4;A;NA;x\r\n"
                                "5;C\r\n"
                                "6;A;" +
                                longText + ";\r\n" + "7;A;w;4\r\n" + "8;A;1.5;5\r\n");
    EXPECT_EQ(read.lines, 8u);
    EXPECT_EQ(read.species, 3u);
    EXPECT_EQ(read.mark, ByteOrderMark::None);
    EXPECT_EQ(read.codePage, CodePage::Windows1252);
    EXPECT_FALSE(read.utf8InCodePage);
    ASSERT_EQ(read.columns.size(), 2u);
    const ColumnAudit& mass = read.columns[0];
    EXPECT_EQ(mass.name, "Masse (g)");
    EXPECT_EQ(mass.numbers, 1u);
    EXPECT_EQ(mass.empty, 1u); // line 5 is short
    EXPECT_EQ(mass.others.count, 6u);
    EXPECT_EQ(mass.others.firstLine, 2u);
    // Three distinct texts at most, the long one cut short.
    EXPECT_EQ(mass.others.examples,
              (std::vector<std::string>{"NA", "?", std::string(60, 'z') + "…"}));
    EXPECT_EQ(mass.others.decimalLike, 1u);
    EXPECT_EQ(mass.others.firstDecimalLikeLine, 9u);
    const ColumnAudit& n = read.columns[1];
    EXPECT_EQ(n.numbers, 4u);
    EXPECT_EQ(n.empty, 3u);
    EXPECT_EQ(n.others.count, 1u);
    EXPECT_EQ(n.others.firstLine, 5u);
    EXPECT_EQ(n.others.examples, std::vector<std::string>{"x"});
    EXPECT_EQ(n.others.decimalLike, 0u);
    EXPECT_EQ(n.others.firstDecimalLikeLine, 0u);
}

TEST_F(RunAuditTest, TellsHowTheTextWasRead) {
    TableOptions options = smallTableOptions();
    EXPECT_EQ(audit("\xEF\xBB\xBFh;e;m\n1;A;1\n").mark, ByteOrderMark::Utf8);
    EXPECT_EQ(audit("\xFF\xFEh\0;\0e\0"s).mark, ByteOrderMark::Utf16LittleEndian);
    EXPECT_EQ(audit("\xFE\xFF\0h\0;\0e"s).mark, ByteOrderMark::Utf16BigEndian);
    options.codePage = CodePage::Utf8;
    const RunAudit utf8 = audit("h;e;m\n1;A;1\n", options);
    EXPECT_EQ(utf8.mark, ByteOrderMark::None);
    EXPECT_EQ(utf8.codePage, CodePage::Utf8);
    // Names are in UTF-8 whatever the text's encoding.
    EXPECT_EQ(audit("h;e;\xC9t\xE9\n1;A;\xE9\n").columns[0].others.examples,
              std::vector<std::string>{"é"});
}

TEST_F(RunAuditTest, LeavesTheAuditAloneWhenTheRunFails) {
    RunAudit read;
    read.lines = 42;
    EXPECT_EQ(summarise("h;e;m\n1;A;1\n2\n", smallTableOptions(), &read),
              "error: Index de liste hors limites (1)");
    EXPECT_EQ(read.lines, 42u);
}

TEST_F(RunAuditTest, WarnsInFrenchWithAdviceForWhereTheRunCameFrom) {
    const RunAudit read = audit("h;e;Masse (g);Aile;Bec\n"
                                "1;Épicéa;2.5;x;1.5\n"
                                "2;A;3.5;;7\n");
    const auto messages = [&](WarningAdvice advice) {
        std::vector<std::string> texts;
        for (const AuditWarning& warning : auditWarnings(read, advice))
            texts.push_back(warning.message);
        return texts;
    };
    EXPECT_EQ(messages(WarningAdvice::CommandLine),
              (std::vector<std::string>{
                  "Attention : le fichier, sans marque d'ordre des octets, a été lu en "
                  "Windows-1252, mais ses octets sont de l'UTF-8 : les noms d'espèces et de "
                  "colonnes peuvent être déformés (« Ã© » pour « é ») ; essayez -c 65001 ou "
                  "enregistrez le fichier en UTF-8 avec une marque d'ordre des octets.",
                  "Attention : la colonne « Masse (g) » a 2 cellules ignorées qui seraient des "
                  "nombres avec le séparateur décimal « . » (la première à la ligne 2) ; essayez "
                  "-d . ou changez le séparateur décimal de vos réglages régionaux.",
                  "Attention : la colonne « Aile » ne contient aucun nombre ; son minimum, son "
                  "maximum et sa moyenne restent vides dans le résumé.",
                  "Attention : la colonne « Bec » a 1 cellule ignorée qui serait un nombre avec "
                  "le séparateur décimal « . » (à la ligne 2) ; essayez -d . ou changez le "
                  "séparateur décimal de vos réglages régionaux."}));
    EXPECT_EQ(messages(WarningAdvice::Window),
              (std::vector<std::string>{
                  "Attention : le fichier, sans marque d'ordre des octets, a été lu en "
                  "Windows-1252, mais ses octets sont de l'UTF-8 : les noms d'espèces et de "
                  "colonnes peuvent être déformés (« Ã© » pour « é ») ; enregistrez le fichier "
                  "en UTF-8 avec une marque d'ordre des octets.",
                  "Attention : la colonne « Masse (g) » a 2 cellules ignorées qui seraient des "
                  "nombres avec le séparateur décimal « . » (la première à la ligne 2) ; changez "
                  "le séparateur décimal de vos réglages régionaux.",
                  "Attention : la colonne « Aile » ne contient aucun nombre ; son minimum, son "
                  "maximum et sa moyenne restent vides dans le résumé.",
                  "Attention : la colonne « Bec » a 1 cellule ignorée qui serait un nombre avec "
                  "le séparateur décimal « . » (à la ligne 2) ; changez le séparateur décimal de "
                  "vos réglages régionaux."}));
}

TEST_F(RunAuditTest, ShowsColumnNamesOnOneReadableLine) {
    // Names from the data could move the terminal's cursor or break the warning's line.
    RunAudit read;
    read.lines = 1;
    ColumnAudit& decimal = read.columns.emplace_back();
    decimal.name = "a\x1B[2K\x1B[1A\nb";
    decimal.others.add(2, OtherCells::Looks::DecimalLike);
    ColumnAudit& empty = read.columns.emplace_back();
    empty.name = "c\rd\u0085\t";
    std::vector<std::string> messages;
    for (const AuditWarning& warning : auditWarnings(read, WarningAdvice::CommandLine))
        messages.push_back(warning.message);
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Attention : la colonne « a\\x1B[2K\\x1B[1A\\nb » a 1 cellule ignorée qui "
                  "serait un nombre avec le séparateur décimal « . » (à la ligne 2) ; essayez -d "
                  ". ou changez le séparateur décimal de vos réglages régionaux.",
                  "Attention : la colonne « c\\rd\\u0085\\t » ne contient aucun nombre ; son "
                  "minimum, son maximum et sa moyenne restent vides dans le résumé."}));
}

} // namespace
} // namespace calvane
