#pragma once

#include "table/parse/chunk_parser.h"
#include "table/parse/chunk_result.h"

namespace calvane {

// Keeps, of a piece read with every field of the measures' range as a measure, the cells of the
// measures chosen one by one (see DataLayout::measureOfField), numbered as chosen. It lies apart
// from the parser so that the parser's loop is compiled as it is without a choice.
void keepChosenMeasures(const DataLayout& layout, ChunkResult& result);

} // namespace calvane
