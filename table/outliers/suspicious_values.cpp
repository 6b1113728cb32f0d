/*
 * Screens numbers against their species' fences and gathers what a box plot draws, both from the
 * quartiles and a pass over the kept numbers. The constructor goes through each species and
 * measure, holds the farthest values in a bounded heap, then sorts them and indexes them by
 * species and measure. findLines matches those entries with the cells of a second reading, and
 * linesFound sorts once more. The index holds positions in m_kept, so findLines must be done
 * before linesFound.
 */
#include "table/outliers/suspicious_values.h"

#include "table/statistics/kept_numbers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ranges>
#include <span>
#include <utility>

namespace calvane {

namespace {

// Each quantile is dereferenced unchecked: callers first make sure that the row has a number in
// the measure.
Quartiles quartilesOf(const SpeciesStatistics::Row& row, std::size_t measure) {
    return {*row.quantile(measure, {1, 4}), *row.quantile(measure, {1, 2}),
            *row.quantile(measure, {3, 4})};
}

// Calls visit for each number of a species in a measure.
template <typename Visit>
void forEachNumber(const SpeciesStatistics::Row& row, std::size_t measure, const Visit& visit) {
    const KeptNumbers& numbers = row.numbers(measure);
    for (std::size_t block = 0; block < numbers.blockCount(); ++block)
        for (const double number : numbers.block(block))
            visit(number);
}

// How far value lies from the box, in IQRs.
double reachOf(const TukeyFences& fences, double value) {
    const double past =
        value < fences.firstQuartile ? fences.firstQuartile - value : value - fences.thirdQuartile;
    // Equal quartiles leave no unit to divide by. Otherwise, with quartiles 10 and 14, a value of
    // 24 lies 10 past the box, a reach of 2.5.
    if (fences.spread() == 0)
        return std::numeric_limits<double>::infinity();
    return past / fences.spread();
}

// The farthest first; among equals, in the order of the lines, then of the measures, and before
// the lines are known of the species.
bool liesFarther(const SuspiciousValue& a, const SuspiciousValue& b) {
    // Two infinite reaches compare equal, so values beyond boxes without width are ordered by the
    // later keys.
    if (a.reach != b.reach)
        return a.reach > b.reach;
    if (a.line != b.line)
        return a.line < b.line;
    if (a.species != b.species)
        return a.species < b.species;
    if (a.measure != b.measure)
        return a.measure < b.measure;
    return a.value < b.value;
}

} // namespace

std::optional<BoxSpread> boxSpread(const SpeciesStatistics::Row& row, std::size_t measure) {
    if (row.count(measure) == 0)
        return std::nullopt;
    BoxSpread spread;
    spread.quartiles = quartilesOf(row, measure);
    spread.fences = {spread.quartiles.first, spread.quartiles.third};
    spread.minimum = std::numeric_limits<double>::infinity();
    spread.maximum = -std::numeric_limits<double>::infinity();
    // The whiskers start at the box and only move outward, so they never end inside it. With
    // quartiles 10 and 14 the fences are 4 and 20: 5 can lengthen the low whisker, 21 counts only
    // for the maximum.
    spread.lowWhisker = spread.quartiles.first;
    spread.highWhisker = spread.quartiles.third;
    forEachNumber(row, measure, [&spread](double number) {
        spread.minimum = std::min(spread.minimum, number);
        spread.maximum = std::max(spread.maximum, number);
        if (!spread.fences.outside(number)) {
            spread.lowWhisker = std::min(spread.lowWhisker, number);
            spread.highWhisker = std::max(spread.highWhisker, number);
        }
    });
    return spread;
}

SuspiciousValues::SuspiciousValues(const SpeciesStatistics& statistics, std::size_t mostKept)
    : m_measureCount(statistics.measureCount()) {
    // A heap whose top is the nearest of the farthest kept so far: a value farther than it
    // takes its place.
    for (std::size_t species = 0; species < statistics.speciesCount(); ++species) {
        const SpeciesStatistics::Row row = statistics.row(species);
        for (std::size_t measure = 0; measure < m_measureCount; ++measure) {
            if (row.count(measure) == 0)
                continue;
            const Quartiles quartiles = quartilesOf(row, measure);
            const TukeyFences fences{quartiles.first, quartiles.third};
            forEachNumber(row, measure, [&](double number) {
                if (!fences.outside(number))
                    return;
                const SuspiciousValue value{
                    .line = 0,
                    .species = species,
                    .measure = measure,
                    .value = number,
                    .fence = number < fences.lower() ? fences.lower() : fences.upper(),
                    .farOut = fences.farOut(number),
                    .reach = reachOf(fences, number),
                };
                // Counted before the heap decides, so that the values it drops are included.
                if (value.farOut)
                    ++m_far;
                if (m_kept.size() < mostKept) {
                    m_kept.push_back(value);
                    std::ranges::push_heap(m_kept, liesFarther);
                } else if (mostKept > 0 && liesFarther(value, m_kept.front())) {
                    // The nearest value moves to the back and is overwritten. It joins the others,
                    // so that kept and others still add up to all found.
                    std::ranges::pop_heap(m_kept, liesFarther);
                    m_kept.back() = value;
                    std::ranges::push_heap(m_kept, liesFarther);
                    ++m_others;
                } else {
                    ++m_others;
                }
            });
        }
    }
    // Sorting by this comparison puts the farthest first, and must precede the indexing, which
    // records positions.
    std::ranges::sort_heap(m_kept, liesFarther);
    // The measure stays below m_measureCount, so no two pairs share a key: with 3 measures,
    // species 2 and measure 1 give 7.
    for (std::size_t index = 0; index < m_kept.size(); ++index)
        m_unplaced[m_kept[index].species * m_measureCount + m_kept[index].measure].push_back(index);
}

void SuspiciousValues::findLines(const ChunkResult& piece, std::uint64_t firstLine,
                                 const SpeciesStatistics& reading) {
    if (m_unplaced.empty())
        return;
    std::uint32_t cell = 0;
    for (std::size_t line = 0; line < piece.lineSpecies.size(); ++line) {
        // The key matches only if this reading numbers species and measures as the statistics did.
        const std::size_t species = reading.speciesOfId(piece.lineSpecies[line]);
        for (; cell < piece.lineCellsEnd[line]; ++cell) {
            const auto unplaced =
                m_unplaced.find(species * m_measureCount + piece.cellMeasures[cell]);
            if (unplaced == m_unplaced.end())
                continue;
            std::vector<std::size_t>& indices = unplaced->second;
            const auto match = std::ranges::find_if(indices, [&](std::size_t index) {
                // Exact equality: the second reading must give the very same double. Of equal
                // values, each cell takes one entry, so repeats get lines of their own.
                return m_kept[index].value == piece.cellValues[cell];
            });
            if (match == indices.end())
                continue;
            m_kept[*match].line = firstLine + line;
            indices.erase(match);
            // Once the last entry is gone, later pieces return at once.
            if (indices.empty())
                m_unplaced.erase(unplaced);
        }
    }
}

void SuspiciousValues::linesFound() {
    std::ranges::sort(m_kept, liesFarther);
    m_unplaced.clear();
}

} // namespace calvane
