/*
 * Merges the chunks of a table into totals per species and measure, then answers means, deviations
 * and quartiles from them. add turns a line's species id into a dense row number, given in order
 * of first appearance, and this one number finds the species' name, accumulators, spread sums and
 * kept numbers. Chunks must therefore be added in the text's order for the names to keep it. The
 * constructor derives from the requested statistics what addValue and add store, so a result has
 * data behind it only if a statistic needing that data was requested.
 */
#include "table/species/species_statistics.h"

#include "table/species/quartile.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace calvane {

namespace {

// The smallest magnitude that rounds to infinity as a double: halfway between the largest
// double and 2^1024, where ties go to the even neighbour, infinity.
constexpr long double doubleOverflowThreshold = 0x1.fffffffffffff8p+1023L;

// Blocks of accumulator rows of about a megabyte, a power of two rows each, so that finding a
// row takes a shift and a mask; one row each when a row alone is larger.
std::size_t rowsPerBlockShift(std::size_t measureCount) {
    constexpr std::size_t blockBytes = std::size_t{1} << 16;
    const std::size_t rowBytes = std::max<std::size_t>(1, measureCount) * sizeof(Accumulator);
    // bit_width less one rounds the quotient down to a power of two: 100 rows would give 7 - 1 =
    // 6, so 64 rows a block. A quotient of 0 is raised to 1, giving shift 0.
    return static_cast<std::size_t>(
               std::bit_width(std::max<std::size_t>(1, blockBytes / rowBytes))) -
           1;
}

void prefetchForWriting(const void* start, std::size_t bytes) {
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(static_cast<const char*>(start) + offset, 1);
}

} // namespace

SpeciesStatistics::SpeciesStatistics(std::size_t measureCount,
                                     std::span<const Statistic> statistics)
    : m_measureCount(measureCount), m_rowsPerBlockShift(rowsPerBlockShift(measureCount)),
      m_keepsRangeAndSum(std::ranges::any_of(statistics,
                                             [](Statistic statistic) {
                                                 // The mean shares the range's flag because addValue
                                                 // updates the sum and the range together; the count
                                                 // is kept whatever is asked.
                                                 return statistic == Statistic::Minimum ||
                                                        statistic == Statistic::Maximum ||
                                                        statistic == Statistic::Mean;
                                             })),
      m_keepsSpread(std::ranges::find(statistics, Statistic::StandardDeviation) !=
                    statistics.end()),
      m_keepsNumbers(std::ranges::any_of(statistics, [](Statistic statistic) {
          return statistic == Statistic::Median || statistic == Statistic::FirstQuartile ||
                 statistic == Statistic::ThirdQuartile;
      })) {}

void SpeciesStatistics::add(const ChunkResult& chunk) {
    // Both cursors only move forward over the whole chunk, so cells and first spellings must come
    // in line order.
    std::size_t cell = 0;
    std::size_t spelling = 0;
    // With many species the accumulators of the next lines are far apart in memory: ask for
    // them a few lines ahead.
    constexpr std::size_t prefetchDistance = 4;
    for (std::size_t line = 0; line < chunk.lineSpecies.size(); ++line) {
        if (line + prefetchDistance < chunk.lineSpecies.size()) {
            const std::uint32_t ahead = chunk.lineSpecies[line + prefetchDistance];
            // A species not met yet has no row to prefetch; its id may even lie past the end of
            // the table.
            if (ahead < m_rowOfSpecies.size() && m_rowOfSpecies[ahead] != unseen) {
                prefetchForWriting(row(m_rowOfSpecies[ahead]),
                                   m_measureCount * sizeof(Accumulator));
                if (m_keepsSpread)
                    prefetchForWriting(rowIn(m_spreadBlocks, m_rowOfSpecies[ahead]),
                                       m_measureCount * sizeof(SpreadSums));
            }
        }
        const std::uint32_t id = chunk.lineSpecies[line];
        if (id >= m_rowOfSpecies.size())
            m_rowOfSpecies.resize(std::size_t{id} + 1, unseen);
        std::uint32_t& species = m_rowOfSpecies[id];
        if (species == unseen) {
            // The species first appears on this line, so the piece has its spelling here.
            while (chunk.firstSpellings[spelling].line < line)
                ++spelling;
            species = static_cast<std::uint32_t>(m_names.size());
            m_names.emplace_back(chunk.firstSpellings[spelling].name);
            const std::size_t rowsPerBlock = std::size_t{1} << m_rowsPerBlockShift;
            // Rows are numbered without gaps, so a block is needed exactly when a number starts
            // one: with 64 rows a block, at 0, 64, 128. Earlier blocks stay where they are.
            if (species % rowsPerBlock == 0) {
                m_rowBlocks.push_back(
                    std::make_unique<Accumulator[]>(rowsPerBlock * m_measureCount));
                if (m_keepsSpread)
                    m_spreadBlocks.push_back(
                        std::make_unique<SpreadSums[]>(rowsPerBlock * m_measureCount));
            }
            if (m_keepsNumbers) {
                m_numbers.resize(m_names.size() * m_measureCount);
                m_quartiles.resize(m_numbers.size());
            }
        }
        Accumulator* const accumulators = row(species);
        SpreadSums* const spreads = m_keepsSpread ? rowIn(m_spreadBlocks, species) : nullptr;
        // Flat index of the species' first measure: with 3 measures, species 2 starts at 6 and its
        // measure 1 is 7.
        const std::size_t base = std::size_t{species} * m_measureCount;
        for (const std::size_t end = chunk.lineCellsEnd[line]; cell < end; ++cell) {
            const std::uint32_t measure = chunk.cellMeasures[cell];
            const double value = chunk.cellValues[cell];
            addValue(accumulators[measure], base + measure, value);
            if (spreads != nullptr)
                spreads[measure].add(value);
        }
    }
}

void SpeciesStatistics::addValue(Accumulator& accumulator, std::size_t index, double value) {
    ++accumulator.count;
    if (m_keepsNumbers)
        m_numbers[index].add(value);
    if (!m_keepsRangeAndSum)
        return;
    // Written as a negation so that a NaN maximum also gives way to the value.
    if (!(accumulator.maximum >= value))
        accumulator.maximum = value;
    if (accumulator.minimum > value)
        accumulator.minimum = value;
    // A NaN sum marks a total that has moved to m_extendedSums, where it stays even if later
    // values bring it back into range. Values must not be NaN themselves, or the mark would lose
    // its meaning.
    if (std::isnan(accumulator.sum)) {
        m_extendedSums[index] += value;
        return;
    }
    const long double sum = static_cast<long double>(accumulator.sum) + value;
    // Tested before narrowing: 1.7E308 + 1.7E308 is 3.4E308, which a double would turn into
    // infinity, losing the mean of 1.7E308.
    if (std::fabs(sum) >= doubleOverflowThreshold) [[unlikely]] {
        m_extendedSums[index] = sum;
        accumulator.sum = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    accumulator.sum = static_cast<double>(sum);
}

// The count must not be zero, as nothing here guards the division.
long double SpeciesStatistics::mean(std::size_t species, std::size_t measure) const {
    const std::size_t index = species * m_measureCount + measure;
    const Accumulator& accumulator = at(species, measure);
    const long double sum = std::isnan(accumulator.sum) ? m_extendedSums.at(index)
                                                        : static_cast<long double>(accumulator.sum);
    return sum / static_cast<long double>(accumulator.count);
}

std::optional<double> SpeciesStatistics::standardDeviation(std::size_t species,
                                                           std::size_t measure) const {
    const std::uint64_t count = at(species, measure).count;
    // One number has no spread to estimate, so fewer than two give no result.
    if (count < 2)
        return std::nullopt;
    return rowIn(m_spreadBlocks, species)[measure].standardDeviation(count);
}

std::optional<double> SpeciesStatistics::quartile(std::size_t species, std::size_t measure,
                                                  unsigned quarter) {
    const std::size_t index = species * m_measureCount + measure;
    // With no numbers there is no position to interpolate at, so the cell has no quartile.
    if (m_numbers[index].empty())
        return std::nullopt;
    return m_quartiles[index].quartile(m_numbers[index], quarter);
}

} // namespace calvane
