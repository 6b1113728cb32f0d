/*
 * Draws a chart page onto a GDI device context. paintChartPage visits the page's shapes in order,
 * so later ones cover earlier ones, and Painter has one call operator for each kind of shape.
 * Painter turns the page's units into device pixels by the scale and then the origin, while Tools
 * holds the pen and brush for the length of one drawing call.
 */
#include "window/win32/chart_painter.h"

#include "table/core/wide_text.h"
#include "window/run/form_design.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace calvane {

namespace {

COLORREF colourOf(const chart::Colour& colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

// Selects a pen and a brush into the context while it lives.
class Tools {
  public:
    // The members are initialised in the order they are declared, so the pen and brush exist
    // before they are selected. A width of 0.4 rounds to 0 and is raised to 1 pixel. Without a
    // fill, the stock null brush leaves the inside of the shape untouched.
    Tools(HDC context, const chart::Colour& stroke, double width, const chart::Colour* fill)
        : m_context(context),
          m_pen(::CreatePen(PS_SOLID, std::max(1, static_cast<int>(std::lround(width))),
                            colourOf(stroke))),
          m_brush(fill ? ::CreateSolidBrush(colourOf(*fill)) : nullptr),
          m_oldPen(::SelectObject(context, m_pen)),
          m_oldBrush(::SelectObject(context, m_brush ? m_brush : ::GetStockObject(NULL_BRUSH))) {}
    // The old objects go back first, because a pen or brush must not be deleted while it is
    // selected into a context.
    ~Tools() {
        ::SelectObject(m_context, m_oldPen);
        ::SelectObject(m_context, m_oldBrush);
        ::DeleteObject(m_pen);
        // Null when the shape has no fill: the stock brush used then belongs to the system and is
        // not ours to delete.
        if (m_brush != nullptr)
            ::DeleteObject(m_brush);
    }
    // A copy would delete the same pen and brush a second time.
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;

  private:
    HDC m_context;
    HPEN m_pen;
    HBRUSH m_brush;
    HGDIOBJ m_oldPen;
    HGDIOBJ m_oldBrush;
};

class Painter {
  public:
    Painter(HDC context, POINT origin, double scale)
        : m_context(context), m_origin(origin), m_scale(scale) {}

    // With origin 10 and scale 1.5, 3 units give 4.5, rounded to 5, hence pixel 15. Callers pass
    // the sum of a position and a size, not each rounded apart, so that edges at the same place on
    // the page land on the same pixel.
    int x(double units) const {
        return m_origin.x + static_cast<int>(std::lround(units * m_scale));
    }
    int y(double units) const {
        return m_origin.y + static_cast<int>(std::lround(units * m_scale));
    }
    double width(double units) const { return units * m_scale; }

    // GDI leaves out the right and bottom edges of the bounds it is given; the added 1 brings the
    // outline onto the pixel where a line at the same coordinate is drawn. The ellipse of a marker
    // needs the same.
    void operator()(const chart::Rectangle& shape) const {
        const Tools tools(m_context, shape.stroke, width(shape.strokeWidth),
                          shape.filled ? &shape.fill : nullptr);
        ::Rectangle(m_context, x(shape.x), y(shape.y), x(shape.x + shape.width) + 1,
                    y(shape.y + shape.height) + 1);
    }
    void operator()(const chart::Line& shape) const {
        const Tools tools(m_context, shape.colour, width(shape.width), nullptr);
        ::MoveToEx(m_context, x(shape.from.x), y(shape.from.y), nullptr);
        ::LineTo(m_context, x(shape.to.x), y(shape.to.y));
    }
    void operator()(const chart::Marker& shape) const {
        const Tools tools(m_context, shape.stroke, width(shape.strokeWidth),
                          shape.filled ? &shape.fill : nullptr);
        ::Ellipse(m_context, x(shape.centre.x - shape.radius), y(shape.centre.y - shape.radius),
                  x(shape.centre.x + shape.radius) + 1, y(shape.centre.y + shape.radius) + 1);
    }
    void operator()(const chart::Text& shape) const {
        // GDI turns text anticlockwise, in tenths of a degree.
        const auto escapement = static_cast<int>(std::lround(-shape.rotation * 10));
        // A negative height asks for the height of the characters themselves, without the internal
        // leading that a positive one would include.
        const HFONT font =
            ::CreateFontW(-static_cast<int>(std::lround(width(shape.size))), 0, escapement,
                          escapement, shape.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, wideText(formDesign::fontName).c_str());
        const HGDIOBJ oldFont = ::SelectObject(m_context, font);
        const UINT anchor = shape.anchor == chart::TextAnchor::Start    ? TA_LEFT
                            : shape.anchor == chart::TextAnchor::Middle ? TA_CENTER
                                                                        : TA_RIGHT;
        ::SetTextAlign(m_context, TA_BASELINE | anchor);
        ::SetTextColor(m_context, colourOf(shape.colour));
        ::SetBkMode(m_context, TRANSPARENT);
        const std::wstring text = wideText(shape.text);
        ::TextOutW(m_context, x(shape.at.x), y(shape.at.y), text.c_str(),
                   static_cast<int>(text.size()));
        ::SelectObject(m_context, oldFont);
        ::DeleteObject(font);
    }
    // The body goes first, since its fill would otherwise hide the median line.
    void operator()(const chart::Box& shape) const {
        (*this)(shape.body);
        (*this)(shape.median);
        for (const chart::Line& whisker : shape.whiskers)
            (*this)(whisker);
        for (const chart::Marker& point : shape.points)
            (*this)(point);
    }

  private:
    HDC m_context;
    POINT m_origin;
    double m_scale;
};

} // namespace

void paintChartPage(HDC context, const chart::ChartPage& page, POINT origin, double scale) {
    const Painter painter(context, origin, scale);
    for (const chart::Shape& shape : page.shapes)
        std::visit(painter, shape);
}

} // namespace calvane
