/*
 * Compares the French warnings worded by commandLineWarning, character for character, with the
 * sentences expected of them. The parameterised cases each hold a small table that sets off
 * exactly one warning. The two other tests compare a whole ordered list, one from the audit of a
 * shared table and one from an audit filled in by hand. The texts carry counts, line numbers and
 * option names, so a change to the audit can fail here as well as a change to the wording.
 */
#include "cli/warning_advice.h"

#include "table/parse/skipped_cells.h"
#include "table/statistics/statistic.h"
#include "table/text/code_page.h"

#include "support/case_name.h"
#include "support/table_fixture.h"
#include "support/trap_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace calvane {
namespace {

using testing::SentenceCase;
using testing::wordedWarnings;

// The system's best-fit table writes "Ł" as "L" and "ź" as "z" in Windows-1252; ICU's writes
// "?".
#ifdef _WIN32
constexpr bool bestFitCharacters = true;
#else
// Chooses the expected sentence of the case with one lost name: "Łódź" becomes "Lódz" with best
// fit and "?ód?" without. The "ó" exists in Windows-1252 and stays in both.
constexpr bool bestFitCharacters = false;
#endif

class CommandLineWarningTest : public testing::TableFixture {};

// The sentences of the traps in their other forms (the trap tables of calvane-cli's tests show
// the usual ones): one warning each.
class CommandLineSentenceTest : public testing::SentenceFixture {};

TEST_P(CommandLineSentenceTest, SaysWhatWasFoundInFrench) {
    // Comparing with a list of one also asserts that the table gives no second warning.
    EXPECT_EQ(sentences(commandLineWarning), std::vector<std::string>{GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, CommandLineSentenceTest,
    ::testing::Values(
        // A cut sequence is one, however many of its bytes there are; "\xC3" and "\xC3\xA9"
        // stay apart from "\xE9", and a real U+FFFD joins them.
        SentenceCase{
            "four species merged",
            "h;e;m\n"
            "1;a\xE9;1\n2;a\xE8;2\n"
            "3;b\xE2\x82;3\n4;b\xE9;4\n"
            "5;c\xFF;5\n6;c\uFFFD;6\n"
            "7;d\xC0;7\n8;D\xC1;8\n"
            "9;e\xE9;9\n10;E\xE9;10\n",
            CodePage::Utf8,
            "Attention : le fichier a été lu en UTF-8 (page de code 65001), mais 9 "
            "séquences d'octets n'y sont pas de l'UTF-8 (la première à la ligne 2), lues "
            "chacune comme « \uFFFD » : les espèces « a\uFFFD », « b\uFFFD », « c\uFFFD » et 1 "
            "autre réunissent ainsi des noms différents ; essayez -c 1252 ou enregistrez "
            "le fichier en UTF-8."},
        SentenceCase{
            "open quotes on two lines",
            "h;e;m;n\n1;A;1;2\n2;A;\t\"x\x01z;y;2\n"
            "3;A;1;2\n4;A;\"z;3\n",
            CodePage::Windows1252,
            "Attention : 2 lignes ont un guillemet ouvert et jamais refermé (la première à "
            "la ligne 3, dans la cellule « \"x\\x01z » de la colonne 3) : le reste de "
            "chacune a été lu comme une seule cellule, et les cellules suivantes sont "
            "perdues ; doublez le guillemet (\"\") s'il fait partie du texte."},
        SentenceCase{
            "one grouped number", "h;e;Masse\tg\n1;A;1 234\n2;A;5\n", CodePage::Windows1252,
            "Attention : la colonne « Masse\\tg » a 1 cellule ignorée qui serait un "
            "nombre sans séparateur de milliers, « 1 234 » (à la ligne 2) ; enregistrez les "
            "nombres du fichier sans séparateur de milliers."},
        SentenceCase{"one lost name", "\xEF\xBB\xBFh;e;m\n1;\u0141\u00F3d\u017A;1\n",
                     CodePage::Windows1252,
                     bestFitCharacters
                         ? "Attention : 1 nom ne s'écrit pas tel quel dans la page de code 1252 du "
                           "résumé : « \u0141\u00F3d\u017A » y devient « L\u00F3dz » ; essayez -c "
                           "65001."
                         : "Attention : 1 nom ne s'écrit pas tel quel dans la page de code 1252 du "
                           "résumé : « \u0141\u00F3d\u017A » y devient « ?\u00F3d? » ; essayez -c "
                           "65001."},
        SentenceCase{
            "species and columns alike", "\xEF\xBB\xBFh;e;\u9DB4;\u9E1B\n1;\u9DB4;1;2\n2;?;1;2\n",
            CodePage::Windows1252,
            "Attention : 3 noms ne s'écrivent pas tels quels dans la page de code 1252 du "
            "résumé : « \u9DB4 » y devient « ? », « \u9DB4 » y devient « ? » et « \u9E1B » "
            "y devient « ? » ; des espèces différentes, et des colonnes différentes, y "
            "portent donc le même nom ; essayez -c 65001."},
        SentenceCase{"standard deviations of five species written INF",
                     "h;e;Masse\n1;A;-1E308\n2;B;-1E308\n3;C;-1E308\n4;D;-1E308\n"
                     "5;E;-1E308\n6;E;1,7E308\n7;D;1,7E308\n8;C;1,7E308\n9;B;1,7E308\n"
                     "10;A;1,7E308\n",
                     CodePage::Windows1252,
                     "Attention : dans la colonne « Masse », l'écart-type de 5 espèces (« A », "
                     "« B », « C » et 2 autres) dépasse le plus grand nombre qu'un résumé peut "
                     "écrire : il y est écrit INF ; exprimez les nombres de la colonne dans une "
                     "plus grande unité.",
                     {Statistic::StandardDeviation}}),
    testing::caseName<SentenceCase>);

// The order is part of the check: the warning on the whole file comes first, then those on the
// columns. The decimal sentences cover both grammatical numbers: two cells give the plural with
// "la première à la ligne 2", one cell the singular with "à la ligne 2".
TEST_F(CommandLineWarningTest, AdvisesTheOptionsThatMayHelp) {
    EXPECT_EQ(wordedWarnings(auditOf(testing::adviceTable), commandLineWarning),
              (std::vector<std::string>{
                  "Attention : le fichier, sans marque d'ordre des octets, a été lu en "
                  "Windows-1252, mais ses octets sont de l'UTF-8 : les noms d'espèces et de "
                  "colonnes peuvent être déformés (« Ã© » pour « é ») ; enregistrez le fichier "
                  "en \"CSV UTF-8\" dans le tableur, ou utilisez -c 65001.",
                  "Attention : la colonne « Masse (g) » a 2 cellules ignorées qui seraient des "
                  "nombres avec le séparateur décimal « . » (la première à la ligne 2) ; essayez "
                  "-d . ou changez le séparateur décimal de vos réglages régionaux.",
                  "Attention : la colonne « Aile » ne contient aucun nombre ; son minimum, son "
                  "maximum et sa moyenne restent vides dans le résumé.",
                  "Attention : la colonne « Bec » a 1 cellule ignorée qui serait un nombre avec "
                  "le séparateur décimal « . » (à la ligne 2) ; essayez -d . ou changez le "
                  "séparateur décimal de vos réglages régionaux."}));
}

TEST_F(CommandLineWarningTest, ShowsColumnNamesOnOneReadableLine) {
    // Names from the data could move the terminal's cursor or break the warning's line.
    RunAudit read;
    read.lines = 1;
    // Finish with this reference before the next emplace_back: if the container reallocates, it no
    // longer refers to the column.
    ColumnAudit& decimal = read.columns.emplace_back();
    // To a terminal these sequences erase the line and move the cursor up; the expected text shows
    // each escape byte as a visible \x1B.
    decimal.name = "a\x1B[2K\x1B[1A\nb";
    // The 2 is the line that the sentence names. This column has no number either, yet the
    // expected list gives it the decimal warning alone.
    decimal.others.add(2, OtherCells::Looks::DecimalLike);
    ColumnAudit& empty = read.columns.emplace_back();
    empty.name = "c\rd\u0085\t";
    EXPECT_EQ(wordedWarnings(read, commandLineWarning),
              (std::vector<std::string>{
                  "Attention : la colonne « a\\x1B[2K\\x1B[1A\\nb » a 1 cellule ignorée qui "
                  "serait un nombre avec le séparateur décimal « . » (à la ligne 2) ; essayez -d "
                  ". ou changez le séparateur décimal de vos réglages régionaux.",
                  "Attention : la colonne « c\\rd\\u0085\\t » ne contient aucun nombre ; son "
                  "minimum, son maximum et sa moyenne restent vides dans le résumé."}));
}

} // namespace
} // namespace calvane
