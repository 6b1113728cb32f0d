#pragma once

#include "chart/chart_drawing.h"

#include <windows.h>

namespace calvane {

// Paints a page of a chart with GDI as the drawing says, and nothing else: each shape in its
// order, its units scaled by scale pixels (the screen's dots per inch over 96), the page's top
// left corner at origin. Texts are in the form's typeface.
void paintChartPage(HDC context, const chart::ChartPage& page, POINT origin, double scale);

} // namespace calvane
