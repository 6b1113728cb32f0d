#pragma once

#include "chart/chart_drawing.h"
#include "table/summary/summary_file_bytes.h"

#include <cstddef>
#include <functional>

namespace calvane::chart {

// Writes a drawing as one SVG 1.1 document in UTF-8: frame gives its size and background, page
// its pages 0 to pageCount - 1, asked for and written one at a time so that a drawing of many
// pages is never held whole. Each box is a group carrying its figures as data-species,
// data-measure, data-min, data-q1, data-median, data-q3 and data-max, which the document's own
// declarations add to SVG 1.1's. Returns false when write refuses a block.
bool paintSvg(const ChartDrawing& frame, std::size_t pageCount,
              const std::function<ChartPage(std::size_t index)>& page,
              const SummaryBlockSink& write);

} // namespace calvane::chart
