/*
 * Words the suspicious values for the results window and moves the outcome of the second reading
 * into its results. The values are replaced and marked as found together, so the flag is set only
 * once the new values are in place.
 */
#include "window/run/value_list.h"

#include "table/core/table_error.h"
#include "table/outliers/suspicious_values.h"

#include <optional>
#include <utility>
#include <vector>

namespace calvane {

std::string valuesHeading(const OutlierReport& report) {
    if (report.count() == 0)
        return "Aucune valeur suspecte";
    std::string heading = std::to_string(report.count()) +
                          (report.count() == 1 ? " valeur suspecte" : " valeurs suspectes");
    if (report.farCount > 0)
        heading += ", dont " + std::to_string(report.farCount) +
                   (report.farCount == 1 ? " très éloignée" : " très éloignées");
    if (report.others > 0)
        heading +=
            " ; les " + std::to_string(report.listed.size()) + " plus éloignées sont listées";
    return heading;
}

bool takeValueLines(BackgroundValueLines& lines, SummaryResults& results, std::string& heading) {
    std::optional<SuspiciousValues> found;
    try {
        // A TableError is turned into words on the heading and leaves found empty, as a stopped
        // reading does; other exceptions pass through to the caller. Either way the earlier values
        // stay listed.
        found = lines.result();
    } catch (const TableError& error) {
        heading += " (lignes introuvables : " + std::string(error.what()) + ")";
    }
    if (!found)
        return false;
    results.values = std::move(found);
    results.valueLinesFound = true;
    return true;
}

std::array<std::string, valueListColumns.size()> valueTexts(const ReportedOutlier& value) {
    // Line numbers count from 1, which leaves 0 free to mean that the line is not known yet.
    return {value.line == 0 ? "?" : std::to_string(value.line),
            std::to_string(value.column) + " = " + value.columnName,
            value.species,
            value.valueText,
            value.fenceText,
            value.farOut ? "très éloignée" : ""};
}

} // namespace calvane
