#pragma once

#include "table/core/field_list.h"
#include "table/statistics/species_statistics.h"
#include "table/statistics/statistic.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace calvane {

// Takes one line of the summary; false stops the lines.
using SummaryLineSink = std::function<bool(std::string_view line)>;

// How a row names its statistic after the species, between parentheses: « Moyenne »,
// « 1er quartile ».
const char* statisticName(Statistic statistic);

// The first line of the summary: "Espece" and the measure names, between fieldSeparator.
std::string summaryHeader(const FieldList& measureNames, char fieldSeparator);

// Hands the rows of the species numbered first to end - 1 to sink, one at a time, and returns
// false if sink stopped them: for every species one row per statistic asked, in the order asked.
// A statistic without a value for a species and measure (no number; a standard deviation of
// fewer than two) gives an empty field. The quartiles of a species and measure are worked out
// the first time they are asked for and kept in statistics, which leaves every statistic as it
// was: the rows can be made again, and rows of different species at the same time on different
// threads. Fields are joined with fieldSeparator, as the line codec joins them.
bool writeSpeciesRows(std::span<const Statistic> rows, SpeciesStatistics& statistics,
                      std::string_view decimalSeparator, char fieldSeparator, std::size_t first,
                      std::size_t end, const SummaryLineSink& sink);

// The lines of the summary, all at once: the header, then the rows of every species.
FieldList summaryTable(const FieldList& measureNames, std::span<const Statistic> rows,
                       SpeciesStatistics& statistics, std::string_view decimalSeparator,
                       char fieldSeparator);

} // namespace calvane
