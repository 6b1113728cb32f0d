#pragma once

#include "table/statistics/statistic.h"
#include "table/table_options.h"
#include "window/run/form_design.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace calvane {

// What the user chooses of a summary: first on the main form, then, for the same file, in the
// results window, where the columns are picked from the header's list.
struct SummaryChoices {
    // 1-based column numbers.
    std::int64_t speciesColumn = formDesign::spinEdit1.value;
    std::int64_t firstMeasureColumn = formDesign::spinEdit2.value;
    // When not empty, the measures' 1-based column numbers, in this order, and the first
    // measure column is not used.
    std::vector<std::int64_t> measureColumns;
    // The rows of each species, in this order.
    std::vector<Statistic> statistics = defaultStatistics();

    bool operator==(const SummaryChoices&) const = default;
};

// The choices the results window makes for a header of headerColumns columns: the species
// column, the measures ticked, in the header's order, and the statistics ticked. Measures that
// run from one column to the header's last stay a first measure column, as the main form gives
// them, so that the same choices read the same whichever window made them; none ticked is a
// first measure column past the header, which the run warns of.
SummaryChoices windowChoices(std::int64_t speciesColumn, const std::vector<std::int64_t>& measures,
                             std::vector<Statistic> statistics, std::size_t headerColumns);

// The run's options: the user's locale settings (FormatSettings) with the choices.
TableOptions tableOptions(const SummaryChoices& choices);

} // namespace calvane
