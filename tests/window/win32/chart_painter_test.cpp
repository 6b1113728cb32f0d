// The chart's GDI painter: what a page of shapes leaves on a bitmap, pixel by pixel.

#include "chart/chart_drawing.h"
#include "window/win32/chart_painter.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace chart = calvane::chart;

// No two of these colours are alike, so one pixel is enough to tell which shape painted it last.
// White is the bare ground.
constexpr chart::Colour red{200, 0, 0};
constexpr chart::Colour green{0, 150, 0};
constexpr chart::Colour blue{0, 0, 220};
constexpr chart::Colour white{255, 255, 255};
constexpr int side = 100;

// A white bitmap of side × side pixels that the painter paints on, read back pixel by pixel.
class Canvas {
  public:
    // A new memory context holds a bitmap of one monochrome pixel, so nothing can be painted in
    // colour until a real bitmap is selected into it.
    Canvas() : m_context(::CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = side;
        // The negative height makes row 0 the top one in memory as well as on screen.
        info.bmiHeader.biHeight = -side;
        info.bmiHeader.biPlanes = 1;
        // Eight bits for each of red, green and blue let a painted colour be read back exactly.
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = ::CreateDIBSection(m_context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The context's first bitmap is kept, because it must be selected back before the new one
        // can be deleted.
        m_before = ::SelectObject(m_context, m_bitmap);
        // FillRect leaves out the right and bottom edges, so 100 here covers pixels 0 to 99.
        const RECT all{0, 0, side, side};
        ::FillRect(m_context, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        ::SelectObject(m_context, m_before);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_context);
    }
    // A copy would release the same handles a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC context() const { return m_context; }
    // Outside the bitmap GetPixel gives CLR_INVALID, whose low three bytes read as white. The
    // points asked for must therefore lie within 0 to 99 to prove anything.
    chart::Colour at(int x, int y) const {
        const COLORREF pixel = ::GetPixel(m_context, x, y);
        return {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    }
    // Whether anything but white lies in the columns from left to right - 1.
    bool inked(int left, int right) const {
        // Whole columns are read, so only the horizontal place of the ink matters, not the height
        // of the letters.
        for (int x = left; x < right; ++x)
            for (int y = 0; y < side; ++y)
                if (!(at(x, y) == white))
                    return true;
        return false;
    }

  private:
    HDC m_context;
    HBITMAP m_bitmap;
    HGDIOBJ m_before;
};

struct Pixel {
    int x;
    int y;
    chart::Colour colour;
};

// A drawing's point lands at origin + scale × point: with origin 5 and scale 2, 10 goes to 25 and
// 30 to 65.
struct PaintCase {
    std::string name;
    std::vector<chart::Shape> shapes;
    POINT origin;
    double scale;
    std::vector<Pixel> pixels;
};

class ChartPainterTest : public ::testing::TestWithParam<PaintCase> {};

TEST_P(ChartPainterTest, PaintsTheShapesWhereTheDrawingSays) {
    const PaintCase& paint = GetParam();
    Canvas canvas;
    chart::ChartPage page;
    page.shapes = paint.shapes;
    calvane::paintChartPage(canvas.context(), page, paint.origin, paint.scale);
    for (const Pixel& pixel : paint.pixels) {
        // The trace names the failing pixel, and EXPECT_EQ goes on to the others.
        SCOPED_TRACE(std::to_string(pixel.x) + "," + std::to_string(pixel.y));
        EXPECT_EQ(canvas.at(pixel.x, pixel.y), pixel.colour);
    }
}

// Spans 10 to 30 both ways. The fill stays red even when filled is false, so the empty case shows
// that the flag decides, not the colour.
chart::Rectangle square(bool filled) {
    return {.x = 10,
            .y = 10,
            .width = 20,
            .height = 20,
            .stroke = blue,
            .strokeWidth = 1,
            .filled = filled,
            .fill = red};
}

// The circle reaches from 45 to 55, which puts (45, 50) on its outline and (57, 50) clear of it.
// Only the fill can turn its centre green.
chart::Marker marker(bool filled) {
    return {.centre = {50, 50},
            .radius = 5,
            .stroke = green,
            .strokeWidth = 1,
            .filled = filled,
            .fill = green};
}

// The box case checks each part where the others leave it alone: (15, 15) is the fill, (15, 20)
// the median over that fill, (20, 40) the whisker from 30 to 45, and (50, 50) the point.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ChartPainterTest,
    ::testing::Values(
        PaintCase{"FilledRectangle",
                  {square(true)},
                  {0, 0},
                  1,
                  {{20, 20, red}, {10, 20, blue}, {30, 20, blue}, {40, 40, white}}},
        PaintCase{"EmptyRectangle", {square(false)}, {0, 0}, 1, {{20, 20, white}, {20, 10, blue}}},
        // Twice the size, moved by the origin: from 25 to 65, the outline two pixels wide.
        PaintCase{"ScaledAndMoved",
                  {square(true)},
                  {5, 5},
                  2,
                  {{22, 22, white}, {45, 45, red}, {65, 45, blue}, {70, 70, white}}},
        PaintCase{"Line",
                  {chart::Line{{0, 50}, {100, 50}, blue, 1}},
                  {0, 0},
                  1,
                  {{50, 50, blue}, {50, 52, white}}},
        PaintCase{"FilledMarker", {marker(true)}, {0, 0}, 1, {{50, 50, green}, {57, 50, white}}},
        PaintCase{"EmptyMarker", {marker(false)}, {0, 0}, 1, {{50, 50, white}, {45, 50, green}}},
        // Later shapes over earlier ones.
        PaintCase{"InOrder",
                  {square(true), chart::Line{{0, 20}, {100, 20}, green, 1}},
                  {0, 0},
                  1,
                  {{20, 20, green}, {20, 15, red}}},
        PaintCase{"BoxWithMedianWhiskerAndPoint",
                  {chart::Box{{},
                              square(true),
                              chart::Line{{10, 20}, {30, 20}, blue, 1},
                              {chart::Line{{20, 30}, {20, 45}, blue, 1}},
                              {marker(true)}}},
                  {0, 0},
                  1,
                  {{15, 15, red}, {15, 20, blue}, {20, 40, blue}, {50, 50, green}}}),
    calvane::testing::caseName<PaintCase>);

struct TextCase {
    std::string name;
    chart::TextAnchor anchor;
    // Where the text's ink lies, and where none does.
    int inkLeft;
    int inkRight;
    int blankLeft;
    int blankRight;
};

class ChartTextTest : public ::testing::TestWithParam<TextCase> {};

// The anchor stands at x = 50. The columns next to it belong to neither range, which leaves room
// for the blank sides of a letter and for smoothed edges.
TEST_P(ChartTextTest, StandsOnItsAnchor) {
    const TextCase& text = GetParam();
    Canvas canvas;
    chart::ChartPage page;
    page.shapes = {chart::Text{{50, 60}, "MMM", 16, text.anchor, 0, blue, false}};
    calvane::paintChartPage(canvas.context(), page, {0, 0}, 1);
    EXPECT_TRUE(canvas.inked(text.inkLeft, text.inkRight));
    EXPECT_FALSE(canvas.inked(text.blankLeft, text.blankRight));
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, ChartTextTest,
    ::testing::Values(TextCase{"Start", chart::TextAnchor::Start, 52, 60, 0, 48},
                      TextCase{"Middle", chart::TextAnchor::Middle, 40, 48, 0, 20},
                      TextCase{"End", chart::TextAnchor::End, 40, 48, 52, side}),
    calvane::testing::caseName<TextCase>);

} // namespace
