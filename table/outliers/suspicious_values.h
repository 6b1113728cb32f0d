#pragma once

#include "table/parse/chunk_result.h"
#include "table/statistics/quartile.h"
#include "table/statistics/species_statistics.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace calvane {

// Tukey's fences of one species in one measure, from its first and third quartiles: a value
// below q1 - 1.5·IQR or above q3 + 1.5·IQR is suspicious, and lies far out beyond 3·IQR.
struct TukeyFences {
    double firstQuartile = 0;
    double thirdQuartile = 0;

    double spread() const { return thirdQuartile - firstQuartile; }
    double lower() const { return firstQuartile - 1.5 * spread(); }
    double upper() const { return thirdQuartile + 1.5 * spread(); }
    double farLower() const { return firstQuartile - 3 * spread(); }
    double farUpper() const { return thirdQuartile + 3 * spread(); }
    bool outside(double value) const { return value < lower() || value > upper(); }
    bool farOut(double value) const { return value < farLower() || value > farUpper(); }
};

// What a box plot draws of one species in one measure: the extremes, the quartiles, the fences,
// and the whiskers' ends, the lowest and highest values within the fences.
struct BoxSpread {
    double minimum = 0;
    double maximum = 0;
    Quartiles quartiles{};
    TukeyFences fences;
    double lowWhisker = 0;
    double highWhisker = 0;
};

// The spread of a species' numbers in a measure, from the numbers the statistics keep (they must
// keep them: SpeciesStatistics::keepsNumbers()), through the statistics' own quartiles; none
// without a number. One pass over the numbers, for the whiskers.
std::optional<BoxSpread> boxSpread(const SpeciesStatistics::Row& row, std::size_t measure);

// A cell beyond its species' fences in its measure.
struct SuspiciousValue {
    // The line of the file, the header being line 1; 0 while it is not known (a table read from
    // standard input cannot be read a second time to find it).
    std::uint64_t line = 0;
    std::size_t species = 0; // in the summary's order, first appearance
    std::size_t measure = 0; // among the summary's measures
    double value = 0;
    double fence = 0;    // the fence it lies beyond, 1.5·IQR from the box
    bool farOut = false; // beyond 3·IQR (named so: windef.h makes "far" a macro)
    // How far it lies from the box, in IQRs: infinite when the quartiles are equal.
    double reach = 0;

    bool operator==(const SuspiciousValue&) const = default;
};

// The suspicious values of a summary, the farthest first (then by line and measure): at most
// mostKept of them, with the count of the others. Found from the numbers the statistics keep;
// their lines from a second reading of the table, piece by piece in file order, which keeps
// nothing beyond the values already kept.
class SuspiciousValues {
  public:
    static constexpr std::size_t defaultMostKept = 1000;

    // Every species and measure of statistics, which must keep the numbers.
    explicit SuspiciousValues(const SpeciesStatistics& statistics,
                              std::size_t mostKept = defaultMostKept);

    const std::vector<SuspiciousValue>& kept() const { return m_kept; }
    // Those beyond the kept ones.
    std::uint64_t others() const { return m_others; }
    std::uint64_t count() const { return m_kept.size() + m_others; }
    // Those of all that lie far out, beyond 3·IQR.
    std::uint64_t farCount() const { return m_far; }

    // Finds the lines of the kept values in a piece of the table read again: reading holds the
    // species of that reading, firstLine is the line of the piece's first line. Then, once every
    // piece has been given, linesFound() sorts the values again with their lines.
    void findLines(const ChunkResult& piece, std::uint64_t firstLine,
                   const SpeciesStatistics& reading);
    void linesFound();

  private:
    std::vector<SuspiciousValue> m_kept;
    std::uint64_t m_others = 0;
    std::uint64_t m_far = 0;
    // The kept values without a line yet, by species and measure, for findLines.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_unplaced;
    std::size_t m_measureCount = 0;
};

} // namespace calvane
