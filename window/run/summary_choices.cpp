/*
 * Turns what is ticked in the results window into a SummaryChoices, and a SummaryChoices into the
 * options of a run. windowChoices brings equal selections to one form, on which the comparison of
 * two choices relies. tableOptions then lays the choices over a copy of FormatSettings, so the
 * shared settings stay as they were.
 */
#include "window/run/summary_choices.h"

#include "table/parse/column_names.h"
#include "window/run/format_settings.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace calvane {

SummaryChoices windowChoices(std::int64_t speciesColumn, const std::vector<std::int64_t>& measures,
                             std::vector<Statistic> statistics, std::size_t headerColumns,
                             const std::vector<std::int64_t>& groupingColumns,
                             QuantileType quantileType) {
    SummaryChoices choices;
    choices.speciesColumn = speciesColumn;
    choices.statistics = std::move(statistics);
    if (groupingColumns.size() >= 2)
        choices.groupingColumns = groupingColumns;
    choices.quantileType = quantileType;
    const auto pastTheHeader = static_cast<std::int64_t>(headerColumns) + 1;
    // With 5 header columns, measures 3, 4, 5 end at 5 and 5 - 3 + 1 is their count, so they
    // become first measure column 3; 3, 5 has a gap and stays a list. The count reveals gaps only
    // while the measures are ascending and without repeats.
    const bool toTheLast =
        !measures.empty() && measures.back() == pastTheHeader - 1 &&
        measures.back() - measures.front() + 1 == static_cast<std::int64_t>(measures.size());
    if (measures.empty() || toTheLast)
        choices.firstMeasureColumn = measures.empty() ? pastTheHeader : measures.front();
    else
        choices.measureColumns = measures;
    return choices;
}

std::string listedSheet(std::size_t listedIndex) {
    return listedIndex == 0 ? std::string() : std::to_string(listedIndex + 1);
}

// Index 2 is written "3" and read back as 2. std::stoul throws on text that does not start with a
// number, so only listedSheet's own texts belong here.
std::size_t listedSheetIndex(const std::string& sheet) {
    return sheet.empty() ? 0 : std::stoul(sheet) - 1;
}

TableOptions tableOptions(const SummaryChoices& choices) {
    TableOptions options = FormatSettings;
    options.speciesColumn = choices.speciesColumn;
    options.firstMeasureColumn = choices.firstMeasureColumn;
    for (const std::int64_t column : choices.measureColumns)
        options.measureColumns.push_back(ColumnChoice{column, column, {}});
    options.statistics = choices.statistics;
    for (const std::int64_t column : choices.groupingColumns)
        options.groupingColumns.push_back(ColumnChoice{column, column, {}});
    options.quantileType = choices.quantileType;
    options.sheet = choices.sheet;
    return options;
}

} // namespace calvane
