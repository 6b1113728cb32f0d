#include "species_statistics.h"

#include <cmath>

namespace calvane {

namespace {

// The smallest magnitude that rounds to infinity as a double: halfway between the largest
// double and 2^1024, where ties go to the even neighbour, infinity.
constexpr long double doubleOverflowThreshold = 0x1.fffffffffffff8p+1023L;

} // namespace

void SpeciesStatistics::add(const ChunkResult& chunk) {
    std::size_t cell = 0;
    std::size_t spelling = 0;
    // With many species the accumulators of the next lines are far apart in memory: ask for
    // them a few lines ahead.
    constexpr std::size_t prefetchDistance = 4;
    for (std::size_t line = 0; line < chunk.lineSpecies.size(); ++line) {
        if (line + prefetchDistance < chunk.lineSpecies.size()) {
            const std::uint32_t ahead = chunk.lineSpecies[line + prefetchDistance];
            if (ahead < m_rowOfSpecies.size() && m_rowOfSpecies[ahead] != unseen) {
                const char* row = reinterpret_cast<const char*>(
                    m_accumulators.data() + std::size_t{m_rowOfSpecies[ahead]} * m_measureCount);
                const std::size_t rowBytes = m_measureCount * sizeof(Accumulator);
                for (std::size_t offset = 0; offset < rowBytes; offset += 64)
                    __builtin_prefetch(row + offset, 1);
            }
        }
        const std::uint32_t id = chunk.lineSpecies[line];
        if (id >= m_rowOfSpecies.size())
            m_rowOfSpecies.resize(std::size_t{id} + 1, unseen);
        std::uint32_t& row = m_rowOfSpecies[id];
        if (row == unseen) {
            // The species first appears on this line, so the piece has its spelling here.
            while (chunk.firstSpellings[spelling].line < line)
                ++spelling;
            row = static_cast<std::uint32_t>(m_names.size());
            m_names.push_back(*chunk.firstSpellings[spelling].name);
            m_accumulators.resize(m_accumulators.size() + m_measureCount);
        }
        const std::size_t base = std::size_t{row} * m_measureCount;
        for (const std::size_t end = chunk.lineCellsEnd[line]; cell < end; ++cell)
            addValue(base + chunk.cellMeasures[cell], chunk.cellValues[cell]);
    }
}

void SpeciesStatistics::addValue(std::size_t index, double value) {
    Accumulator& accumulator = m_accumulators[index];
    ++accumulator.count;
    if (!(accumulator.maximum >= value))
        accumulator.maximum = value;
    if (accumulator.minimum > value)
        accumulator.minimum = value;
    if (std::isnan(accumulator.sum)) {
        m_extendedSums[index] += value;
        return;
    }
    const long double sum = static_cast<long double>(accumulator.sum) + value;
    if (std::fabs(sum) >= doubleOverflowThreshold) [[unlikely]] {
        m_extendedSums[index] = sum;
        accumulator.sum = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    accumulator.sum = static_cast<double>(sum);
}

long double SpeciesStatistics::mean(std::size_t species, std::size_t measure) const {
    const std::size_t index = species * m_measureCount + measure;
    const Accumulator& accumulator = m_accumulators[index];
    const long double sum = std::isnan(accumulator.sum) ? m_extendedSums.at(index)
                                                        : static_cast<long double>(accumulator.sum);
    return sum / static_cast<long double>(accumulator.count);
}

} // namespace calvane
