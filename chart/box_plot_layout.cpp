/*
 * Turns a summary's statistics into pages of shapes, without painting anything. The constructor
 * settles what pages share: how many boxes each holds, one axis per measure and an index of the
 * suspicious values. page() then works out a single page from these on each call and stores
 * nothing, so pages can be asked for in any order and more than once. frame() gives the size of
 * the whole, and drawing() adds every page to it. Positions within a page start at its own top
 * left corner; only the page's x and y place it in the whole.
 */
#include "chart/box_plot_layout.h"

#include "table/core/field_list.h"
#include "table/statistics/quartile.h"
#include "table/statistics/species_statistics.h"
#include "table/summary/number_text.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace calvane::chart {

namespace {

// Around the plot: the ticks' texts on the left, the title above, the species' names below.
constexpr double leftMargin = 80;
constexpr double rightMargin = 24;
constexpr double topMargin = 44;
constexpr double bottomMargin = 150;
// Nine boxes still fit in this width, as 80 + 9 * 28 + 24 = 356; from ten on (384) the page grows
// with its boxes.
constexpr double smallestPageWidth = 360;
constexpr double tickLength = 5;
constexpr double capWidth = boxWidth / 2;
constexpr double labelSize = 11;
constexpr double titleSize = 14;
// A species' name below its box, cut to what the margin holds.
constexpr std::size_t longestLabel = 22;

constexpr Colour ink{0, 0, 0};
constexpr Colour gridColour{224, 224, 224};
constexpr Colour boxStroke{33, 64, 154};
constexpr Colour boxFill{198, 219, 239};
constexpr Colour whiskerColour{64, 64, 64};
constexpr Colour pointColour{200, 30, 30};

// Ticks and box figures both go through here, so that they are written alike.
std::string text(double value, const std::string& decimalSeparator) {
    return numberText(static_cast<long double>(value), decimalSeparator);
}

// The name cut to longestLabel characters, an ellipsis standing for the rest.
std::string label(std::string_view name) {
    // Counts UTF-8 characters, not bytes: a byte of the form 10xxxxxx continues a character and is
    // passed over. The cut falls on the first byte of the 23rd character, so no character is
    // split; a name of exactly 22 is returned whole.
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size(); ++at)
        if ((static_cast<unsigned char>(name[at]) & 0xC0) != 0x80 && ++characters > longestLabel)
            return std::string(name.substr(0, at)) + "…";
    return std::string(name);
}

// Where value stands on a page's plot.
double heightOf(const AxisTicks& axis, double value) {
    // The y axis points down, so the highest tick is at the top: on an axis from 0 to 10, 10
    // stands at 44, 2.5 at 284 and 0 at 364. The divisor is not zero for finite values, since
    // axisTicks widens an axis whose ends are equal.
    return topMargin + (axis.high - value) / (axis.high - axis.low) * plotHeight;
}

} // namespace

BoxPlotLayout::BoxPlotLayout(const TableSummary& summary, const SuspiciousValues& values,
                             const BoxPlotOptions& options)
    : m_summary(summary), m_values(values), m_boxesPerPage(options.boxesPerPage),
      m_pageHeight(topMargin + plotHeight + bottomMargin) {
    const SpeciesStatistics& statistics = summary.statistics();
    const std::size_t species = statistics.speciesCount();
    // 0, or more than there are species, means all on one page. The minimum of 1 keeps the
    // division below valid for a summary without species.
    if (m_boxesPerPage == 0 || m_boxesPerPage > species)
        m_boxesPerPage = std::max<std::size_t>(species, 1);
    // Rounded up: 45 species at 20 a page make 3 pages. Without species the quotient is 0 and is
    // raised to 1, so each measure still has a page with its axis.
    m_pagesPerMeasure = std::max<std::size_t>((species + m_boxesPerPage - 1) / m_boxesPerPage, 1);
    // Starting from the infinities, the first number replaces both ends. A measure without any
    // number keeps lowest above highest, which the choice of axis below recognises and answers
    // with an axis from 0 to 1.
    std::vector<double> lowest(statistics.measureCount(), std::numeric_limits<double>::infinity());
    std::vector<double> highest(statistics.measureCount(),
                                -std::numeric_limits<double>::infinity());
    for (std::size_t row = 0; row < species; ++row) {
        const SpeciesStatistics::Row numbers = statistics.row(row);
        for (std::size_t measure = 0; measure < statistics.measureCount(); ++measure)
            if (numbers.count(measure) > 0) {
                lowest[measure] = std::min(lowest[measure], numbers.accumulator(measure).minimum);
                highest[measure] = std::max(highest[measure], numbers.accumulator(measure).maximum);
            }
    }
    for (std::size_t measure = 0; measure < statistics.measureCount(); ++measure)
        m_axes.push_back(lowest[measure] <= highest[measure]
                             ? axisTicks(lowest[measure], highest[measure])
                             : axisTicks(0, 1));
    // The key is unique because measure is below measureCount: with 10 measures, species 3 and
    // measure 2 give 32. page() must build it the same way. What is stored are positions in
    // kept(), so that list must not change while the layout is in use.
    for (std::size_t index = 0; index < values.kept().size(); ++index) {
        const SuspiciousValue& value = values.kept()[index];
        m_points[value.species * statistics.measureCount() + value.measure].push_back(index);
    }
    // The width of a full page, and so of the widest; a measure's last page may be narrower.
    m_width = pageWidth(m_boxesPerPage);
}

std::size_t BoxPlotLayout::boxesOnPage(std::size_t pageOfMeasure) const {
    const std::size_t species = m_summary.statistics().speciesCount();
    // With 45 species at 20 a page, the pages hold 20, 20 and 5. The inner min keeps the unsigned
    // subtraction from wrapping round: a page past the end has 0 boxes.
    return std::min(m_boxesPerPage, species - std::min(species, pageOfMeasure * m_boxesPerPage));
}

double BoxPlotLayout::pageWidth(std::size_t boxes) const {
    return std::max(leftMargin + static_cast<double>(boxes) * boxPitch + rightMargin,
                    smallestPageWidth);
}

ChartPage BoxPlotLayout::page(std::size_t index) const {
    const SpeciesStatistics& statistics = m_summary.statistics();
    const std::string& separator = m_summary.decimalSeparator();
    // A measure's pages follow one another: at 3 pages per measure, index 7 is page 1 of measure
    // 2, both counted from 0. The index must be below pageCount(), as m_axes is read unchecked.
    const std::size_t measure = index / m_pagesPerMeasure;
    const std::size_t pageOfMeasure = index % m_pagesPerMeasure;
    const std::size_t firstSpecies = pageOfMeasure * m_boxesPerPage;
    const std::size_t boxes = boxesOnPage(pageOfMeasure);
    const AxisTicks& axis = m_axes[measure];
    const std::string& measureName = m_summary.measureNames()[measure];

    ChartPage page;
    page.x = 0;
    page.y = m_pageHeight * static_cast<double>(index);
    page.width = pageWidth(boxes);
    page.height = m_pageHeight;
    page.title = measureName;
    // Numbered from 1 for the reader: the second page of 20 among 45 species ends in (21–40 / 45).
    if (m_pagesPerMeasure > 1)
        page.title += " (" + std::to_string(firstSpecies + 1) + "–" +
                      std::to_string(firstSpecies + boxes) + " / " +
                      std::to_string(statistics.speciesCount()) + ")";
    page.shapes.emplace_back(Text{.at = {leftMargin, topMargin / 2 + titleSize / 2},
                                  .text = page.title,
                                  .size = titleSize,
                                  .anchor = TextAnchor::Start,
                                  .rotation = 0,
                                  .colour = ink,
                                  .bold = true});
    const double plotRight = page.width - rightMargin;
    const double plotBottom = topMargin + plotHeight;
    // The grid comes first, so that the axes and boxes added later are painted over it.
    for (const double tick : axis.values) {
        const double y = heightOf(axis, tick);
        page.shapes.emplace_back(Line{{leftMargin, y}, {plotRight, y}, gridColour, 1});
        page.shapes.emplace_back(Line{{leftMargin - tickLength, y}, {leftMargin, y}, ink, 1});
        // The text hangs on its baseline, so it is lowered by a third of its size to stand roughly
        // level with its tick.
        page.shapes.emplace_back(Text{.at = {leftMargin - tickLength - 3, y + labelSize / 3},
                                      .text = text(tick, separator),
                                      .size = labelSize,
                                      .anchor = TextAnchor::End,
                                      .rotation = 0,
                                      .colour = ink,
                                      .bold = false});
    }
    page.shapes.emplace_back(Line{{leftMargin, topMargin}, {leftMargin, plotBottom}, ink, 1});
    page.shapes.emplace_back(Line{{leftMargin, plotBottom}, {plotRight, plotBottom}, ink, 1});

    for (std::size_t slot = 0; slot < boxes; ++slot) {
        const std::size_t species = firstSpecies + slot;
        // Half a pitch in from the axis: the first box's middle is at 94, the second's at 122.
        const double middle = leftMargin + (static_cast<double>(slot) + 0.5) * boxPitch;
        const SpeciesStatistics::Row row = statistics.row(species);
        // Added before the spread is looked at, so that a species without a box keeps its name.
        // Turned by -90 and anchored at its end, the name runs upwards and stops 8 units below the
        // plot, however long it is.
        page.shapes.emplace_back(Text{.at = {middle + labelSize / 3, plotBottom + 8},
                                      .text = label(m_summary.speciesLabel(species)),
                                      .size = labelSize,
                                      .anchor = TextAnchor::End,
                                      .rotation = -90,
                                      .colour = ink,
                                      .bold = false});
        const std::optional<BoxSpread> spread = boxSpread(row, measure);
        if (!spread)
            continue;
        const double left = middle - boxWidth / 2;
        // Larger values have smaller y, so the third quartile is the top edge of the body and
        // first - third its height, never negative.
        const double third = heightOf(axis, spread->quartiles.third);
        const double first = heightOf(axis, spread->quartiles.first);
        const double median = heightOf(axis, spread->quartiles.median);
        const double high = heightOf(axis, spread->highWhisker);
        const double low = heightOf(axis, spread->lowWhisker);
        // The figures give the full name and the true minimum and maximum, while the whiskers stop
        // within the fences; with suspicious values the two can therefore differ.
        Box box{
            .figures = {.species = m_summary.speciesLabel(species),
                        .measure = measureName,
                        .minimum = text(row.accumulator(measure).minimum, separator),
                        .firstQuartile = text(spread->quartiles.first, separator),
                        .median = text(spread->quartiles.median, separator),
                        .thirdQuartile = text(spread->quartiles.third, separator),
                        .maximum = text(row.accumulator(measure).maximum, separator)},
            .body = {.x = left,
                     .y = third,
                     .width = boxWidth,
                     .height = first - third,
                     .stroke = boxStroke,
                     .strokeWidth = 1,
                     .filled = true,
                     .fill = boxFill},
            .median = {{left, median}, {left + boxWidth, median}, ink, 2},
            .whiskers = {Line{{middle, third}, {middle, high}, whiskerColour, 1},
                         Line{{middle - capWidth / 2, high},
                              {middle + capWidth / 2, high},
                              whiskerColour,
                              1},
                         Line{{middle, first}, {middle, low}, whiskerColour, 1},
                         Line{{middle - capWidth / 2, low},
                              {middle + capWidth / 2, low},
                              whiskerColour,
                              1}},
            .points = {},
        };
        if (const auto points = m_points.find(species * statistics.measureCount() + measure);
            points != m_points.end())
            for (const std::size_t kept : points->second) {
                // Markers use the same scale as the box, and the axis was made from the minimum
                // and maximum of all species.
                const SuspiciousValue& value = m_values.kept()[kept];
                box.points.push_back(Marker{.centre = {middle, heightOf(axis, value.value)},
                                            .radius = 3,
                                            .stroke = pointColour,
                                            .strokeWidth = 1,
                                            .filled = value.farOut,
                                            .fill = pointColour});
            }
        page.shapes.emplace_back(std::move(box));
    }
    return page;
}

ChartDrawing BoxPlotLayout::frame() const {
    ChartDrawing frame;
    frame.width = width();
    frame.height = height();
    return frame;
}

ChartDrawing BoxPlotLayout::drawing() const {
    // Holds every page at once; a caller that can take them singly needs only frame() and page().
    ChartDrawing drawing = frame();
    for (std::size_t index = 0; index < pageCount(); ++index)
        drawing.pages.push_back(page(index));
    return drawing;
}

} // namespace calvane::chart
