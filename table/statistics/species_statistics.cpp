/*
 * Gathers for each species and measure only what the requested statistics need, then derives the
 * results from it on demand. A registry number fixes where a species' figures lie: its low bits
 * pick the shard, the rest the row, and one block and cell then index the accumulators, spread
 * sums, kept numbers and quantiles alike. addSpecies records the order of first appearance and
 * addNumbers fills the rows; row() needs both done for a species, as it points into blocks that
 * addNumbers makes. Sums that outgrow a double move to a side table of their shard.
 */
#include "table/statistics/species_statistics.h"

#include "table/statistics/exact_sum.h"
#include "table/statistics/nearest_double.h"
#include "table/statistics/quartile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <ranges>
#include <utility>

namespace calvane {

namespace {

// The smallest magnitude that rounds to infinity as a double: halfway between the largest
// double and 2^1024, where ties go to the even neighbour, infinity.
constexpr long double doubleOverflowThreshold = 0x1.fffffffffffff8p+1023L;

// Blocks of accumulator rows of about 64 KiB, a power of two rows each; one row each when a row
// alone is larger.
std::size_t rowsPerBlockShift(std::size_t measureCount) {
    constexpr std::size_t blockBytes = std::size_t{1} << 16;
    // At least one measure is assumed, so that the division below never has a zero divisor.
    const std::size_t rowBytes = std::max<std::size_t>(1, measureCount) * sizeof(Accumulator);
    // The bit width less one is the logarithm rounded down. With 3 measures of 32 bytes a row
    // takes 96 bytes, 65536 / 96 gives 682, and the shift is 9: 512 rows a block. A row larger
    // than a block gives 0 in the division, raised to 1, and so a shift of 0.
    return static_cast<std::size_t>(
               std::bit_width(std::max<std::size_t>(1, blockBytes / rowBytes))) -
           1;
}

bool isAnyOf(Statistic statistic, std::initializer_list<Statistic::Kind> kinds) {
    return std::ranges::find(kinds, statistic.kind()) != kinds.end();
}

bool needsAnyOf(std::span<const Statistic> statistics,
                std::initializer_list<Statistic::Kind> kinds) {
    return std::ranges::any_of(statistics,
                               [kinds](Statistic statistic) { return isAnyOf(statistic, kinds); });
}

bool sameProbability(Probability one, Probability other) {
    // Cross-multiplied rather than divided, so that nothing is rounded: 1/4 and 25/100 both give
    // 100.
    return std::uint64_t{one.numerator} * other.denominator ==
           std::uint64_t{other.numerator} * one.denominator;
}

// The probability of a quantile statistic.
Probability probabilityOf(Statistic statistic) {
    // quantileRequest lets only the four quantile kinds through to here, so the default case is
    // reached by the median alone.
    switch (statistic.kind()) {
    case Statistic::FirstQuartile:
        return {1, 4};
    case Statistic::ThirdQuartile:
        return {3, 4};
    case Statistic::Percentile:
        return {statistic.percent(), 100};
    default: // Median
        return {1, 2};
    }
}

QuantileRequest quantileRequest(std::span<const Statistic> statistics, QuantileType type) {
    QuantileRequest request{{}, false, type};
    for (const Statistic statistic : statistics) {
        if (statistic == Statistic::InterquartileRange) {
            // The range is no single probability, so it is asked for by a flag and adds nothing to
            // the list.
            request.interquartileRange = true;
            continue;
        }
        if (!isAnyOf(statistic, {Statistic::Median, Statistic::FirstQuartile,
                                 Statistic::ThirdQuartile, Statistic::Percentile}))
            continue;
        const Probability probability = probabilityOf(statistic);
        // Equal probabilities share one entry even when written differently: the median, 1/2, and
        // the 50th percentile, 50/100, are worked out once. Row::quantile searches with the same
        // comparison and so finds the entry for either.
        if (std::ranges::none_of(request.probabilities, [probability](Probability asked) {
                return sameProbability(asked, probability);
            }))
            request.probabilities.push_back(probability);
    }
    return request;
}

void prefetchForWriting(const void* start, std::size_t bytes) {
    // One request for every 64 bytes, the 1 announcing a write. This is only a hint to the
    // processor and changes no value.
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(static_cast<const char*>(start) + offset, 1);
}

} // namespace

// The number of shards is rounded up so that a mask and a shift can split a registry number: 5
// shards become 8, with a shift of 3, and 0 becomes 1. Later members are computed from earlier
// ones, so their order in the class matters. When no statistic needs sums, spreads or numbers, the
// accumulators still count.
SpeciesStatistics::SpeciesStatistics(std::size_t measureCount,
                                     std::span<const Statistic> statistics, unsigned shards,
                                     QuantileType quantileType)
    : m_measureCount(measureCount),
      m_shardShift(static_cast<unsigned>(std::bit_width(std::bit_ceil(std::max(1u, shards))) - 1)),
      m_rowsPerBlockShift(rowsPerBlockShift(measureCount)),
      m_keepsRangeAndSum(needsAnyOf(
          statistics, {Statistic::Minimum, Statistic::Maximum, Statistic::Mean, Statistic::Range})),
      m_keepsSpread(
          needsAnyOf(statistics, {Statistic::StandardDeviation, Statistic::StandardError,
                                  Statistic::CoefficientOfVariation, Statistic::ConfidenceLow,
                                  Statistic::ConfidenceHigh, Statistic::Sum,
                                  Statistic::PopulationStandardDeviation})),
      m_keepsNumbers(needsAnyOf(
          statistics, {Statistic::Median, Statistic::FirstQuartile, Statistic::ThirdQuartile,
                       Statistic::InterquartileRange, Statistic::Percentile})),
      m_quantileRequest(quantileRequest(statistics, quantileType)),
      m_countsInAccumulators(m_keepsRangeAndSum || (!m_keepsSpread && !m_keepsNumbers)),
      m_shards(std::size_t{1} << m_shardShift) {}

// Touches only the names and the two species maps, none of which addNumbers reads, so it can name
// a later piece's species while the shards are still adding earlier pieces.
void SpeciesStatistics::addSpecies(const ChunkResult& chunk) {
    // A species first appears in a piece on a line where one of its spellings does.
    for (const ChunkResult::FirstSpelling& spelling : chunk.firstSpellings) {
        const std::uint32_t id = chunk.lineSpecies[spelling.line];
        // Registry numbers need not arrive in order; the gaps are filled with unseen. The number
        // is widened before 1 is added, so that it cannot wrap.
        if (id >= m_rowOfSpecies.size())
            m_rowOfSpecies.resize(std::size_t{id} + 1, unseen);
        // A species known from an earlier piece, or from another spelling in this one, keeps its
        // first name and place.
        if (m_rowOfSpecies[id] != unseen)
            continue;
        m_rowOfSpecies[id] = static_cast<std::uint32_t>(m_names.size());
        // The bytes are copied because the views in m_names must outlast the piece.
        char* const name =
            static_cast<char*>(m_nameBytes.allocate(spelling.name.size(), alignof(char)));
        std::ranges::copy(spelling.name, name);
        m_names.emplace_back(name, spelling.name.size());
        m_idOfSpecies.push_back(id);
    }
}

void SpeciesStatistics::makeRow(Shard& shard, std::size_t row) {
    const std::size_t rowsPerBlock = std::size_t{1} << m_rowsPerBlockShift;
    const std::size_t cells = rowsPerBlock * m_measureCount;
    // A loop, since a row can lie several blocks past the last: with 512 rows a block, row 1200
    // needs blocks 0 to 2. The test looks at rowBlocks alone, so the other lists must grow in step
    // with it. Growth moves only the pointers to blocks, so cells already in use stay where they
    // are.
    while (shard.rowBlocks.size() <= row >> m_rowsPerBlockShift) {
        shard.rowBlocks.push_back(std::make_unique<Accumulator[]>(cells));
        if (m_keepsSpread)
            shard.spreadBlocks.push_back(std::make_unique<SpreadSums[]>(cells));
        if (m_keepsNumbers) {
            shard.numberBlocks.push_back(std::make_unique<KeptNumbers[]>(cells));
            shard.quantileBlocks.push_back(std::make_unique<KeptQuantiles[]>(cells));
        }
    }
}

void SpeciesStatistics::addNumbers(const ChunkResult& chunk, unsigned shardNumber) {
    Shard& shard = m_shards[shardNumber];
    // The shard's lines first, without a branch: with many species, whether a line is the
    // shard's is a toss of a coin.
    const std::size_t lines = chunk.lineSpecies.size();
    // Room for every line, even if few are the shard's, because the loop below writes a slot on
    // each pass.
    shard.lines.resize(lines);
    std::size_t own = 0;
    for (std::size_t line = 0; line < lines; ++line) {
        shard.lines[own] = static_cast<std::uint32_t>(line);
        own += shardOf(chunk.lineSpecies[line]) == shardNumber ? 1 : 0;
    }
    // With many species the accumulators of the next lines are far apart in memory: ask for
    // them a few lines ahead.
    constexpr std::size_t prefetchDistance = 4;
    for (std::size_t i = 0; i < own; ++i) {
        if (i + prefetchDistance < own) {
            const auto [block, cell] =
                placeOf(rowOf(chunk.lineSpecies[shard.lines[i + prefetchDistance]]));
            // The row ahead may be in a block not made yet; it is made when its line is reached,
            // and the prefetch is skipped.
            if (block < shard.rowBlocks.size()) {
                if (m_countsInAccumulators)
                    prefetchForWriting(&shard.rowBlocks[block][cell],
                                       m_measureCount * sizeof(Accumulator));
                if (m_keepsSpread)
                    prefetchForWriting(&shard.spreadBlocks[block][cell],
                                       m_measureCount * sizeof(SpreadSums));
            }
        }
        const std::uint32_t line = shard.lines[i];
        const std::size_t row = rowOf(chunk.lineSpecies[line]);
        // Done before any pointer into the blocks is taken, and even for a line without cells,
        // since row() expects the block of every named species to exist.
        makeRow(shard, row);
        const auto [block, cell] = placeOf(row);
        Accumulator* const accumulators = &shard.rowBlocks[block][cell];
        SpreadSums* const spreads = m_keepsSpread ? &shard.spreadBlocks[block][cell] : nullptr;
        KeptNumbers* const numbers = m_keepsNumbers ? &shard.numberBlocks[block][cell] : nullptr;
        // Counted through the whole shard, unlike cell, which starts again in each block. With 3
        // measures and 512 rows a block, row 600 has index 1800 but cell 264 of block 1.
        const std::size_t index = row * m_measureCount;
        const std::size_t end = chunk.lineCellsEnd[line];
        for (std::size_t at = line == 0 ? 0 : chunk.lineCellsEnd[line - 1]; at < end; ++at) {
            const std::uint32_t measure = chunk.cellMeasures[at];
            // By reference, which the merge's benchmark finds some 5 % faster: fewer copies of
            // the number go between the vector and x87 registers.
            const double& value = chunk.cellValues[at];
            if (m_countsInAccumulators)
                addValue(shard, accumulators[measure], index + measure, value);
            if (spreads != nullptr)
                spreads[measure].add(value);
            if (numbers != nullptr)
                numbers[measure].add(value);
        }
    }
}

void SpeciesStatistics::addValue(Shard& shard, Accumulator& accumulator, std::size_t index,
                                 const double& value) {
    ++accumulator.count;
    // Here only the count was wanted, so minimum, maximum and sum keep their starting values.
    if (!m_keepsRangeAndSum)
        return;
    // An equal value replaces neither extreme, so of -0.0 and +0.0 the first one met stays.
    if (!(accumulator.maximum >= value))
        accumulator.maximum = value;
    if (accumulator.minimum > value)
        accumulator.minimum = value;
    // Below 2^1022 each, a sum and a number add up to less than the largest double: the x87
    // unit adds them with nothing to check. The test, on the exponents' bits so that the sum
    // is not also loaded into a vector register, fails for the NaN that marks a sum gone past
    // the double range too.
    const auto exponent = [](const double& number) {
        // The shift drops the 52 bits of the significand and the mask drops the sign, so negative
        // numbers are judged by their magnitude.
        return std::bit_cast<std::uint64_t>(number) >> 52 & 0x7FF;
    };
    // The stored exponent of 2^1022, with the bias of 1023 added: 2045. Infinity and NaN have 2047
    // and so never take the short way.
    constexpr std::uint64_t halfExponent = 1023 + 1022;
    if (std::max(exponent(accumulator.sum), exponent(value)) < halfExponent) [[likely]] {
        accumulator.sum = static_cast<double>(static_cast<long double>(accumulator.sum) + value);
        return;
    }
    addNearTheEndOfTheRange(shard, accumulator, index, value);
}

void SpeciesStatistics::addNearTheEndOfTheRange(Shard& shard, Accumulator& accumulator,
                                                std::size_t index, double value) {
    // Once a sum has moved to extendedSums it stays there, even if later numbers bring it back
    // into the double range; mean() looks for it there by the same NaN.
    if (std::isnan(accumulator.sum)) {
        shard.extendedSums[index] += value;
        return;
    }
    const long double sum = static_cast<long double>(accumulator.sum) + value;
    // Tested before the sum is narrowed, as from this magnitude on the cast would give infinity
    // and lose the sum. Below it the cast gives a finite double.
    if (std::fabs(sum) >= doubleOverflowThreshold) {
        shard.extendedSums[index] = sum;
        accumulator.sum = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    accumulator.sum = static_cast<double>(sum);
}

SpeciesStatistics::Row SpeciesStatistics::row(std::size_t species) const {
    // From order of appearance back to registry number, which alone tells the place: with 4
    // shards, number 13 is in shard 1, row 3.
    const std::uint32_t id = m_idOfSpecies[species];
    const std::size_t row = rowOf(id);
    const RowPlace place = placeOf(row);
    return {*this, m_shards[shardOf(id)], place.block, place.cell, row * m_measureCount};
}

// The row holds references and pointers into the shard, so it must not outlive the statistics. A
// pointer is null when its figures are not kept, and the methods that use it do not check: ask
// keepsSpread() or keepsNumbers() first.
SpeciesStatistics::Row::Row(const SpeciesStatistics& statistics, Shard& shard, std::size_t block,
                            std::size_t cell, std::size_t index)
    : m_statistics(statistics), m_shard(shard), m_accumulators(&shard.rowBlocks[block][cell]),
      m_spreads(statistics.m_keepsSpread ? &shard.spreadBlocks[block][cell] : nullptr),
      m_numbers(statistics.m_keepsNumbers ? &shard.numberBlocks[block][cell] : nullptr),
      m_quantiles(statistics.m_keepsNumbers ? &shard.quantileBlocks[block][cell] : nullptr),
      m_index(index) {}

std::optional<double> SpeciesStatistics::Row::standardDeviation(std::size_t measure) const {
    const SpreadSums& spread = m_spreads[measure];
    // The sample deviation divides by the count less one, which a single number would make zero.
    if (spread.count() < 2)
        return std::nullopt;
    return spread.standardDeviation();
}

bool SpeciesStatistics::Row::standardDeviationPastTheDoubleRange(std::size_t measure) const {
    const SpreadSums& spread = m_spreads[measure];
    // The order of the tests saves work: the deviation itself is computed only when the two
    // cheaper tests leave it open.
    return spread.count() >= 2 && spread.mayPassTheDoubleRange() &&
           std::isinf(spread.standardDeviation());
}

std::optional<double>
SpeciesStatistics::Row::populationStandardDeviation(std::size_t measure) const {
    const SpreadSums& spread = m_spreads[measure];
    // Dividing by the count itself, this deviation exists from one number on.
    if (spread.count() == 0)
        return std::nullopt;
    return spread.populationStandardDeviation();
}

std::optional<double> SpeciesStatistics::Row::standardError(std::size_t measure) const {
    const SpreadSums& spread = m_spreads[measure];
    if (spread.count() < 2)
        return std::nullopt;
    return spread.standardError();
}

std::optional<double> SpeciesStatistics::Row::exactSum(std::size_t measure) const {
    const SpreadSums& spread = m_spreads[measure];
    if (spread.count() == 0)
        return std::nullopt;
    const ExactSum::Value sum = spread.exactSum();
    // The sum arrives as magnitude, exponent and sign, and becomes a double only in this one step.
    return nearestDouble(sum.magnitude, false, sum.exponent, sum.negative);
}

std::optional<double> SpeciesStatistics::Row::quantile(std::size_t measure,
                                                       Probability probability) const {
    const KeptNumbers& numbers = m_numbers[measure];
    // Must come before values(), which takes no empty list: its count of 0 means that nothing has
    // been worked out yet.
    if (numbers.empty())
        return std::nullopt;
    const QuantileRequest& request = m_statistics.m_quantileRequest;
    // The position in the request is also the position in the results. The probability must be one
    // that was asked for: a failed search would give an index past the last quantile.
    const auto asked = std::ranges::find_if(request.probabilities, [probability](Probability one) {
        return sameProbability(one, probability);
    });
    // The first call for a measure writes the kept values into the shard, although the method is
    // const, so two threads must not make it at once for the same species.
    return m_quantiles[measure]
        .values(numbers, request)
        .quantiles[static_cast<std::size_t>(asked - request.probabilities.begin())];
}

std::optional<double> SpeciesStatistics::Row::interquartileRange(std::size_t measure) const {
    const KeptNumbers& numbers = m_numbers[measure];
    if (numbers.empty())
        return std::nullopt;
    return m_quantiles[measure].values(numbers, m_statistics.m_quantileRequest).interquartileRange;
}

std::uint64_t SpeciesStatistics::Row::numbersKept() const {
    std::uint64_t numbers = 0;
    // Reads m_numbers without a check, so it is only for statistics that keep the numbers.
    for (std::size_t measure = 0; measure < m_statistics.m_measureCount; ++measure)
        numbers += m_numbers[measure].size();
    return numbers;
}

void SpeciesStatistics::settleQuantiles(std::size_t first, std::size_t end) {
    for (std::size_t species = first; species < end; ++species) {
        // Needs keepsNumbers(). Each species has its own cells, even where two share a shard, so
        // threads given separate ranges never write the same values.
        const Row numbers = row(species);
        // Called for its effect, not its result: values() works out the whole request at once, so
        // this settles every quantile even when the interquartile range was not asked for. A
        // measure without numbers is passed over.
        for (std::size_t measure = 0; measure < m_measureCount; ++measure)
            numbers.interquartileRange(measure);
    }
}

} // namespace calvane
