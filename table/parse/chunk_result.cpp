/*
 * Returns a result to its starting state between two pieces, while its vectors keep their capacity
 * for the next one.
 */
#include "table/parse/chunk_result.h"

namespace calvane {

void ChunkResult::clear() {
    validUtf8 = true;
    textEnded = false;
    missingSpeciesField = false;
    missingSpeciesLineFields = 0;
    lineSpecies.clear();
    lineCellsEnd.clear();
    cellMeasures.clear();
    cellValues.clear();
    firstSpellings.clear();
    otherColumns.clear();
    utf8Shape = Utf8Shape::Ascii;
    malformedUtf8 = {};
    openQuotes = {};
    specieslessLines = {};
    // Reset in place, so that the vector keeps its size, one entry per grouping column.
    for (SpecieslessLines& lines : emptyGroupValues)
        lines = {};
    replacedSpellings.clear();
}

} // namespace calvane
