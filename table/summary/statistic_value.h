#pragma once

#include "table/statistics/species_statistics.h"
#include "table/statistics/statistic.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace calvane {

// One statistic of one species in one measure, as the summary has it: none (an empty field), a
// count, a double, or a mean with a 64-bit significand.
using StatisticValue = std::variant<std::monostate, std::uint64_t, double, long double>;

// Only a count is given where the species has no number in the measure.
StatisticValue statisticValue(Statistic statistic, const SpeciesStatistics::Row& row,
                              std::size_t measure);

// Takes one row of the summary as values: its species, its statistic and a value per measure;
// false stops the rows.
using SummaryValueSink = std::function<bool(std::string_view species, Statistic statistic,
                                            std::span<const StatisticValue> values)>;

// Hands the rows of the species numbered first to end - 1 to sink as values, in the order and
// with the values of writeSpeciesRows.
bool writeSpeciesValues(std::span<const Statistic> rows, SpeciesStatistics& statistics,
                        std::size_t first, std::size_t end, const SummaryValueSink& sink);

} // namespace calvane
