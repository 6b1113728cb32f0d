#pragma once

#include "table/core/field_list.h"
#include "table/species/species_statistics.h"
#include "table/species/statistic.h"

#include <span>
#include <string_view>

namespace calvane {

// The lines of the summary: "Espece" and the measure names, then for every species one row per
// statistic asked, in the order asked. A statistic without a value for a species and measure
// (no number; a standard deviation of fewer than two) gives an empty field. The quartiles
// reorder the numbers kept in statistics.
FieldList summaryTable(const FieldList& measureNames, std::span<const Statistic> rows,
                       SpeciesStatistics& statistics, std::string_view decimalSeparator);

} // namespace calvane
