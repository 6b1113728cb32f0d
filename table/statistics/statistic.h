#pragma once

#include <algorithm>
#include <vector>

namespace calvane {

// What a summary row gives for each measure of a species.
enum class Statistic {
    Minimum,
    Maximum,
    Mean,
    Count,
    StandardDeviation,
    Median,
    FirstQuartile,
    ThirdQuartile,
};

// The rows of a summary unless the user asks for others.
inline std::vector<Statistic> defaultStatistics() {
    return {Statistic::Minimum, Statistic::Maximum, Statistic::Mean};
}

// Every statistic: the default rows first, in their order, then the detailed ones.
inline std::vector<Statistic> allStatistics() {
    return {Statistic::Minimum,       Statistic::Maximum,           Statistic::Mean,
            Statistic::Count,         Statistic::StandardDeviation, Statistic::Median,
            Statistic::FirstQuartile, Statistic::ThirdQuartile};
}

} // namespace calvane
