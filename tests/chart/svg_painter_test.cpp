/*
 * Checks the SVG text that paintSvg hands out block by block, against two small pages built by
 * hand. The pages reach paintSvg through a callback that returns the page of a given index, and
 * the text leaves through a second callback whose bool says whether to go on. One test joins the
 * blocks and looks for the expected elements in the result; the other refuses the first block and
 * expects the painting to end there.
 */
#include "chart/svg_painter.h"

#include "chart/chart_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace calvane::chart {
namespace {

// Two pages: a box whose figures need escaping, then a rotated bold text, a rectangle, a line.
std::vector<ChartPage> pages() {
    ChartPage first{.x = 0, .y = 0, .width = 100, .height = 50, .title = "a", .shapes = {}};
    first.shapes.emplace_back(
        Box{.figures = {"Parus \"major\" & <co>", "Aile", "1", "2,5", "3", "4", "5"},
            .body = {.x = 10,
                     .y = 5,
                     .width = 16,
                     .height = 20.126,
                     .stroke = {255, 0, 16},
                     .strokeWidth = 1,
                     .filled = true,
                     .fill = {1, 2, 3}},
            .median = {{10, 12}, {26, 12}, {}, 2},
            .whiskers = {Line{{18, 5}, {18, 1}, {}, 1}},
            .points = {Marker{.centre = {18, 0.5},
                              .radius = 3,
                              .stroke = {200, 30, 30},
                              .strokeWidth = 1,
                              .filled = false,
                              .fill = {}}}});
    ChartPage second{.x = 0, .y = 50, .width = 80, .height = 50, .title = "b", .shapes = {}};
    // The byte 0x01 at the end of the text is a control character that XML 1.0 does not allow, so
    // the test expects U+FFFD, the bytes EF BF BD, in its place.
    second.shapes.emplace_back(Text{.at = {5, 40},
                                    .text = "Espèce\x01",
                                    .size = 11,
                                    .anchor = TextAnchor::End,
                                    .rotation = -90,
                                    .colour = {},
                                    .bold = true});
    return {first, second};
}

std::string svgOf(const std::vector<ChartPage>& shown) {
    std::string svg;
    ChartDrawing frame;
    frame.width = 100;
    frame.height = 100;
    EXPECT_TRUE(paintSvg(
        frame, shown.size(), [&shown](std::size_t index) { return shown[index]; },
        [&svg](std::string_view block) {
            svg += block;
            return true;
        }));
    return svg;
}

TEST(SvgPainterTest, WritesEachShapeWithItsAttributes) {
    const std::string svg = svgOf(pages());
    // Each fragment is searched on its own, so the order of the elements is not checked. The
    // numbers come from pages(): the height 20.126 is written with two decimals as 20.13, the
    // colour {200, 30, 30} becomes #c81e1e, and the second page's y of 50 becomes translate(0 50).
    for (const char* expected : {
             "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\"",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"100\" "
             "height=\"100\" viewBox=\"0 0 100 100\">",
             "<g data-species=\"Parus &quot;major&quot; &amp; &lt;co&gt;\" data-measure=\"Aile\" "
             "data-min=\"1\" data-q1=\"2,5\" data-median=\"3\" data-q3=\"4\" data-max=\"5\">",
             "<rect x=\"10\" y=\"5\" width=\"16\" height=\"20.13\" fill=\"#010203\" "
             "stroke=\"#ff0010\" stroke-width=\"1\"/>",
             "<line x1=\"18\" y1=\"5\" x2=\"18\" y2=\"1\" stroke=\"#000000\" stroke-width=\"1\"/>",
             "<circle cx=\"18\" cy=\"0.5\" r=\"3\" fill=\"none\" stroke=\"#c81e1e\"",
             "<g transform=\"translate(0 50)\">",
             "<text x=\"5\" y=\"40\" font-family=\"sans-serif\" font-size=\"11\" "
             "text-anchor=\"end\" fill=\"#000000\" font-weight=\"bold\" "
             "transform=\"rotate(-90 5 40)\">Espèce\xEF\xBF\xBD</text>",
         })
        EXPECT_NE(svg.find(expected), std::string::npos) << expected;
    EXPECT_TRUE(svg.ends_with("</g>\n</svg>\n"));
}

TEST(SvgPainterTest, StopsAtTheFirstBlockRefused) {
    int blocks = 0;
    const std::vector<ChartPage> shown = pages();
    // The counter is raised before it is compared: the first block gives 1 < 1, which is false, so
    // a second call would show as a count of 2.
    EXPECT_FALSE(paintSvg(
        ChartDrawing{}, shown.size(), [&shown](std::size_t index) { return shown[index]; },
        [&blocks](std::string_view) { return ++blocks < 1; }));
    EXPECT_EQ(blocks, 1);
}

} // namespace
} // namespace calvane::chart
