#pragma once

#include <vector>

namespace calvane {

// What a summary row gives for each measure of a species: a kind of statistic and, for a
// percentile, which one, from 0 to 100.
class Statistic {
  public:
    enum Kind : unsigned char {
        Minimum,
        Maximum,
        Mean,
        Count,
        StandardDeviation,
        Median,
        FirstQuartile,
        ThirdQuartile,
        StandardError,
        CoefficientOfVariation,
        // The ends of the 95 % confidence interval of the mean, by Student's t.
        ConfidenceLow,
        ConfidenceHigh,
        InterquartileRange,
        Range,
        Sum,
        PopulationStandardDeviation,
        Percentile,
    };

    // Not explicit: every kind but the percentile is a statistic as it stands.
    constexpr Statistic(Kind kind) : m_kind(kind) {}
    static constexpr Statistic percentile(unsigned percent) {
        Statistic statistic(Percentile);
        statistic.m_percent = static_cast<unsigned char>(percent);
        return statistic;
    }

    constexpr Kind kind() const { return m_kind; }
    // Of a percentile, from 0 to 100.
    constexpr unsigned percent() const { return m_percent; }

    friend constexpr bool operator==(Statistic, Statistic) = default;

  private:
    Kind m_kind;
    unsigned char m_percent = 0;
};

// The rows of a summary unless the user asks for others.
inline std::vector<Statistic> defaultStatistics() {
    return {Statistic::Minimum, Statistic::Maximum, Statistic::Mean};
}

// The detailed statistics of the window's box and of --stats all: the default rows first, in
// their order, then the count, the standard deviation, the median and the quartiles.
inline std::vector<Statistic> allStatistics() {
    return {Statistic::Minimum,       Statistic::Maximum,           Statistic::Mean,
            Statistic::Count,         Statistic::StandardDeviation, Statistic::Median,
            Statistic::FirstQuartile, Statistic::ThirdQuartile};
}

} // namespace calvane
