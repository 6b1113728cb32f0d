#pragma once

#include "table/core/field_list.h"
#include "table/statistics/species_statistics.h"
#include "table/statistics/statistic.h"
#include "table/summary/summary_layout.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace calvane {

// Takes one line of the summary; false stops the lines.
using SummaryLineSink = std::function<bool(std::string_view line)>;

// The first line of the summary, between fieldSeparator: "Espece", or the grouping columns'
// names joined by " / ", then the measure names; in the columns layout, the grouping columns'
// names, "Statistique", then the measure names.
std::string summaryHeader(const FieldList& measureNames, char fieldSeparator,
                          const SummaryGroups& groups = {});

// Hands the rows of the species numbered first to end - 1 to sink, one at a time, and returns
// false if sink stopped them: for every species one row per statistic asked, in the order asked.
// A statistic without a value for a species and measure (no number; a standard deviation of
// fewer than two) gives an empty field. The quartiles of a species and measure are worked out
// the first time they are asked for and kept in statistics, which leaves every statistic as it
// was: the rows can be made again, and rows of different species at the same time on different
// threads. Fields are joined with fieldSeparator, as the line codec joins them. Each row starts
// as groups' layout says.
bool writeSpeciesRows(std::span<const Statistic> rows, SpeciesStatistics& statistics,
                      std::string_view decimalSeparator, char fieldSeparator,
                      const SummaryGroups& groups, std::size_t first, std::size_t end,
                      const SummaryLineSink& sink);

// The lines of the summary, all at once: the header, then the rows of every species.
FieldList summaryTable(const FieldList& measureNames, std::span<const Statistic> rows,
                       SpeciesStatistics& statistics, std::string_view decimalSeparator,
                       char fieldSeparator, const SummaryGroups& groups = {});

} // namespace calvane
