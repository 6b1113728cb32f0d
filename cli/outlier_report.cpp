/*
 * Turns the suspicious values of a run into rows ready to show, then into one French warning
 * sentence. outlierReport looks up each value's measure and species in the summary, so both
 * arguments must describe the same run; outliersWarning works from the counts alone.
 */
#include "cli/outlier_report.h"

#include "table/core/field_list.h"
#include "table/summary/number_text.h"

#include <algorithm>
#include <string_view>

namespace calvane {

OutlierReport outlierReport(const TableSummary& summary, const SuspiciousValues& values) {
    OutlierReport report;
    report.others = values.others();
    report.farCount = values.farCount();
    for (const SuspiciousValue& value : values.kept())
        report.listed.push_back({
            .line = value.line,
            .column = summary.measureColumns().at(value.measure),
            .columnName = summary.measureNames().at(value.measure),
            .species = summary.speciesLabel(value.species),
            .value = value.value,
            .fence = value.fence,
            .farOut = value.farOut,
            .valueText = numberText(value.value, summary.decimalSeparator()),
            .fenceText = numberText(value.fence, summary.decimalSeparator()),
        });
    return report;
}

std::string outliersWarning(const OutlierReport& report) {
    const std::string count = std::to_string(report.count());
    // One value needs its own sentence, as noun, possessive and ending all change; farCount then
    // serves as a yes or no.
    if (report.count() == 1)
        return "Attention : 1 valeur suspecte, hors des barrières de Tukey de son espèce" +
               std::string(report.farCount ? ", très éloignée" : "") +
               " ; --report donne sa ligne.";
    std::string sentence =
        "Attention : " + count + " valeurs suspectes, hors des barrières de Tukey de leur espèce";
    // With 5 listed, 7 others and a farCount of 1, the sentence counts 12 values, "dont 1 très
    // éloignée"; a farCount of 0 adds nothing.
    if (report.farCount == 1)
        sentence += ", dont 1 très éloignée";
    else if (report.farCount > 1)
        sentence += ", dont " + std::to_string(report.farCount) + " très éloignées";
    return sentence + " ; --report donne leurs lignes.";
}

} // namespace calvane
