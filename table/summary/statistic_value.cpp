/*
 * Computes the summary's cells as values rather than text. One function picks the calculation for
 * a single statistic, species and measure; the other runs it over a range of species, then the
 * requested statistics, then the measures, and passes each finished row to the sink.
 */
#include "table/summary/statistic_value.h"

#include "table/statistics/mean_and_spread.h"

#include <optional>
#include <utility>
#include <vector>

namespace calvane {

StatisticValue statisticValue(Statistic statistic, const SpeciesStatistics::Row& row,
                              std::size_t measure) {
    const std::uint64_t count = row.count(measure);
    // Tested before the empty case, so that a species without numbers shows a count of 0 while its
    // other statistics stay empty.
    if (statistic == Statistic::Count)
        return count;
    if (count == 0)
        return {};
    // A statistic that cannot be computed arrives as an empty optional and becomes the variant's
    // first alternative, an empty field.
    const auto value = [](std::optional<double> number) -> StatisticValue {
        if (number)
            return *number;
        return {};
    };
    switch (statistic.kind()) {
    case Statistic::Minimum:
        return row.accumulator(measure).minimum;
    case Statistic::Maximum:
        return row.accumulator(measure).maximum;
    case Statistic::Mean:
        return row.mean(measure);
    case Statistic::StandardDeviation:
        return value(row.standardDeviation(measure));
    case Statistic::FirstQuartile:
        // Quantiles are asked for as whole fractions, so nothing is rounded before the rank is
        // worked out: percentile 5 is {5, 100}.
        return value(row.quantile(measure, {1, 4}));
    case Statistic::Median:
        return value(row.quantile(measure, {1, 2}));
    case Statistic::ThirdQuartile:
        return value(row.quantile(measure, {3, 4}));
    case Statistic::Percentile:
        return value(row.quantile(measure, {statistic.percent(), 100}));
    case Statistic::InterquartileRange:
        return value(row.interquartileRange(measure));
    case Statistic::StandardError:
        return value(row.standardError(measure));
    case Statistic::PopulationStandardDeviation:
        return value(row.populationStandardDeviation(measure));
    case Statistic::Sum:
        return value(row.exactSum(measure));
    case Statistic::Range: {
        // One subtraction of doubles rounds the exact difference once.
        const Accumulator& accumulator = row.accumulator(measure);
        return accumulator.maximum - accumulator.minimum;
    }
    case Statistic::CoefficientOfVariation:
        return value(coefficientOfVariation(row.exactSpread(measure), count));
    case Statistic::ConfidenceLow:
    // Both bounds come from the same interval, so they are present or empty together.
    case Statistic::ConfidenceHigh: {
        const auto interval = confidenceInterval95(row.exactSpread(measure), count);
        if (!interval)
            return {};
        return statistic == Statistic::ConfidenceLow ? interval->first : interval->second;
    }
    // Already returned above; listed so that the switch names this kind too.
    case Statistic::Count:
        break;
    }
    return {};
}

bool writeSpeciesValues(std::span<const Statistic> rows, SpeciesStatistics& statistics,
                        std::size_t first, std::size_t end, const SummaryValueSink& sink) {
    // One buffer serves every row: the sink must copy what it wants to keep, since the next row
    // overwrites it.
    std::vector<StatisticValue> values(statistics.measureCount());
    for (std::size_t species = first; species < end; ++species) {
        const SpeciesStatistics::Row row = statistics.row(species);
        for (const Statistic statistic : rows) {
            for (std::size_t measure = 0; measure < values.size(); ++measure)
                values[measure] = statisticValue(statistic, row, measure);
            // A refusal ends all the loops at once, leaving the remaining statistics and species
            // uncomputed.
            if (!sink(statistics.speciesName(species), statistic, values))
                return false;
        }
    }
    return true;
}

} // namespace calvane
