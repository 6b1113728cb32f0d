#include "table/summary/statistic_value.h"

#include <optional>
#include <vector>

namespace calvane {

StatisticValue statisticValue(Statistic statistic, const SpeciesStatistics::Row& row,
                              std::size_t measure) {
    const std::uint64_t count = row.count(measure);
    if (statistic == Statistic::Count)
        return count;
    if (count == 0)
        return {};
    const auto value = [](std::optional<double> number) -> StatisticValue {
        if (number)
            return *number;
        return {};
    };
    switch (statistic) {
    case Statistic::Minimum:
        return row.accumulator(measure).minimum;
    case Statistic::Maximum:
        return row.accumulator(measure).maximum;
    case Statistic::Mean:
        return row.mean(measure);
    case Statistic::StandardDeviation:
        return value(row.standardDeviation(measure));
    case Statistic::FirstQuartile:
        return value(row.quartile(measure, 1));
    case Statistic::Median:
        return value(row.quartile(measure, 2));
    case Statistic::ThirdQuartile:
        return value(row.quartile(measure, 3));
    case Statistic::Count:
        break;
    }
    return {};
}

bool writeSpeciesValues(std::span<const Statistic> rows, SpeciesStatistics& statistics,
                        std::size_t first, std::size_t end, const SummaryValueSink& sink) {
    std::vector<StatisticValue> values(statistics.measureCount());
    for (std::size_t species = first; species < end; ++species) {
        const SpeciesStatistics::Row row = statistics.row(species);
        for (const Statistic statistic : rows) {
            for (std::size_t measure = 0; measure < values.size(); ++measure)
                values[measure] = statisticValue(statistic, row, measure);
            if (!sink(statistics.speciesName(species), statistic, values))
                return false;
        }
    }
    return true;
}

std::string_view statisticSuffix(Statistic statistic) {
    switch (statistic) {
    case Statistic::Minimum:
        return " (Minimum)";
    case Statistic::Maximum:
        return " (Maximum)";
    case Statistic::Mean:
        return " (Moyenne)";
    case Statistic::Count:
        return " (Effectif)";
    case Statistic::StandardDeviation:
        return " (Écart-type)";
    case Statistic::Median:
        return " (Médiane)";
    case Statistic::FirstQuartile:
        return " (1er quartile)";
    case Statistic::ThirdQuartile:
        return " (3e quartile)";
    }
    return "";
}

} // namespace calvane
