/*
 * Checks the geometry and the labels of box plot pages by taking small CSV tables through the
 * summary, the suspicious values and the layout. A test writes its table with table(), hands it to
 * layOut(), picks boxes, texts or the y axis out of the page's shapes, and compares positions with
 * those heightOn() computes from the ends of the axis. The fixture holds one layout at a time, so
 * a second layOut() in a test replaces the first.
 */
#include "chart/box_plot_layout.h"

#include "support/table_fixture.h"

#include "chart/chart_drawing.h"
#include "table/outliers/suspicious_values.h"
#include "table/process_csv_file.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace calvane::chart {
namespace {

using calvane::testing::smallTableOptions;

// The table "Site;Espece;<header>" with one line "x;<line>" per line.
std::string table(const std::string& header, const std::vector<std::string>& lines) {
    // Each line starts with its species, as the site is always "x": the header "m" and the line
    // "A;1" give "Site;Espece;m" and "x;A;1".
    std::string bytes = "Site;Espece;" + header + "\n";
    for (const std::string& line : lines)
        bytes += "x;" + line + "\n";
    return bytes;
}

// The pointers lead into page.shapes, so the page must be a named variable that outlives them, not
// a temporary. Boxes come in the order of the shapes, which the tests rely on to match them with
// species.
std::vector<const Box*> boxesOf(const ChartPage& page) {
    std::vector<const Box*> boxes;
    for (const Shape& shape : page.shapes)
        if (const auto* box = std::get_if<Box>(&shape))
            boxes.push_back(box);
    return boxes;
}

// The rotation tells the kinds of text apart: 0 for the title and the tick labels, -90 for the
// species names under the boxes.
std::vector<std::string> textsOf(const ChartPage& page, double rotation) {
    std::vector<std::string> texts;
    for (const Shape& shape : page.shapes)
        if (const auto* text = std::get_if<Text>(&shape); text && text->rotation == rotation)
            texts.push_back(text->text);
    return texts;
}

// The y axis: the vertical line as high as the plot, from the highest tick to the lowest.
const Line& yAxisOf(const ChartPage& page) {
    for (const Shape& shape : page.shapes)
        if (const auto* line = std::get_if<Line>(&shape);
            line && line->from.x == line->to.x && line->to.y - line->from.y == plotHeight)
            return *line;
    // Thrown out of the test, this fails it, rather than letting it measure against a wrong line.
    throw std::logic_error("no y axis");
}

// The y of a value on the page's axis from low to high.
double heightOn(const ChartPage& page, double low, double high, double value) {
    const Line& axis = yAxisOf(page);
    // y grows downwards, so a value is measured up from the axis's lower end: on an axis from 0 to
    // 8, 6 stands three quarters of the way up. low and high are the end ticks, not the ends of
    // the data, and must differ.
    return axis.to.y - (value - low) / (high - low) * (axis.to.y - axis.from.y);
}

// The name of species number i of a large table.
std::string speciesNumber(std::size_t i) {
    std::string name = "S";
    name += std::to_string(i);
    return name;
}

class BoxPlotLayoutTest : public calvane::testing::TableFixture {
  protected:
    // The summary, suspicious values and layout of a table, kept for the test.
    const BoxPlotLayout& layOut(const std::string& bytes, BoxPlotOptions options = {}) {
        TableOptions tableOptions = smallTableOptions();
        tableOptions.keepBoxNumbers = true;
        m_summary.emplace(summariseCsvFile(write("table.csv", bytes).string(), tableOptions));
        m_values.emplace(m_summary->statistics());
        m_layout.emplace(*m_summary, *m_values, options);
        return *m_layout;
    }

  private:
    // Destroyed in reverse order: the layout goes before the values and the summary it was made
    // from.
    std::optional<TableSummary> m_summary;
    std::optional<SuspiciousValues> m_values;
    std::optional<BoxPlotLayout> m_layout;
};

TEST_F(BoxPlotLayoutTest, PlacesTheBoxAndWhiskersAtTheQuartilesOnTheAxis) {
    // 0 2 4 6 8: quartiles 2, 4 and 6, whiskers to 0 and 8, the ticks 0 to 8 by 2.
    const ChartPage page =
        layOut(table("Aile (mm)", {"Parus;4", "Parus;0", "Parus;8", "Parus;2", "Parus;6"})).page(0);
    EXPECT_EQ(page.title, "Aile (mm)");
    EXPECT_EQ(textsOf(page, 0), (std::vector<std::string>{"Aile (mm)", "0", "2", "4", "6", "8"}));
    EXPECT_EQ(textsOf(page, -90), std::vector<std::string>{"Parus"});
    const std::vector<const Box*> boxes = boxesOf(page);
    ASSERT_EQ(boxes.size(), 1U);
    const Box& box = *boxes[0];
    const auto at = [&page](double value) { return heightOn(page, 0, 8, value); };
    // The body's y is its top edge, so the third quartile is there and the first is at y plus
    // height.
    EXPECT_DOUBLE_EQ(box.body.y, at(6));
    EXPECT_DOUBLE_EQ(box.body.y + box.body.height, at(2));
    EXPECT_EQ(box.body.width, boxWidth);
    EXPECT_DOUBLE_EQ(box.median.from.y, at(4));
    EXPECT_DOUBLE_EQ(box.median.to.y, at(4));
    // The ends of both whiskers are pooled, so the test depends neither on their order nor on the
    // direction each is drawn in: the smallest y is the maximum's, the largest the minimum's.
    std::vector<double> whiskerEnds;
    for (const Line& whisker : box.whiskers) {
        whiskerEnds.push_back(whisker.from.y);
        whiskerEnds.push_back(whisker.to.y);
    }
    EXPECT_DOUBLE_EQ(*std::ranges::min_element(whiskerEnds), at(8));
    EXPECT_DOUBLE_EQ(*std::ranges::max_element(whiskerEnds), at(0));
    EXPECT_TRUE(box.points.empty());
    EXPECT_EQ(box.figures.species, "Parus");
    EXPECT_EQ(box.figures.measure, "Aile (mm)");
    const std::vector<std::string> figures{box.figures.minimum, box.figures.firstQuartile,
                                           box.figures.median, box.figures.thirdQuartile,
                                           box.figures.maximum};
    EXPECT_EQ(figures, (std::vector<std::string>{"0", "2", "4", "6", "8"}));
}

// The quartiles are interpolated between ranks: q1 is a quarter of the way from 2 to 3, q3 three
// quarters from 4 to 5. The box spans 2.5, so the fence is 4.75 + 1.5 × 2.5 = 8.5 and the far
// limit 4.75 + 3 × 2.5 = 12.25.
TEST_F(BoxPlotLayoutTest, DrawsSuspiciousValuesAsPointsBeyondTheWhiskers) {
    // 1 2 3 4 5 20: q1 2,25, q3 4,75, upper fence 8,5, far beyond 12,25: 20 is a filled point
    // at the top of the axis (0 to 20 by 5), the upper whisker ends at 5.
    const ChartPage page = layOut(table("m", {"A;1", "A;2", "A;3", "A;4", "A;5", "A;20"})).page(0);
    const std::vector<const Box*> boxes = boxesOf(page);
    ASSERT_EQ(boxes.size(), 1U);
    ASSERT_EQ(boxes[0]->points.size(), 1U);
    const Marker& point = boxes[0]->points[0];
    EXPECT_DOUBLE_EQ(point.centre.y, heightOn(page, 0, 20, 20));
    EXPECT_DOUBLE_EQ(point.centre.x, boxes[0]->body.x + boxWidth / 2);
    EXPECT_TRUE(point.filled);
    // The point is at the top of the axis, so one plot height below it is the bottom: a start that
    // any whisker end above it replaces.
    double highest = point.centre.y + plotHeight;
    for (const Line& whisker : boxes[0]->whiskers)
        highest = std::min({highest, whisker.from.y, whisker.to.y});
    EXPECT_DOUBLE_EQ(highest, heightOn(page, 0, 20, 5));
    // The figures tell of all the values, so the maximum is 20 though the whisker stops at 5.
    EXPECT_EQ(boxes[0]->figures.maximum, "20");
    EXPECT_EQ(boxes[0]->figures.firstQuartile, "2,25");
}

TEST_F(BoxPlotLayoutTest, TiesAndALoneValueMakeAFlatBoxInTheMiddleOfTheAxis) {
    // Four equal values, then a single one: both have equal quartiles and must give the same
    // drawing.
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{"A;3", "A;3", "A;3", "A;3"}, std::vector<std::string>{"A;3"}}) {
        const ChartPage page = layOut(table("m", lines)).page(0);
        const std::vector<const Box*> boxes = boxesOf(page);
        ASSERT_EQ(boxes.size(), 1U);
        const Line& axis = yAxisOf(page);
        EXPECT_EQ(boxes[0]->body.height, 0);
        // The axis is widened evenly around a single value, here from 2.7 to 3.3, which puts 3 in
        // its middle; the tolerance is for rounding.
        EXPECT_NEAR(boxes[0]->body.y, (axis.from.y + axis.to.y) / 2, 1e-9);
        EXPECT_EQ(boxes[0]->median.from.y, boxes[0]->body.y);
        for (const Line& whisker : boxes[0]->whiskers)
            EXPECT_EQ(whisker.to.y, whisker.from.y);
        EXPECT_TRUE(boxes[0]->points.empty());
        EXPECT_EQ(boxes[0]->figures.median, "3");
        EXPECT_EQ(boxes[0]->figures.minimum, "3");
        EXPECT_EQ(boxes[0]->figures.maximum, "3");
    }
}

// For m, A has 1 and 2, B nothing, C 3 and 4. For n, A has 5, B 6, C 7 and 8. There is one page
// per measure.
TEST_F(BoxPlotLayoutTest, ASpeciesWithoutAValueKeepsItsPlaceAndNameWithoutABox) {
    const BoxPlotLayout& layout = layOut(table("m;n", {"A;1;5", "B;;6", "C;3;7", "A;2;", "C;4;8"}));
    ASSERT_EQ(layout.pageCount(), 2U);
    const ChartPage first = layout.page(0);
    EXPECT_EQ(textsOf(first, -90), (std::vector<std::string>{"A", "B", "C"}));
    const std::vector<const Box*> boxes = boxesOf(first);
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[0]->figures.species, "A");
    EXPECT_EQ(boxes[1]->figures.species, "C");
    // Two pitches, not one: the place of B between them stays empty.
    EXPECT_DOUBLE_EQ(boxes[1]->body.x - boxes[0]->body.x, 2 * boxPitch);
    // The second measure: every species has a number.
    const ChartPage second = layout.page(1);
    EXPECT_EQ(second.title, "n");
    EXPECT_EQ(boxesOf(second).size(), 3U);
    EXPECT_GT(second.y, first.y);
}

// The numbers of n leave m without any, yet its page keeps its title and the names of both
// species.
TEST_F(BoxPlotLayoutTest, AMeasureWithoutAnyValueHasItsAxisAndNoBox) {
    const ChartPage page = layOut(table("m;n", {"A;;1", "B;;2"})).page(0);
    EXPECT_EQ(page.title, "m");
    EXPECT_TRUE(boxesOf(page).empty());
    EXPECT_EQ(textsOf(page, -90), (std::vector<std::string>{"A", "B"}));
}

TEST_F(BoxPlotLayoutTest, ManySpeciesKeepTheirWidthOnOneWidePageOrOnPages) {
    constexpr std::size_t species = 20000;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < species; ++i)
        lines.push_back(speciesNumber(i) + ";" + std::to_string(i % 7));
    const std::string bytes = table("m", lines);

    const BoxPlotLayout& wide = layOut(bytes);
    ASSERT_EQ(wide.pageCount(), 1U);
    const ChartPage page = wide.page(0);
    EXPECT_GE(page.width, static_cast<double>(species) * boxPitch);
    EXPECT_EQ(wide.width(), page.width);
    const std::vector<const Box*> boxes = boxesOf(page);
    ASSERT_EQ(boxes.size(), species);
    // Species follow the order of the file, not that of the alphabet, which would put S10 before
    // S2. ASSERT stops at the first wrong box instead of reporting thousands.
    for (std::size_t i = 0; i < species; ++i) {
        ASSERT_EQ(boxes[i]->body.width, boxWidth);
        ASSERT_EQ(boxes[i]->figures.species, speciesNumber(i));
        if (i > 0) {
            ASSERT_DOUBLE_EQ(boxes[i]->body.x - boxes[i - 1]->body.x, boxPitch);
        }
    }

    const BoxPlotLayout& paged = layOut(bytes, {.boxesPerPage = 64});
    // Rounded up: 20,000 species at 64 a page fill 312 pages and leave 32 for a 313th.
    ASSERT_EQ(paged.pageCount(), (species + 63) / 64);
    // Runs on across the pages, so a species lost, repeated or out of order at a page's edge shows
    // up.
    std::size_t next = 0;
    for (std::size_t index = 0; index < paged.pageCount(); ++index) {
        const ChartPage shown = paged.page(index);
        EXPECT_LE(shown.width, paged.width());
        // Pages stack without a gap, all of one height: the third starts two heights down.
        EXPECT_EQ(shown.y, static_cast<double>(index) * shown.height);
        for (const Box* box : boxesOf(shown)) {
            ASSERT_EQ(box->body.width, boxWidth);
            ASSERT_EQ(box->figures.species, speciesNumber(next++));
        }
    }
    EXPECT_EQ(next, species);
    EXPECT_EQ(paged.page(0).title, "m (1–64 / 20000)");
}

// The page has a least width, but the box is not stretched to fill it.
TEST_F(BoxPlotLayoutTest, OneSpeciesHasAPageWideEnoughForItsTitle) {
    const BoxPlotLayout& layout = layOut(table("m", {"A;1", "A;2"}));
    const ChartPage page = layout.page(0);
    EXPECT_GE(page.width, 300);
    ASSERT_EQ(boxesOf(page).size(), 1U);
    EXPECT_EQ(boxesOf(page)[0]->body.width, boxWidth);
}

// The comma is used in reading and in writing alike, and a whole tick such as 1 has no decimals.
TEST_F(BoxPlotLayoutTest, WritesTheTicksWithTheRunsDecimalSeparator) {
    const ChartPage page = layOut(table("m", {"A;0,5", "A;1", "A;1,5", "A;2", "A;2,5"})).page(0);
    EXPECT_EQ(textsOf(page, 0), (std::vector<std::string>{"m", "0,5", "1", "1,5", "2", "2,5"}));
}

// The label keeps 22 characters and an ellipsis, while the figures of the box keep the whole name.
TEST_F(BoxPlotLayoutTest, CutsLongSpeciesNamesUnderTheirBoxes) {
    const ChartPage page =
        layOut(table("m", {"Passer domesticus italiae x hispaniolensis;1"})).page(0);
    EXPECT_EQ(textsOf(page, -90), std::vector<std::string>{"Passer domesticus ital…"});
    EXPECT_EQ(boxesOf(page)[0]->figures.species, "Passer domesticus italiae x hispaniolensis");
}

} // namespace
} // namespace calvane::chart
