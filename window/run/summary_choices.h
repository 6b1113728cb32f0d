#pragma once

#include "table/statistics/quantile_position.h"
#include "table/statistics/statistic.h"
#include "table/table_options.h"
#include "window/run/form_design.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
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
    // When two or more, the lines are grouped by these columns' values (1-based numbers) in
    // place of the species column's.
    std::vector<std::int64_t> groupingColumns;
    // How the median and quartiles are read off the numbers.
    QuantileType quantileType = defaultQuantileType;
    // The workbook's sheet, by its number from 1 (see TableOptions::sheet): empty for the first,
    // as for a text table, which has no sheets.
    std::string sheet;

    bool operator==(const SummaryChoices&) const = default;
};

// The choices the results window makes for a header of headerColumns columns: the species
// column, the measures ticked, in the header's order, and the statistics ticked. Measures that
// run from one column to the header's last stay a first measure column, as the main form gives
// them, so that the same choices read the same whichever window made them; none ticked is a
// first measure column past the header, which the run warns of.
// Grouping columns, when two or more are ticked, take the species column's place.
SummaryChoices windowChoices(std::int64_t speciesColumn, const std::vector<std::int64_t>& measures,
                             std::vector<Statistic> statistics, std::size_t headerColumns,
                             const std::vector<std::int64_t>& groupingColumns = {},
                             QuantileType quantileType = defaultQuantileType);

// The sheet choice of the sheet the results window lists at listedIndex (from 0), and back: a
// number, so that a sheet named with digits is not taken for another; the first is no choice.
std::string listedSheet(std::size_t listedIndex);
std::size_t listedSheetIndex(const std::string& sheet);

// The run's options: the user's locale settings (FormatSettings) with the choices.
TableOptions tableOptions(const SummaryChoices& choices);

} // namespace calvane
