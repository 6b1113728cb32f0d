// The warnings as both windows show them, with the advice that fits a window.

#include "window/run/warning_advice.h"

#include "table/statistics/statistic.h"
#include "table/text/code_page.h"

#include "support/case_name.h"
#include "support/table_fixture.h"
#include "support/trap_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calvane {
namespace {

using testing::SentenceCase;
using testing::wordedWarnings;

class WindowWarningTest : public testing::TableFixture {};

// The sentences of the traps in their other forms (the trap tables of the window's tests show
// the usual ones): one warning each.
class WindowSentenceTest : public testing::SentenceFixture {};

// Comparing with a list of one sentence also fails when the table raises a second warning or none,
// so each case's table must contain a single trap.
TEST_P(WindowSentenceTest, SaysWhatWasFoundInFrench) {
    EXPECT_EQ(sentences(windowWarning), std::vector<std::string>{GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, WindowSentenceTest,
    ::testing::Values(
        SentenceCase{
            "one malformed sequence for the window", "h;e;m\n1;A;1\n2;B\xFF;2\n", CodePage::Utf8,
            "Attention : le fichier a été lu en UTF-8 (page de code 65001), mais 1 "
            "séquence d'octets n'y est pas de l'UTF-8 (à la ligne 3), lue comme « \uFFFD » ; "
            "enregistrez le fichier en \"CSV UTF-8\" dans le tableur, ou utilisez calvane-cli -c "
            "1252."},
        SentenceCase{
            "more lost names than shown, columns alike",
            "\xEF\xBB\xBFh;e;\u9DB4;\u9E1B;m;m\n1;\u9DB4;1;2;3;4\n2;\u9E1B\u9E1B;1;2;3;4\n",
            CodePage::Windows1252,
            "Attention : 4 noms ne s'écrivent pas tels quels dans la page de code 1252 du "
            "résumé : « \u9DB4 » y devient « ? », « \u9E1B\u9E1B » y devient « ?? », "
            "« \u9DB4 » y devient « ? » et 1 autre ; des colonnes différentes y portent "
            "donc le même nom ; la fenêtre écrit toujours le résumé en Windows-1252 : "
            "renommez-les dans le fichier, ou utilisez calvane-cli -c 65001 pour un résumé "
            "en UTF-8."},
        // As the window's detailed statistics ask for it.
        SentenceCase{"standard deviation of one species written INF",
                     "h;e;Masse (g)\n1;A;-1,7976931348623157E308\n2;B;1\n"
                     "3;A;1,7976931348623157E308\n",
                     CodePage::Windows1252,
                     "Attention : dans la colonne « Masse (g) », l'écart-type de l'espèce « A » "
                     "dépasse le plus grand nombre qu'un résumé peut écrire : il y est écrit INF ; "
                     "exprimez les nombres de la colonne dans une plus grande unité.",
                     allStatistics()}),
    testing::caseName<SentenceCase>);

// One table raises four warnings, and their order is part of the check: the file's encoding first,
// then Masse (g), Aile and Bec, so the two separator warnings are not grouped together. Those two
// also cover the plural and the singular wording, with 2 cells against 1. The garbled sample in
// the first follows from the bytes: é is C3 A9 in UTF-8, and Windows-1252 reads these as Ã and ©.
TEST_F(WindowWarningTest, AdvisesTheFileOrTheRegionalSettings) {
    EXPECT_EQ(wordedWarnings(auditOf(testing::adviceTable), windowWarning),
              (std::vector<std::string>{
                  "Attention : le fichier, sans marque d'ordre des octets, a été lu en "
                  "Windows-1252, mais ses octets sont de l'UTF-8 : les noms d'espèces et de "
                  "colonnes peuvent être déformés (« Ã© » pour « é ») ; enregistrez le fichier "
                  "en \"CSV UTF-8\" dans le tableur, ou utilisez calvane-cli -c 65001.",
                  "Attention : la colonne « Masse (g) » a 2 cellules ignorées qui seraient des "
                  "nombres avec le séparateur décimal « . » (la première à la ligne 2) ; changez "
                  "le séparateur décimal de vos réglages régionaux.",
                  "Attention : la colonne « Aile » ne contient aucun nombre ; son minimum, son "
                  "maximum et sa moyenne restent vides dans le résumé.",
                  "Attention : la colonne « Bec » a 1 cellule ignorée qui serait un nombre avec "
                  "le séparateur décimal « . » (à la ligne 2) ; changez le séparateur décimal de "
                  "vos réglages régionaux."}));
}

} // namespace
} // namespace calvane
