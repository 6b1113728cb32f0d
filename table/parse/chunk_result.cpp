#include "table/parse/chunk_result.h"

namespace calvane {

void ChunkResult::clear() {
    validUtf8 = true;
    textEnded = false;
    missingSpeciesField = false;
    lineSpecies.clear();
    lineCellsEnd.clear();
    cellMeasures.clear();
    cellValues.clear();
    firstSpellings.clear();
    otherColumns.clear();
    utf8Shape = Utf8Shape::Ascii;
    malformedUtf8 = {};
    openQuotes = {};
    replacedSpellings.clear();
}

} // namespace calvane
