#pragma once

#include "table/core/field_list.h"
#include "table/parse/chunk_result.h"
#include "table/species/text_arena.h"
#include "table/statistics/kept_numbers.h"
#include "table/statistics/quantile_position.h"
#include "table/statistics/quartile.h"
#include "table/statistics/spread_sums.h"
#include "table/statistics/statistic.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
//
// The accumulators are split into shards by species, so that several threads can add the same
// pieces at once, each its own species: a species' numbers are all added by one shard, in file
// order, whatever thread runs it, and the sums are the same for every number of shards.
class SpeciesStatistics {
  public:
    // Only what the statistics asked for need is kept: the exact sums of the standard
    // deviation, the numbers themselves for the quantiles, found by quantileType.
    // shards: at least this many, rounded up to a power of two.
    SpeciesStatistics(std::size_t measureCount, std::span<const Statistic> statistics,
                      unsigned shards = 1, QuantileType quantileType = defaultQuantileType);

    // Names the species that first appear in the piece: for every piece in file order, on one
    // thread at a time.
    void addSpecies(const ChunkResult& chunk);
    // Adds the numbers of the piece's lines whose species belong to the shard: for each shard,
    // the pieces in file order, one at a time; different shards may add at the same time.
    void addNumbers(const ChunkResult& chunk, unsigned shard);
    // Every shard, on this thread.
    void addNumbers(const ChunkResult& chunk) {
        for (unsigned shard = 0; shard < shardCount(); ++shard)
            addNumbers(chunk, shard);
    }
    unsigned shardCount() const { return static_cast<unsigned>(m_shards.size()); }

    // What follows reads the statistics once every piece has been added.
    std::size_t speciesCount() const { return m_names.size(); }
    std::size_t measureCount() const { return m_measureCount; }
    std::string_view speciesName(std::size_t species) const { return m_names[species]; }
    const std::vector<std::string_view>& speciesNames() const { return m_names; }
    // The species, in order of first appearance, of a registry number that a line had.
    std::size_t speciesOfId(std::uint32_t id) const { return m_rowOfSpecies[id]; }
    class Row;
    // The statistics of one species, found once for all its measures.
    Row row(std::size_t species) const;
    // Whether the numbers are kept, for the quantiles; their exact sums, for the standard
    // deviation and the statistics akin to it.
    bool keepsNumbers() const { return m_keepsNumbers; }
    bool keepsSpread() const { return m_keepsSpread; }
    // Works out the quantiles of species first to end - 1, so that asking for them later costs
    // nothing: ranges apart at the same time on different threads.
    void settleQuantiles(std::size_t first, std::size_t end);

  private:
    struct Shard;

  public:
    class Row {
      public:
        // The minimum, maximum and sum, when one of min, max and mean was asked for.
        const Accumulator& accumulator(std::size_t measure) const {
            return m_accumulators[measure];
        }
        // How many numbers the species has in the measure.
        std::uint64_t count(std::size_t measure) const;
        // The mean with a 64-bit significand, from the sum and count; only for a count above 0.
        long double mean(std::size_t measure) const;
        // The sample standard deviation; none below two numbers. It, and the four after it, only
        // when one of the statistics of the spread or the sum was asked for.
        std::optional<double> standardDeviation(std::size_t measure) const;
        // The population standard deviation; none without a number.
        std::optional<double> populationStandardDeviation(std::size_t measure) const;
        // The standard error of the mean; none below two numbers.
        std::optional<double> standardError(std::size_t measure) const;
        // The exact sum rounded once; none without a number.
        std::optional<double> exactSum(std::size_t measure) const;
        // The exact sums the coefficient of variation and the confidence interval start from.
        SpreadSums::ExactSpread exactSpread(std::size_t measure) const {
            return m_spreads[measure].exactSpread();
        }
        // Whether that standard deviation is past the double range, so that the summary writes
        // it INF; worked out only for the few whose numbers can make it so. Only when it was
        // asked for.
        bool standardDeviationPastTheDoubleRange(std::size_t measure) const;
        // The quantile at a probability the statistics asked for (quantileRequest()), the
        // interquartile range when asked for; none without a number. They are worked out
        // together the first time one is asked for.
        std::optional<double> quantile(std::size_t measure, Probability probability) const;
        std::optional<double> interquartileRange(std::size_t measure) const;
        // The numbers kept for the quartiles, in every measure.
        std::uint64_t numbersKept() const;
        // The numbers of one measure, as kept for the quartiles. Only when they are kept.
        const KeptNumbers& numbers(std::size_t measure) const { return m_numbers[measure]; }

      private:
        friend class SpeciesStatistics;
        Row(const SpeciesStatistics& statistics, Shard& shard, std::size_t block, std::size_t cell,
            std::size_t index);

        const SpeciesStatistics& m_statistics;
        Shard& m_shard;
        Accumulator* m_accumulators;
        SpreadSums* m_spreads;      // when kept
        KeptNumbers* m_numbers;     // when kept
        KeptQuantiles* m_quantiles; // with the numbers
        std::size_t m_index;        // of the row's first measure, in its shard
    };

  private:
    // The accumulators of the species whose registry numbers leave remainder s when divided by
    // the number of shards (a power of two), in blocks of rows that never move: a table of many
    // species grows them without ever holding an old and a new copy side by side. The rows are in
    // the order of the registry numbers, a shard's number k·shards + s in row k.
    struct Shard {
        std::vector<std::unique_ptr<Accumulator[]>> rowBlocks;
        // When asked for, in blocks like the accumulators': the spreads, the numbers.
        std::vector<std::unique_ptr<SpreadSums[]>> spreadBlocks;
        std::vector<std::unique_ptr<KeptNumbers[]>> numberBlocks;
        // With the numbers, their quantiles once worked out.
        std::vector<std::unique_ptr<KeptQuantiles[]>> quantileBlocks;
        // Sums past the double range, by the index of their accumulator in the shard; rare, so
        // kept aside.
        std::unordered_map<std::size_t, long double> extendedSums;
        // The lines of the piece being added whose species are the shard's.
        std::vector<std::uint32_t> lines;
    };
    unsigned shardOf(std::uint32_t id) const { return id & (shardCount() - 1); }
    std::size_t rowOf(std::uint32_t id) const { return id >> m_shardShift; }
    // Where a shard's row starts: its block, and its first measure's cell in the block.
    struct RowPlace {
        std::size_t block;
        std::size_t cell;
    };
    RowPlace placeOf(std::size_t row) const {
        const std::size_t rowMask = (std::size_t{1} << m_rowsPerBlockShift) - 1;
        return {row >> m_rowsPerBlockShift, (row & rowMask) * m_measureCount};
    }
    // Makes the blocks up to the shard's row, on the shard's thread.
    void makeRow(Shard& shard, std::size_t row);
    // index: the accumulator's index in its shard, which keys the extended sums.
    void addValue(Shard& shard, Accumulator& accumulator, std::size_t index, const double& value);
    // The additions of sums or numbers from 2^1022 on, and past the double range; out of the
    // way of the others.
    [[gnu::noinline]] void addNearTheEndOfTheRange(Shard& shard, Accumulator& accumulator,
                                                   std::size_t index, double value);

    std::size_t m_measureCount;
    unsigned m_shardShift;
    // Rows of a block, a power of two: finding a row takes a shift and a mask.
    std::size_t m_rowsPerBlockShift;
    bool m_keepsRangeAndSum;
    bool m_keepsSpread;
    bool m_keepsNumbers;
    // The quantiles asked for, each probability once.
    QuantileRequest m_quantileRequest;
    // Whether the accumulators count the numbers: the spreads and the numbers kept count them
    // too, and a line need not touch its accumulators for the count alone.
    bool m_countsInAccumulators;
    // Each shard is only ever touched by the thread adding to it, so they do not share cache
    // lines either.
    struct alignas(64) PaddedShard : Shard {};
    mutable std::vector<PaddedShard> m_shards;
    // In order of first appearance: the names, and the registry number of each species; the
    // species of each registry number. The names' bytes lie in an arena, which a table of
    // millions of species fills with a few hundred allocations.
    TextArena m_nameBytes;
    std::vector<std::string_view> m_names;
    std::vector<std::uint32_t> m_idOfSpecies;
    static constexpr std::uint32_t unseen = UINT32_MAX;
    std::vector<std::uint32_t> m_rowOfSpecies;
};

// Inline: the summary asks for them once a number, millions of times.
inline long double SpeciesStatistics::Row::mean(std::size_t measure) const {
    const Accumulator& accumulator = m_accumulators[measure];
    const long double sum = std::isnan(accumulator.sum) ? m_shard.extendedSums.at(m_index + measure)
                                                        : static_cast<long double>(accumulator.sum);
    return sum / static_cast<long double>(accumulator.count);
}

inline std::uint64_t SpeciesStatistics::Row::count(std::size_t measure) const {
    if (m_statistics.m_countsInAccumulators)
        return m_accumulators[measure].count;
    if (m_spreads != nullptr)
        return m_spreads[measure].count();
    return m_numbers[measure].size();
}

} // namespace calvane
