#pragma once

#include "chart/axis_ticks.h"
#include "chart/chart_drawing.h"
#include "table/outliers/suspicious_values.h"
#include "table/summary/table_summary.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace calvane::chart {

struct BoxPlotOptions {
    // The boxes of one page at most: a measure of more species is cut into pages. 0 puts each
    // measure's boxes on one page, as wide as they need. Either way the boxes keep their width
    // whatever their number: the painter pages or scrolls.
    std::size_t boxesPerPage = 0;
};

// The sizes of the layout, in the drawing's units, for tests and windows that fit around it.
inline constexpr double boxPitch = 28; // from one box's middle to the next one's
inline constexpr double boxWidth = 16;
inline constexpr double plotHeight = 320; // from the highest tick to the lowest

// The box plots of a summary: for each measure one page (or more, see boxesPerPage), one box per
// species in the summary's order: the box from the first to the third quartile with the median
// across it, whiskers to the lowest and highest values within Tukey's fences, and the
// suspicious values kept in values as markers, filled when far out. A measure's pages share its
// y axis, from its lowest to its highest number, the ticks written as the summary writes its
// numbers; each page's title is the measure's name as the header gives it. A species without a
// number in a measure keeps its place and its name, without a box.
//
// The pages are laid out one at a time when asked for, so that a window shows one of many
// without holding the others; drawing() lays them all out. The summary's statistics must keep
// the numbers (TableOptions::keepBoxNumbers); summary and values must outlive the layout.
class BoxPlotLayout {
  public:
    BoxPlotLayout(const TableSummary& summary, const SuspiciousValues& values,
                  const BoxPlotOptions& options = {});

    std::size_t pageCount() const { return m_pagesPerMeasure * m_axes.size(); }
    // The page's shapes, and its place in the whole drawing: the pages stand one below the other.
    ChartPage page(std::size_t index) const;
    // The size of the drawing of every page.
    double width() const { return m_width; }
    double height() const { return m_pageHeight * static_cast<double>(pageCount()); }
    // The drawing without its pages: its size and background.
    ChartDrawing frame() const;
    ChartDrawing drawing() const;

  private:
    std::size_t boxesOnPage(std::size_t pageOfMeasure) const;
    double pageWidth(std::size_t boxes) const;

    const TableSummary& m_summary;
    const SuspiciousValues& m_values;
    std::size_t m_boxesPerPage;
    std::size_t m_pagesPerMeasure;
    std::vector<AxisTicks> m_axes; // by measure
    // The kept suspicious values of each species and measure, by index in values.kept().
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_points;
    double m_pageHeight;
    double m_width;
};

} // namespace calvane::chart
