/*
 * Turns what a finished run recorded in a RunAudit into French warnings for the user. Small
 * helpers quote names, join lists and choose singular or plural; each finding function builds one
 * sentence from them without testing whether it is warranted. auditWarnings makes those tests,
 * fixes the order and pairs each sentence with its kind, and warningMessage later adds the front
 * end's advice and the full stop. localeDecimalSeparator stands apart: it builds its single
 * warning from a locale's separator, with no audit. InfiniteDeviations::add works earlier, while
 * an audit is being filled.
 */
#include "table/run_audit.h"

#include "table/core/table_error.h"
#include "table/core/utf.h"
#include "table/parse/decimal_separator.h"

#include <algorithm>
#include <utility>

namespace calvane {

namespace {

// A text of the table inside a sentence, on one line and readable, between French quotes.
std::string quoted(std::string_view utf8Text) {
    // These marks are plain literals joined to UTF-8 text, so the source must be compiled with
    // UTF-8 as its execution character set, or a message would mix two encodings.
    return "« " + shownText(utf8Text) + " »";
}

// "a", "a et b", "a, b et c".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    // The test for the first item comes before the one for the last, so a single item gets no " et
    // " in front of it. An empty list gives an empty text, which a caller has to handle itself.
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " et " : ", ") + items[i];
    return text;
}

// What a list of a few leaves out: "2 autres", "1 autre".
std::string othersText(std::uint64_t count) {
    // Callers pass the total minus the names already listed, and only when the total is larger, so
    // the unsigned subtraction cannot wrap and the count is at least 1.
    return std::to_string(count) + (count == 1 ? " autre" : " autres");
}

// "la première à la ligne 3" for several, "à la ligne 3" for one.
std::string firstLineText(std::uint64_t count, std::uint64_t line) {
    return (count == 1 ? "à la ligne " : "la première à la ligne ") + std::to_string(line);
}

// "3 cellules ignorées qui seraient des nombres", "1 cellule ignorée qui serait un nombre".
std::string decimalFinding(const ColumnAudit& column, char32_t other) {
    // The other separator comes as a parameter because the audit holds one for the whole run, not
    // one per column.
    const std::uint64_t cells = column.others.decimalLike;
    return "Attention : la colonne « " + shownText(column.name) + " » a " + std::to_string(cells) +
           (cells == 1 ? " cellule ignorée qui serait un nombre"
                       : " cellules ignorées qui seraient des nombres") +
           " avec le séparateur décimal « " + utf8Character(other) + " » (" +
           firstLineText(cells, column.others.firstDecimalLikeLine) + ")";
}

std::string utf16Finding() {
    return "Attention : le fichier semble écrit en UTF-16 sans marque d'ordre des octets (un "
           "octet sur deux est nul), et sa lecture s'est arrêtée au premier octet nul ; "
           "enregistrez-le en \"CSV UTF-8\" dans le tableur, ou en UTF-16 avec une marque "
           "d'ordre des octets";
}

std::string foreignSeparatorFinding(const ForeignSeparator& foreign) {
    // Anything but a comma is worded as tabs, so a third kind of foreign separator would need its
    // own wording here. The character itself is shown for the comma only, since a tab would show
    // as a blank.
    const std::string separators = foreign.separator == ',' ? "des virgules" : "des tabulations";
    return "Attention : ce fichier semble séparé par " + separators +
           (foreign.separator == ',' ? " (« , »)" : "") +
           ", pas par des points-virgules : son en-tête a " + std::to_string(foreign.fields) +
           " champs séparés par " + separators +
           " ; enregistrez-le au format « CSV (point-virgule) » dans le tableur";
}

std::string firstMeasureFinding(const RunAudit& audit) {
    // Reads correctly only when the first measure column is past the header, which auditWarnings
    // checks before the call. With a header of 4 columns and a first measure column of 5, it says
    // that the table has 4 columns and that column 5 does not exist.
    return "Attention : le tableau a " + std::to_string(audit.headerColumns) +
           (audit.headerColumns == 1 ? " colonne" : " colonnes") +
           " ; la première colonne des mesures (" + std::to_string(audit.firstMeasureColumn) +
           ") n'existe pas";
}

std::string specieslessFinding(const SpecieslessLines& lines) {
    const bool one = lines.lines == 1;
    return "Attention : " + std::to_string(lines.lines) +
           (one ? " ligne n'a pas d'espèce (ligne "
                : " lignes n'ont pas d'espèce (première : ligne ") +
           std::to_string(lines.firstLine) + ")";
}

std::string numericSpeciesFinding(const RunAudit& audit) {
    std::string column = std::to_string(audit.speciesColumn);
    // The name follows the number when there is one, as in "2, « Masse »"; a header too short to
    // name the column leaves the number alone, without a stray comma or empty quotes.
    if (!audit.speciesColumnName.empty())
        column += ", " + quoted(audit.speciesColumnName);
    return "Attention : la colonne de l'espèce (" + column + ") ne contient que des nombres";
}

// A grouping column as a sentence names it: "la colonne 3 « Site »", "la colonne 9".
std::string groupingColumnText(const GroupingColumnAudit& column) {
    const std::string number = "la colonne " + std::to_string(column.column);
    return column.name.empty() ? number : number + " " + quoted(column.name);
}

std::string emptyGroupValuesFinding(const GroupingColumnAudit& column) {
    const SpecieslessLines& lines = column.emptyLines;
    const bool one = lines.lines == 1;
    return "Attention : " + std::to_string(lines.lines) +
           (one ? " ligne n'a pas de valeur dans " : " lignes n'ont pas de valeur dans ") +
           groupingColumnText(column) + (one ? " (ligne " : " (première : ligne ") +
           std::to_string(lines.firstLine) + ")";
}

std::string measuresGroupFinding(const GroupingColumnAudit& column) {
    return "Attention : " + groupingColumnText(column) +
           ", qui fait partie des groupes, ne contient que des nombres, dont des nombres "
           "décimaux";
}

std::string encodingFinding() {
    // The sample shows what the user will see: é is the two bytes C3 A9 in UTF-8, and Windows-1252
    // reads them as the two characters Ã and ©.
    return "Attention : le fichier, sans marque d'ordre des octets, a été lu en Windows-1252, "
           "mais ses octets sont de l'UTF-8 : les noms d'espèces et de colonnes peuvent être "
           "déformés (« Ã© » pour « é »)";
}

// "2 séquences d'octets n'y sont pas de l'UTF-8", and the species that became one through them.
std::string malformedUtf8Finding(const RunAudit& audit) {
    const MalformedUtf8& malformed = audit.malformedUtf8;
    const bool one = malformed.sequences == 1;
    std::string finding =
        "Attention : le fichier a été lu en UTF-8 (page de code 65001), mais " +
        std::to_string(malformed.sequences) +
        (one ? " séquence d'octets n'y est pas" : " séquences d'octets n'y sont pas") +
        " de l'UTF-8 (" + firstLineText(malformed.sequences, malformed.firstLine) +
        (one ? "), lue comme « \uFFFD »" : "), lues chacune comme « \uFFFD »");
    // Malformed sequences do not always merge species, so this clause is added only when some
    // were. It continues the same sentence after a colon, and the final full stop is still left to
    // warningMessage.
    if (audit.mergedSpeciesCount > 0) {
        std::vector<std::string> names;
        for (const std::string& name : audit.mergedSpecies)
            names.push_back(quoted(name));
        // mergedSpecies holds only the first few names while mergedSpeciesCount counts them all.
        // With 5 merged species and 3 names kept, the list ends with "et 2 autres". The difference
        // is taken before the push, so the added item does not count itself.
        if (audit.mergedSpeciesCount > names.size())
            names.push_back(othersText(audit.mergedSpeciesCount - names.size()));
        finding += audit.mergedSpeciesCount == 1
                       ? " : l'espèce " + listed(names) + " réunit"
                       : " : les espèces " + listed(names) + " réunissent";
        finding += " ainsi des noms différents";
    }
    return finding;
}

std::string openQuoteFinding(const OpenQuotes& quotes) {
    // The total covers every such line, but the sentence locates only one: the first, with its
    // cell and its column, so that the user has a place to start looking.
    const bool one = quotes.lines == 1;
    return "Attention : " + std::to_string(quotes.lines) + (one ? " ligne a" : " lignes ont") +
           " un guillemet ouvert et jamais refermé (" +
           firstLineText(quotes.lines, quotes.firstLine) + ", dans la cellule " +
           quoted(quotes.cell) + " de la colonne " + std::to_string(quotes.column) +
           ") : le reste de " + (one ? "la ligne" : "chacune") +
           " a été lu comme une seule cellule, et les cellules suivantes sont perdues ; doublez "
           "le guillemet (\"\") s'il fait partie du texte";
}

std::string thousandsFinding(const ColumnAudit& column) {
    const OtherCells& others = column.others;
    const bool one = others.grouped == 1;
    std::vector<std::string> examples;
    for (const std::string& example : others.groupedExamples)
        examples.push_back(quoted(example));
    // The examples are introduced by "comme" in the plural, so they read as samples and need no
    // "autres" at the end. In the singular the one example simply stands in apposition to the
    // cell.
    return "Attention : la colonne " + quoted(column.name) + " a " +
           std::to_string(others.grouped) +
           (one ? " cellule ignorée qui serait un nombre sans séparateur de milliers, "
                : " cellules ignorées qui seraient des nombres sans séparateur de milliers, "
                  "comme ") +
           listed(examples) + " (" + firstLineText(others.grouped, others.firstGroupedLine) +
           ") ; enregistrez les nombres du fichier sans séparateur de milliers";
}

std::string lostCharactersFinding(const LostCharacters& lost) {
    const bool one = lost.names == 1;
    std::vector<std::string> names;
    // Each example pairs the name with its written form, so the user can judge whether the loss
    // matters.
    for (const LostCharacters::Name& name : lost.examples)
        names.push_back(quoted(name.name) + " y devient " + quoted(name.written));
    if (lost.names > names.size())
        names.push_back(othersText(lost.names - names.size()));
    std::string finding =
        "Attention : " + std::to_string(lost.names) +
        (one ? " nom ne s'écrit pas tel quel" : " noms ne s'écrivent pas tels quels") +
        " dans la page de code 1252 du résumé : " + listed(names);
    // Losing characters can make two different names identical in the written summary, which is
    // worse than a misspelling because the rows or columns can no longer be told apart. Species
    // and columns are flagged separately, and the wording covers either one or both.
    if (lost.sharedSpeciesName || lost.sharedColumnName)
        finding += std::string(" ; des ") +
                   (lost.sharedSpeciesName && lost.sharedColumnName
                        ? "espèces différentes, et des colonnes différentes,"
                    : lost.sharedSpeciesName ? "espèces différentes"
                                             : "colonnes différentes") +
                   " y portent donc le même nom";
    return finding;
}

// "l'écart-type de l'espèce « A »", "l'écart-type de 4 espèces (« A », « B », « C » et 1 autre)".
std::string infiniteDeviationFinding(const ColumnAudit& column) {
    const InfiniteDeviations& infinite = column.infiniteDeviations;
    std::vector<std::string> names;
    for (const std::string& name : infinite.examples)
        names.push_back(quoted(name));
    // The examples stop at InfiniteDeviations::maxExamples while species goes on counting, so the
    // rest is given as a number. When there is a single species the list is just its name, and the
    // count is left out of the sentence.
    if (infinite.species > names.size())
        names.push_back(othersText(infinite.species - names.size()));
    return "Attention : dans la colonne " + quoted(column.name) + ", l'écart-type de " +
           (infinite.species == 1
                ? "l'espèce " + listed(names)
                : std::to_string(infinite.species) + " espèces (" + listed(names) + ")") +
           " dépasse le plus grand nombre qu'un résumé peut écrire : il y est écrit INF ; "
           "exprimez les nombres de la colonne dans une plus grande unité";
}

// Grouped cells are taken for numbers only where numbers are what the column mostly holds.
bool mostlyGroupedNumbers(const ColumnAudit& column) {
    const OtherCells& others = column.others;
    // others.count includes the grouped cells, so they are taken out of the right side and added
    // to the left; empty cells are on neither side. With 3 numbers and 6 other cells of which 2
    // are grouped, 5 > 4 holds; with 7 others, 5 > 5 does not, as a tie is not enough. The first
    // test keeps a column without grouped cells from passing on its numbers alone.
    return others.grouped > 0 && column.numbers + others.grouped > others.count - others.grouped;
}

// A statistic of a column as a sentence names it.
std::string statisticOfColumn(Statistic statistic) {
    // There is no default case, so a compiler that checks switches over enumerations can report a
    // kind added without its phrase. Each phrase carries its own possessive or article, because it
    // is placed in a list as it stands.
    switch (statistic.kind()) {
    case Statistic::Minimum:
        return "son minimum";
    case Statistic::Maximum:
        return "son maximum";
    case Statistic::Mean:
        return "sa moyenne";
    case Statistic::Count:
        return "son effectif";
    case Statistic::StandardDeviation:
        return "son écart-type";
    case Statistic::Median:
        return "sa médiane";
    case Statistic::FirstQuartile:
        return "son premier quartile";
    case Statistic::ThirdQuartile:
        return "son troisième quartile";
    case Statistic::StandardError:
        return "son erreur type";
    case Statistic::CoefficientOfVariation:
        return "son coefficient de variation";
    case Statistic::ConfidenceLow:
        return "le bas de son intervalle de confiance";
    case Statistic::ConfidenceHigh:
        return "le haut de son intervalle de confiance";
    case Statistic::InterquartileRange:
        return "son écart interquartile";
    case Statistic::Range:
        return "son étendue";
    case Statistic::Sum:
        return "sa somme";
    case Statistic::PopulationStandardDeviation:
        return "son écart-type de la population";
    case Statistic::Percentile:
        // The percentage is part of the phrase, so two different percentiles stay two different
        // items when emptyColumnFinding removes repeats.
        return "son centile " + std::to_string(statistic.percent());
    }
    return {};
}

// What the summary shows of a column without numbers: every statistic asked for is empty, but
// the count, which is 0.
std::string emptyColumnFinding(const ColumnAudit& column,
                               const std::vector<Statistic>& statistics) {
    std::vector<std::string> empty;
    bool counted = false;
    for (Statistic statistic : statistics) {
        // The count is set aside because it has a value, 0, even without numbers, and so cannot
        // join the list of statistics left empty.
        if (statistic == Statistic::Count) {
            counted = true;
            continue;
        }
        std::string named = statisticOfColumn(statistic);
        // A statistic asked for twice is named once, at its first place in the order asked for.
        // The comparison is on the wording, and the text is moved only after the search has used
        // it.
        if (std::find(empty.begin(), empty.end(), named) == empty.end())
            empty.push_back(std::move(named));
    }
    std::string finding =
        "Attention : la colonne « " + shownText(column.name) + " » ne contient aucun nombre ; ";
    if (!empty.empty())
        finding += listed(empty) + (empty.size() == 1 ? " reste vide" : " restent vides");
    // The count always comes last, wherever it was asked for. Mean, count and median give "sa
    // moyenne et sa médiane restent vides et son effectif vaut 0"; the count alone needs no " et
    // ".
    if (counted)
        finding += std::string(empty.empty() ? "" : " et ") + statisticOfColumn(Statistic::Count) +
                   " vaut 0";
    return finding + " dans le résumé";
}

std::string localeSeparatorFinding(char32_t localeSeparator, DecimalSeparatorFault fault,
                                   CodePage codePage) {
    // The code page is printed as the number behind its enumerator, so the values of CodePage must
    // stay the page numbers users know. Every fault other than NotInCodePage shares the second
    // wording.
    return "Attention : le séparateur décimal de la langue " +
           quoted(utf8Character(localeSeparator)) +
           (fault == DecimalSeparatorFault::NotInCodePage
                ? " n'existe pas dans la page de code " + std::to_string(static_cast<int>(codePage))
                : std::string(" ne peut pas servir dans les nombres")) +
           " ; le point est utilisé";
}

} // namespace

void InfiniteDeviations::add(std::string_view name) {
    // The comparison uses the count from before the increment, so the first three names are kept
    // and later ones are only counted. The species total therefore keeps growing past
    // examples.size(), and infiniteDeviationFinding relies on that difference.
    if (species++ < maxExamples)
        examples.emplace_back(name);
}

std::string warningMessage(const AuditWarning& warning, std::string_view advice) {
    // Works on a copy, so one warning can be worded again with other advice. A finding "F" gives
    // "F ; A." with advice "A" and "F." without, which is why neither part should bring its own
    // full stop.
    std::string message = warning.finding;
    if (!advice.empty())
        message.append(" ; ").append(advice);
    return message + '.';
}

std::vector<AuditWarning> auditWarnings(const RunAudit& audit) {
    using Kind = AuditWarning::Kind;
    // Each entry is filled by position: kind, column index, finding, other separator. The order of
    // the pushes is the order the user reads, so moving a block changes the output.
    std::vector<AuditWarning> warnings;
    if (audit.utf16WithoutMark)
        warnings.push_back({Kind::Utf16WithoutMark, std::nullopt, utf16Finding(), std::nullopt});
    if (audit.foreignSeparator)
        warnings.push_back({Kind::ForeignSeparator, std::nullopt,
                            foreignSeparatorFinding(*audit.foreignSeparator), std::nullopt});
    if (audit.utf8InCodePage)
        warnings.push_back({Kind::Encoding, std::nullopt, encodingFinding(), std::nullopt});
    if (audit.malformedUtf8.sequences > 0)
        warnings.push_back(
            {Kind::MalformedUtf8, std::nullopt, malformedUtf8Finding(audit), std::nullopt});
    if (audit.openQuotes.lines > 0)
        warnings.push_back(
            {Kind::OpenQuote, std::nullopt, openQuoteFinding(audit.openQuotes), std::nullopt});
    // Under the wrong encoding or separator the header's field count means nothing, so a complaint
    // about too few columns would only distract from the real cause.
    const bool headerExplained = audit.utf16WithoutMark || audit.foreignSeparator;
    // The sign is tested before the cast, because a negative number turned unsigned would become
    // huge and look past any header. A column equal to the header's count is still inside it and
    // gives no warning.
    if (!headerExplained && audit.firstMeasureColumn > 0 &&
        static_cast<std::uint64_t>(audit.firstMeasureColumn) > audit.headerColumns)
        warnings.push_back(
            {Kind::FirstMeasureColumn, std::nullopt, firstMeasureFinding(audit), std::nullopt});
    if (audit.specieslessLines.lines > 0)
        warnings.push_back({Kind::SpecieslessLines, std::nullopt,
                            specieslessFinding(audit.specieslessLines), std::nullopt});
    if (audit.numericSpecies)
        warnings.push_back(
            {Kind::NumericSpecies, std::nullopt, numericSpeciesFinding(audit), std::nullopt});
    // These reuse the kinds of the single species column, so a front end that picks its advice by
    // kind covers both cases. The column index stays empty, since it refers to RunAudit::columns
    // and not to the grouping columns. One grouping column can give both warnings.
    for (const GroupingColumnAudit& column : audit.groupingColumns) {
        if (column.emptyLines.lines > 0)
            warnings.push_back({Kind::SpecieslessLines, std::nullopt,
                                emptyGroupValuesFinding(column), std::nullopt});
        if (column.measures)
            warnings.push_back(
                {Kind::NumericSpecies, std::nullopt, measuresGroupFinding(column), std::nullopt});
    }
    for (std::size_t i = 0; i < audit.columns.size(); ++i) {
        const ColumnAudit& column = audit.columns[i];
        // Remembers how many warnings there were before this column, so the test for an empty
        // column can tell whether one of the two checks in between has already explained the
        // missing numbers.
        const std::size_t before = warnings.size();
        // The separator is stored in the warning as well as in its text, so a front end can use it
        // without parsing the sentence.
        if (column.others.decimalLike > 0)
            warnings.push_back({Kind::DecimalSeparator, i,
                                decimalFinding(column, audit.otherDecimalSeparator),
                                audit.otherDecimalSeparator});
        if (mostlyGroupedNumbers(column))
            warnings.push_back(
                {Kind::ThousandsSeparator, i, thousandsFinding(column), std::nullopt});
        // Must stay after the decimal and thousands checks and before the deviation one. A column
        // holding only "3.5"-like cells in a run that expects commas has no numbers, but it has
        // already been reported for its separator. A table without data lines is not reported
        // here, since all its columns would be empty.
        if (warnings.size() == before && audit.lines > 0 && column.numbers == 0)
            warnings.push_back(
                {Kind::EmptyColumn, i, emptyColumnFinding(column, audit.statistics), std::nullopt});
        // Independent of the checks above: a column can have skipped cells and still hold numbers
        // whose deviation overflows.
        if (column.infiniteDeviations.species > 0)
            warnings.push_back(
                {Kind::InfiniteDeviation, i, infiniteDeviationFinding(column), std::nullopt});
    }
    if (audit.lostCharacters.names > 0)
        warnings.push_back({Kind::LostCharacters, std::nullopt,
                            lostCharactersFinding(audit.lostCharacters), std::nullopt});
    return warnings;
}

DecimalSeparatorChoice localeDecimalSeparator(char32_t localeSeparator, CodePage codePage) {
    const DecimalSeparatorFault fault = decimalSeparatorFault(localeSeparator, codePage);
    // A usable separator is returned unchanged with no fallback, so a caller can tell from
    // fallback alone whether the full stop was substituted.
    if (fault == DecimalSeparatorFault::None)
        return {localeSeparator, std::nullopt};
    return {U'.',
            AuditWarning{AuditWarning::Kind::LocaleDecimalSeparator, std::nullopt,
                         localeSeparatorFinding(localeSeparator, fault, codePage), std::nullopt}};
}

} // namespace calvane
