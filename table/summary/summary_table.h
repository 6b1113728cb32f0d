#pragma once

#include "table/core/field_list.h"
#include "table/species/species_statistics.h"

#include <string_view>

namespace calvane {

// The lines of the summary: "Espece" and the measure names, then for every species its
// minimum, maximum and mean rows. A measure without any number for a species gives empty fields.
FieldList summaryTable(const FieldList& measureNames, const SpeciesStatistics& statistics,
                       std::string_view decimalSeparator);

} // namespace calvane
