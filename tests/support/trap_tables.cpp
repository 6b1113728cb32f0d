/*
 * Holds sample tables with the exact French warnings expected of them, and the steps that turn a
 * table into its warnings. trapTables pairs each table with the text for both front ends, empty
 * where none is expected. sentences runs its case through auditOf, and wordedWarnings then words
 * the resulting audit with the function it is given.
 */
#include "support/trap_tables.h"

#include "table/table_options.h"

#include <algorithm>

namespace calvane::testing {

namespace {

// "é" and "è" in Windows-1252: under code page 65001 both read as U+FFFD, and the two spellings
// become one species, whose mean is that of 1 and 100.
const std::string pics = "Id;Taxon;Lieu;Longueur\r\n"
                         "1;Pic \xE9peiche;A;1\r\n"
                         "2;Pic \xE8peiche;B;100\r\n";

// Two bird names that Windows-1252 writes alike, "?".
const std::string storks = "\xEF\xBB\xBFId;Taxon;Lieu;Longueur\r\n"
                           "1;\u9DB4;A;1\r\n"
                           "2;\u9E1B;B;2\r\n";
// Stops after the semicolon because the front ends differ only in the advice that follows, which
// each case appends. With a UTF-8 summary both names survive, so there only the window warns.
const std::string storksWarning =
    "Attention : 2 noms ne s'écrivent pas tels quels dans la page de code 1252 du résumé : "
    "« \u9DB4 » y devient « ? » et « \u9E1B » y devient « ? » ; des espèces différentes y "
    "portent donc le même nom ; ";

const std::string openQuoteWarning =
    "Attention : 1 ligne a un guillemet ouvert et jamais refermé (à la ligne 2, dans la cellule "
    "« plume 5\" usee » de la colonne 3) : le reste de la ligne a été lu comme une seule "
    "cellule, et les cellules suivantes sont perdues ; doublez le guillemet (\"\") s'il fait "
    "partie du texte.";

const std::string thousandsWarning =
    "Attention : la colonne « Longueur » a 3 cellules ignorées qui seraient des nombres sans "
    "séparateur de milliers, comme « 1 234,5 », « 1\u00A0234,5 » et « 1.234,5 » (la première à "
    "la ligne 2) ; enregistrez les nombres du fichier sans séparateur de milliers.";

} // namespace

// Under a decimal comma, 2.5 and 3.5 in Masse (g) and 1.5 in Bec have the other separator, while 7
// reads the same either way. Aile has only a text and an empty cell.
const std::string adviceTable = "h;e;Masse (g);Aile;Bec\n"
                                "1;Épicéa;2.5;x;1.5\n"
                                "2;A;3.5;;7\n";

std::vector<std::string> wordedWarnings(const RunAudit& audit, Wording wording) {
    std::vector<std::string> texts;
    for (const AuditWarning& warning : auditWarnings(audit))
        texts.push_back(wording(warning));
    return texts;
}

std::vector<std::string> SentenceFixture::sentences(Wording wording) const {
    // The decimal comma and the columns come from here; the case sets just the code page and the
    // summary's rows. A run that fails marks the test as failed inside auditOf.
    TableOptions options = smallTableOptions();
    options.codePage = GetParam().codePage;
    options.statistics = GetParam().statistics;
    return wordedWarnings(auditOf(GetParam().bytes, options), wording);
}

const std::vector<TrapTable>& trapTables() {
    // Built on the first call and shared after it. The entries copy the strings above, so that
    // call must come once those are initialised, not from another file's static initialiser.
    static const std::vector<TrapTable> tables = {
        {"MalformedUtf8MergesTwoSpecies", pics, CodePage::Utf8,
         "Attention : le fichier a été lu en UTF-8 (page de code 65001), mais 2 séquences "
         "d'octets n'y sont pas de l'UTF-8 (la première à la ligne 2), lues chacune comme "
         "« \uFFFD » : l'espèce « Pic \uFFFDpeiche » réunit ainsi des noms différents ; essayez "
         "-c 1252 ou enregistrez le fichier en UTF-8.",
         ""},
        {"Windows1252ReadAsWindows1252", pics, CodePage::Windows1252, "", ""},
        {"OpenQuoteSwallowsTheMeasures",
         "Id;Taxon;Remarque;Longueur;Largeur aile\r\n"
         "1;Pinus;plume 5\" usee;3;4\r\n"
         "2;Pinus;;5;6\r\n",
         CodePage::Windows1252, openQuoteWarning, openQuoteWarning},
        {"ClosedQuote",
         "Id;Taxon;Remarque;Longueur;Largeur aile\r\n"
         "1;Pinus;\"plume 5; usee\";3;4\r\n"
         "2;Pinus;;5;6\r\n",
         CodePage::Windows1252, "", ""},
        {"ThousandsSeparators",
         "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
         "1;Pinus;A;1 234,5;2\r\n"
         "2;Pinus;B;1\xA0"
         "234,5;3\r\n"
         "3;Pinus;C;1.234,5;4\r\n"
         "4;Pinus;D;12;5\r\n",
         CodePage::Windows1252, thousandsWarning, thousandsWarning},
        // Most of the column is not numbers: "1 234" is one more code.
        {"CodeWithASpaceAmongTextCodes",
         "Id;Taxon;Lieu;Code;Longueur\r\n"
         "1;Pinus;A;AB 12;2\r\n"
         "2;Pinus;B;1 234;3\r\n"
         "3;Pinus;C;XZ-9;4\r\n"
         "4;Pinus;D;7;5\r\n",
         CodePage::Windows1252, "", ""},
        {"NamesWindows1252Lacks", storks, CodePage::Windows1252,
         storksWarning + "essayez -c 65001.",
         storksWarning + "la fenêtre écrit toujours le résumé en Windows-1252 : renommez-les dans "
                         "le fichier, ou utilisez calvane-cli -c 65001 pour un résumé en UTF-8."},
        {"NamesInAUtf8Summary", storks, CodePage::Utf8, "",
         storksWarning + "la fenêtre écrit toujours le résumé en Windows-1252 : renommez-les dans "
                         "le fichier, ou utilisez calvane-cli -c 65001 pour un résumé en UTF-8."},
    };
    return tables;
}

} // namespace calvane::testing
