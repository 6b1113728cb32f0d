#pragma once

#include "table/core/field_list.h"
#include "table/species/chunk_result.h"
#include "table/species/kept_numbers.h"
#include "table/species/quartile.h"
#include "table/species/spread_sums.h"
#include "table/species/statistic.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace calvane {

// Count, minimum, maximum and sum of the numbers of one species in one measure.
struct Accumulator {
    std::uint64_t count = 0;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    // Each addition is carried out with a 64-bit significand and stored as a double. A sum that
    // would leave the double range goes on in extended precision instead (see SpeciesStatistics)
    // and is then marked by a NaN here.
    double sum = 0.0;
};

// The species of a table in order of first appearance, with an accumulator for each species
// and measure. Pieces of the table are added in file order, so every sum adds its numbers in
// the order they stand in the file.
class SpeciesStatistics {
  public:
    // Only what the statistics asked for need is kept: the exact sums of the standard
    // deviation, the numbers themselves for the quartiles.
    SpeciesStatistics(std::size_t measureCount, std::span<const Statistic> statistics);

    void add(const ChunkResult& chunk);

    std::size_t speciesCount() const { return m_names.size(); }
    std::size_t measureCount() const { return m_measureCount; }
    const std::string& speciesName(std::size_t species) const { return m_names[species]; }
    const std::vector<std::string>& speciesNames() const { return m_names; }
    // The species, in order of first appearance, of a registry number that a line had.
    std::size_t speciesOfId(std::uint32_t id) const { return m_rowOfSpecies[id]; }
    const Accumulator& at(std::size_t species, std::size_t measure) const {
        return row(species)[measure];
    }
    // The mean with a 64-bit significand, from the sum and count; only for a count above 0.
    long double mean(std::size_t species, std::size_t measure) const;
    // The sample standard deviation; none below two numbers. Only when it was asked for.
    std::optional<double> standardDeviation(std::size_t species, std::size_t measure) const;
    // See quartiles(); none without a number. Only when a quartile was asked for.
    std::optional<double> quartile(std::size_t species, std::size_t measure, unsigned quarter);

  private:
    // index: species x measureCount + measure, which keys the extended sums.
    void addValue(Accumulator& accumulator, std::size_t index, double value);
    // Where a species' row starts in blocks of rows like m_rowBlocks.
    template <typename Cell>
    Cell* rowIn(const std::vector<std::unique_ptr<Cell[]>>& blocks, std::size_t species) const {
        return blocks[species >> m_rowsPerBlockShift].get() +
               (species & ((std::size_t{1} << m_rowsPerBlockShift) - 1)) * m_measureCount;
    }
    Accumulator* row(std::size_t species) const { return rowIn(m_rowBlocks, species); }

    std::size_t m_measureCount;
    std::vector<std::string> m_names;
    // The row of each species by its registry number, in order of first appearance.
    static constexpr std::uint32_t unseen = UINT32_MAX;
    std::vector<std::uint32_t> m_rowOfSpecies;
    // The accumulators, species-major, in blocks of rows that never move: a table of many
    // species grows them without ever holding an old and a new copy side by side. A block holds
    // 2^m_rowsPerBlockShift rows.
    std::size_t m_rowsPerBlockShift;
    std::vector<std::unique_ptr<Accumulator[]>> m_rowBlocks;
    // Sums past the double range, by accumulator index; rare, so kept aside.
    std::unordered_map<std::size_t, long double> m_extendedSums;
    // When asked for: the minimum, maximum and sum of each accumulator, the spreads in blocks of
    // rows like the accumulators, the numbers by accumulator index in blocks that never move as
    // species are added.
    bool m_keepsRangeAndSum;
    bool m_keepsSpread;
    bool m_keepsNumbers;
    std::vector<std::unique_ptr<SpreadSums[]>> m_spreadBlocks;
    std::deque<KeptNumbers> m_numbers;
    // The quartiles of each list, by the same index, once one of them was asked for.
    std::deque<KeptQuartiles> m_quartiles;
};

} // namespace calvane
