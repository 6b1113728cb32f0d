#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace calvane::chart {

// A drawing in device-independent units: one unit is a CSS pixel, 1/96 inch, so that the SVG
// writes it as it stands and a window scales it by its screen's dots per inch. The y axis points
// down, as on every screen. Each painter paints what is here and decides nothing: the colours,
// sizes, text anchors and page breaks are all in the drawing.

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Colour&) const = default;
};

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

// A rectangle's outline of strokeWidth, and its inside filled unless filled is false.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    Colour stroke;
    double strokeWidth = 1;
    bool filled = false;
    Colour fill;
};

struct Line {
    Point from;
    Point to;
    Colour colour;
    double width = 1;
};

// A suspicious value: a circle around centre, its inside filled when the value lies far out.
struct Marker {
    Point centre;
    double radius = 3;
    Colour stroke;
    double strokeWidth = 1;
    bool filled = false;
    Colour fill;
};

enum class TextAnchor {
    Start,
    Middle,
    End,
};

// A line of UTF-8 text whose baseline passes through at; anchor says which of its ends (or its
// middle) lies there. rotation turns it about at, in degrees, clockwise on the screen: -90
// writes it upwards.
struct Text {
    Point at;
    std::string text;
    double size = 12; // the font's height, in units
    TextAnchor anchor = TextAnchor::Start;
    double rotation = 0;
    Colour colour;
    bool bold = false;
};

// What a box stands for, as the summary writes it: the species (or group) as its rows name it,
// the measure as the header names it, and the five numbers in the summary's number text. The SVG
// writes them as the box's data-* attributes; the windows may show them when the box is pointed
// at.
struct BoxFigures {
    std::string species;
    std::string measure;
    std::string minimum;
    std::string firstQuartile;
    std::string median;
    std::string thirdQuartile;
    std::string maximum;
};

// One species' box in one measure: the box from the first to the third quartile, the median
// across it, the whiskers with their caps, and the suspicious values as markers. They are painted
// whiskers first, then the box over their ends, the median and the markers.
struct Box {
    BoxFigures figures;
    Rectangle body;
    Line median;
    std::vector<Line> whiskers;
    std::vector<Marker> points;
};

using Shape = std::variant<Rectangle, Line, Marker, Text, Box>;

// One panel: a measure's box plot, or a page of it. Its shapes are in the page's own units, from
// its top left corner; they are painted in order, later ones over earlier ones.
struct ChartPage {
    // Where the page stands in the whole drawing, for a painter that shows every page at once.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // What the page shows, for a window's list of pages: the measure's name, and which boxes.
    std::string title;
    std::vector<Shape> shapes;
};

// The pages, and the size of the drawing that holds them all.
struct ChartDrawing {
    double width = 0;
    double height = 0;
    Colour background{255, 255, 255};
    std::vector<ChartPage> pages;
};

} // namespace calvane::chart
