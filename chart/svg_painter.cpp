/*
 * Writes a chart as an SVG document, piece by piece. paintSvg() asks for one page at a time,
 * appends its shapes to a text buffer through the paint() overload for each shape's type, and
 * hands the buffer to the sink before it goes on to the next page. The overloads build their
 * elements from a few helpers that format numbers, colours and escaped attributes, so output does
 * not depend on the locale.
 */
#include "chart/svg_painter.h"

#include "table/core/xml_text.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace calvane::chart {

namespace {

// The SVG 1.1 DTD does not know the data-* attributes that a box's group carries, so they are
// declared here for a validating parser. A new one in paint() for Box needs its entry here as
// well.
constexpr std::string_view documentStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
    "<!ATTLIST g data-species CDATA #IMPLIED data-measure CDATA #IMPLIED"
    " data-min CDATA #IMPLIED data-q1 CDATA #IMPLIED data-median CDATA #IMPLIED"
    " data-q3 CDATA #IMPLIED data-max CDATA #IMPLIED>\n"
    "]>\n";

// Without the locale's separator, and no more digits than a hundredth of a unit.
std::string number(double value) {
    std::array<char, 64> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
    // to_chars writes no terminating zero, so the length comes from end.
    std::string_view written(text.data(), static_cast<std::size_t>(end - text.data()));
    // Two decimals are always written, so the zeros stop at the point at the latest: 100 becomes
    // 100.00, then 100. and then 100, while 2.5 loses a single zero. Without the point, 100 would
    // shrink to 1.
    while (written.ends_with('0'))
        written.remove_suffix(1);
    if (written.ends_with('.'))
        written.remove_suffix(1);
    // A tiny negative value such as -0.001 is rounded to -0.00 and trimmed to -0.
    return written == "-0" ? "0" : std::string(written);
}

std::string colour(Colour c) {
    // Seven characters and the terminating zero fill it exactly: 33, 64, 154 gives #21409a.
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%02x%02x%02x", c.red, c.green, c.blue);
    return text.data();
}

// Appends name="value", the value escaped.
void attribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendXmlText(out, value);
    out += '"';
}

void fillAndStroke(std::string& out, bool filled, Colour fill, Colour stroke, double strokeWidth) {
    // An unfilled shape has to say none, because SVG fills with black when the attribute is
    // absent.
    attribute(out, "fill", filled ? colour(fill) : "none");
    attribute(out, "stroke", colour(stroke));
    attribute(out, "stroke-width", number(strokeWidth));
}

void paint(std::string& out, const Rectangle& r) {
    out += "<rect";
    attribute(out, "x", number(r.x));
    attribute(out, "y", number(r.y));
    attribute(out, "width", number(r.width));
    attribute(out, "height", number(r.height));
    fillAndStroke(out, r.filled, r.fill, r.stroke, r.strokeWidth);
    out += "/>\n";
}

void paint(std::string& out, const Line& l) {
    out += "<line";
    attribute(out, "x1", number(l.from.x));
    attribute(out, "y1", number(l.from.y));
    attribute(out, "x2", number(l.to.x));
    attribute(out, "y2", number(l.to.y));
    attribute(out, "stroke", colour(l.colour));
    attribute(out, "stroke-width", number(l.width));
    out += "/>\n";
}

void paint(std::string& out, const Marker& m) {
    out += "<circle";
    attribute(out, "cx", number(m.centre.x));
    attribute(out, "cy", number(m.centre.y));
    attribute(out, "r", number(m.radius));
    fillAndStroke(out, m.filled, m.fill, m.stroke, m.strokeWidth);
    out += "/>\n";
}

void paint(std::string& out, const Text& t) {
    // In the order of TextAnchor, whose value is the index; the two must change together.
    constexpr std::array<std::string_view, 3> anchors{"start", "middle", "end"};
    out += "<text";
    attribute(out, "x", number(t.at.x));
    attribute(out, "y", number(t.at.y));
    attribute(out, "font-family", "sans-serif");
    attribute(out, "font-size", number(t.size));
    attribute(out, "text-anchor", anchors[static_cast<std::size_t>(t.anchor)]);
    attribute(out, "fill", colour(t.colour));
    if (t.bold)
        attribute(out, "font-weight", "bold");
    // SVG also turns clockwise for positive angles, so the rotation is passed on as it is, with
    // the text's own point as the centre.
    if (t.rotation != 0)
        attribute(out, "transform",
                  "rotate(" + number(t.rotation) + " " + number(t.at.x) + " " + number(t.at.y) +
                      ")");
    out += ">";
    appendXmlText(out, t.text);
    out += "</text>\n";
}

void paint(std::string& out, const Box& b) {
    const BoxFigures& f = b.figures;
    out += "<g";
    attribute(out, "data-species", f.species);
    attribute(out, "data-measure", f.measure);
    attribute(out, "data-min", f.minimum);
    attribute(out, "data-q1", f.firstQuartile);
    attribute(out, "data-median", f.median);
    attribute(out, "data-q3", f.thirdQuartile);
    attribute(out, "data-max", f.maximum);
    out += ">\n";
    for (const Line& whisker : b.whiskers)
        paint(out, whisker);
    paint(out, b.body);
    paint(out, b.median);
    for (const Marker& point : b.points)
        paint(out, point);
    out += "</g>\n";
}

} // namespace

// Returns false as soon as the sink refuses a piece, leaving the document without its end.
bool paintSvg(const ChartDrawing& frame, std::size_t pageCount,
              const std::function<ChartPage(std::size_t index)>& page,
              const SummaryBlockSink& write) {
    std::string out(documentStart);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    attribute(out, "width", number(frame.width));
    attribute(out, "height", number(frame.height));
    attribute(out, "viewBox", "0 0 " + number(frame.width) + " " + number(frame.height));
    // The background comes before the pages, as later elements cover earlier ones.
    out += ">\n<rect x=\"0\" y=\"0\"";
    attribute(out, "width", number(frame.width));
    attribute(out, "height", number(frame.height));
    attribute(out, "fill", colour(frame.background));
    out += "/>\n";
    for (std::size_t index = 0; index < pageCount; ++index) {
        const ChartPage shown = page(index);
        out += "<g";
        attribute(out, "transform", "translate(" + number(shown.x) + " " + number(shown.y) + ")");
        out += ">\n";
        // The overload is chosen by the type the variant holds; a type added to Shape without a
        // paint() of its own does not compile.
        for (const Shape& shape : shown.shapes)
            std::visit([&out](const auto& s) { paint(out, s); }, shape);
        out += "</g>\n";
        if (!write(out))
            return false;
        // The buffer is used again for the next page, so the sink must be done with the text when
        // it returns.
        out.clear();
    }
    // Without pages, the opening and this end go out in a single write.
    out += "</svg>\n";
    return write(out);
}

} // namespace calvane::chart
