/*
 * Turns the suspicious values that were kept into report entries ready to show: each gets its
 * column, its names and its two numbers as text with the summary's decimal separator, while the
 * totals are copied as they are.
 */
#include "table/summary/outlier_report.h"

#include "table/core/field_list.h"
#include "table/statistics/species_statistics.h"
#include "table/summary/number_text.h"

#include <algorithm>
#include <string_view>

namespace calvane {

OutlierReport outlierReport(const TableSummary& summary, const SuspiciousValues& values) {
    OutlierReport report;
    report.others = values.others();
    report.farCount = values.farCount();
    // Entries keep the order of kept(). One measure index picks both the column and its name, so
    // those two lists must stay parallel.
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

} // namespace calvane
