#pragma once

#include "table/core/field_list.h"
#include "table/species/species_statistics.h"
#include "table/species/statistic.h"

#include <functional>
#include <span>
#include <string_view>

namespace calvane {

// Takes one line of the summary; false stops the lines.
using SummaryLineSink = std::function<bool(std::string_view line)>;

// Hands the lines of the summary to sink, one at a time, and returns false if sink stopped
// them: "Espece" and the measure names, then for every species one row per statistic asked, in
// the order asked. A statistic without a value for a species and measure (no number; a standard
// deviation of fewer than two) gives an empty field. The quartiles reorder the numbers kept in
// statistics, which leaves every statistic as it was: the lines can be made again.
bool writeSummaryLines(const FieldList& measureNames, std::span<const Statistic> rows,
                       SpeciesStatistics& statistics, std::string_view decimalSeparator,
                       const SummaryLineSink& sink);

// The same lines, all at once.
FieldList summaryTable(const FieldList& measureNames, std::span<const Statistic> rows,
                       SpeciesStatistics& statistics, std::string_view decimalSeparator);

} // namespace calvane
