#include "cli/report_table.h"

#include "cli/warning_advice.h"
#include "table/core/table_error.h"
#include "table/core/utf.h"
#include "table/parse/skipped_cells.h"
#include "table/text/code_page.h"
#include "table/text/text_stream.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace calvane {

namespace {

// Columns are aligned by characters, not bytes.
std::string padded(const std::string& text, std::size_t columnWidth, bool right) {
    const std::string blanks(columnWidth - std::min(columnWidth, codePointCount(text)), ' ');
    return right ? blanks + text : text + blanks;
}

std::string encodingText(const RunAudit& audit) {
    switch (audit.mark) {
    case ByteOrderMark::Utf8:
        return "UTF-8 (marque d'ordre des octets)";
    case ByteOrderMark::Utf16LittleEndian:
        return "UTF-16 petit-boutiste (marque d'ordre des octets)";
    case ByteOrderMark::Utf16BigEndian:
        return "UTF-16 gros-boutiste (marque d'ordre des octets)";
    case ByteOrderMark::None:
        break;
    }
    if (audit.workbook)
        return "Unicode (classeur, sans page de code)";
    return audit.codePage == CodePage::Utf8
               ? "UTF-8 (page de code 65001, sans marque d'ordre des octets)"
               : "Windows-1252 (page de code 1252, sans marque d'ordre des octets)";
}

std::string examplesText(const OtherCells& others) {
    if (others.count == 0)
        return "";
    std::string text = "ligne " + std::to_string(others.firstLine) + " :";
    for (std::size_t i = 0; i < others.examples.size(); ++i)
        text += (i ? ", « " : " « ") + shownText(others.examples[i]) + " »";
    return text;
}

// Rows of texts in aligned columns, the first left-aligned and the others to the right of
// theirs, but for the last, which is written as it stands.
template <std::size_t columns>
std::string alignedRows(const std::vector<std::array<std::string, columns>>& rows) {
    std::array<std::size_t, columns - 1> widths{};
    for (const auto& row : rows)
        for (std::size_t i = 0; i < widths.size(); ++i)
            widths[i] = std::max(widths[i], codePointCount(row[i]));
    std::string text;
    for (const auto& row : rows) {
        std::string line = padded(row[0], widths[0], false);
        for (std::size_t i = 1; i < widths.size(); ++i)
            line += "  " + padded(row[i], widths[i], true);
        if (!row[columns - 1].empty())
            line += "  " + row[columns - 1];
        text += line + '\n';
    }
    return text;
}

std::string outliersText(const OutlierReport& outliers) {
    std::string text = "\nValeurs suspectes : " + std::to_string(outliers.count());
    if (outliers.farCount > 0)
        text += ", dont " + std::to_string(outliers.farCount) + " très éloignée" +
                (outliers.farCount > 1 ? "s" : "");
    text += '\n';
    if (outliers.listed.empty())
        return text;
    std::vector<std::array<std::string, 6>> rows{
        {"Espèce", "Ligne", "Colonne", "Valeur", "Barrière", ""}};
    for (const ReportedOutlier& outlier : outliers.listed)
        rows.push_back(
            {shownText(outlier.species), outlier.line ? std::to_string(outlier.line) : "?",
             std::to_string(outlier.column) + " = " + shownText(outlier.columnName),
             outlier.valueText, outlier.fenceText, outlier.farOut ? "très éloignée" : ""});
    text += alignedRows(rows);
    if (outliers.others > 0)
        text += "et " + std::to_string(outliers.others) + " autres, non listées\n";
    return text;
}

} // namespace

std::string reportTable(const RunAudit& audit, const std::vector<AuditWarning>& warnings,
                        const OutlierReport* outliers) {
    std::string report = "Lignes de données : " + std::to_string(audit.lines) + "\n" +
                         (audit.groupingColumns.empty() ? "Espèces : " : "Groupes : ") +
                         std::to_string(audit.species) + "\n" + "Codage : " + encodingText(audit) +
                         "\n" + "Séparateur décimal : « " + utf8Character(audit.decimalSeparator) +
                         " »\n";
    if (!audit.columns.empty()) {
        std::vector<std::array<std::string, 5>> rows{
            {"Colonne", "Nombres", "Vides", "Autres", "Exemples"}};
        for (const ColumnAudit& column : audit.columns)
            rows.push_back({shownText(column.name), std::to_string(column.numbers),
                            std::to_string(column.empty), std::to_string(column.others.count),
                            examplesText(column.others)});
        report += '\n' + alignedRows(rows);
        // Only a workbook has dates and times apart from its text.
        for (const ColumnAudit& column : audit.columns)
            if (column.dates > 0)
                report += "Dates et heures du classeur, lues comme du texte, dans « " +
                          shownText(column.name) + " » : " + std::to_string(column.dates) + '\n';
    }
    if (outliers)
        report += outliersText(*outliers);
    if (!warnings.empty())
        report += '\n';
    for (const AuditWarning& warning : warnings)
        report += commandLineWarning(warning) + '\n';
    return report;
}

} // namespace calvane
