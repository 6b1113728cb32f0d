/*
 * Draws a chart page's shapes with a QPainter and shows one page in a widget. paintChartPage
 * visits the shapes in the page's order, and overload resolution picks the paint function for each
 * kind, so a later shape covers an earlier one. setPage stores a page and its background, fixes
 * the widget at the page's size and asks for a repaint, in which paintEvent fills the background
 * and draws the stored page over it.
 */
#include "window/qt/chart_painter.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <Qt>

#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace calvane {

namespace {

QColor colour(const chart::Colour& c) {
    return {c.red, c.green, c.blue};
}

// Sets the brush even for an unfilled shape: the painter keeps its state between shapes, so the
// last fill would otherwise show up in this one.
void setOutline(QPainter& painter, const chart::Colour& stroke, double width, bool filled,
                const chart::Colour& fill) {
    painter.setPen(QPen(colour(stroke), width));
    painter.setBrush(filled ? QBrush(colour(fill)) : QBrush(Qt::NoBrush));
}

void paint(QPainter& painter, const chart::Rectangle& rectangle) {
    setOutline(painter, rectangle.stroke, rectangle.strokeWidth, rectangle.filled, rectangle.fill);
    painter.drawRect(QRectF(rectangle.x, rectangle.y, rectangle.width, rectangle.height));
}

void paint(QPainter& painter, const chart::Line& line) {
    painter.setPen(QPen(colour(line.colour), line.width));
    painter.drawLine(QLineF(line.from.x, line.from.y, line.to.x, line.to.y));
}

void paint(QPainter& painter, const chart::Marker& marker) {
    setOutline(painter, marker.stroke, marker.strokeWidth, marker.filled, marker.fill);
    painter.drawEllipse(QPointF(marker.centre.x, marker.centre.y), marker.radius, marker.radius);
}

void paint(QPainter& painter, const chart::Text& text) {
    QFont font = painter.font();
    // A font's pixel size is a whole number, so 11.5 becomes 12.
    font.setPixelSize(static_cast<int>(std::lround(text.size)));
    font.setBold(text.bold);
    painter.setFont(font);
    painter.setPen(colour(text.colour));
    const QString shown = QString::fromStdString(text.text);
    const double width = QFontMetricsF(font).horizontalAdvance(shown);
    double left = 0;
    // drawText starts at the left end of the baseline, so a text 80 wide starts at -40 for Middle,
    // at -80 for End and otherwise at 0.
    if (text.anchor == chart::TextAnchor::Middle)
        left = -width / 2;
    else if (text.anchor == chart::TextAnchor::End)
        left = -width;
    // Moving before rotating makes the anchor point the pivot. The restore keeps both from
    // reaching the shapes painted next.
    painter.save();
    painter.translate(text.at.x, text.at.y);
    painter.rotate(text.rotation);
    painter.drawText(QPointF(left, 0), shown);
    painter.restore();
}

// The body comes first, as its fill would hide the median line.
void paint(QPainter& painter, const chart::Box& box) {
    paint(painter, box.body);
    paint(painter, box.median);
    for (const chart::Line& whisker : box.whiskers)
        paint(painter, whisker);
    for (const chart::Marker& point : box.points)
        paint(painter, point);
}

} // namespace

void paintChartPage(QPainter& painter, const chart::ChartPage& page) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Each kind of shape the variant can hold needs a paint overload above.
    for (const chart::Shape& shape : page.shapes)
        std::visit([&painter](const auto& drawn) { paint(painter, drawn); }, shape);
}

void ChartPageView::setPage(chart::ChartPage page, chart::Colour background) {
    m_page = std::move(page);
    m_background = background;
    // sizeHint reads m_page, so the page must be stored first.
    setFixedSize(sizeHint());
    update();
}

QSize ChartPageView::sizeHint() const {
    // Rounded up so that a fraction of a pixel is not cut off: a width of 640.2 gives 641.
    return {static_cast<int>(std::ceil(m_page.width)), static_cast<int>(std::ceil(m_page.height))};
}

void ChartPageView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), colour(m_background));
    paintChartPage(painter, m_page);
}

} // namespace calvane
