/*
 * Narrows a parsed piece to the chosen measures, in place and in one pass: cells of other fields
 * are dropped, the rest renumbered and each line's end moved to fit, before the columns of other
 * cells are rearranged the same way.
 */
#include "table/parse/chosen_measures.h"

#include "table/parse/skipped_cells.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace calvane {

void keepChosenMeasures(const DataLayout& layout, ChunkResult& result) {
    const std::vector<std::uint32_t>& measureOf = layout.measureOfField;
    std::size_t kept = 0;
    std::size_t at = 0;
    for (std::uint32_t& end : result.lineCellsEnd) {
        // The old end is read here before it is overwritten below. With three cells a line and one
        // dropped, ends 3 and 6 become 2 and 4.
        for (; at < end; ++at)
            if (const std::uint32_t measure = measureOf[result.cellMeasures[at]];
                measure != DataLayout::notMeasure) {
                // kept never passes at, so no unread cell is overwritten.
                result.cellMeasures[kept] = measure;
                result.cellValues[kept] = result.cellValues[at];
                ++kept;
            }
        end = static_cast<std::uint32_t>(kept);
    }
    result.cellMeasures.resize(kept);
    result.cellValues.resize(kept);
    if (result.otherColumns.empty())
        return;
    std::vector<OtherCells> chosen(layout.chosenMeasureCount);
    for (std::size_t offset = 0; offset < measureOf.size(); ++offset)
        if (measureOf[offset] != DataLayout::notMeasure)
            chosen[measureOf[offset]] = std::move(result.otherColumns[offset]);
    result.otherColumns = std::move(chosen);
}

} // namespace calvane
