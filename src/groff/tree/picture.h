// The geometry of a pic picture once it is read: what there is to draw, in
// inches with y upwards, as a list of shapes and text placements. The pic
// reader makes it, the document keeps it beside the tree (a Picture node
// names it by index), and a writer draws it; it knows neither pic nor LaTeX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kwilt::groff::tree {

struct PicPoint {
    double x = 0, y = 0;
};

enum class PicShapeKind : std::uint8_t {
    Path,     // points: straight segments from the first to the last; closed:
              // back to the first (a slanted box, an arrowhead)
    Spline,   // points: the control points of troff's spline: straight from
              // the first to the middle of the first leg, then a curve through
              // the middle of each leg, straight on to the last point
    Box,      // center, width, height; radius: of the rounded corners (0: none)
    Circle,   // center, radius
    Ellipse,  // center, width, height (the axes)
    Arc,      // center, radius, from start_angle to end_angle in degrees,
              // counterclockwise from east; end below start: clockwise
};

enum class PicLine : std::uint8_t {
    Solid,
    Dashed,     // dashes and gaps of dash inches
    Dotted,     // dots dash inches apart
    Invisible,  // no outline (a fill may still be drawn)
};

struct PicShape {
    PicShapeKind kind = PicShapeKind::Path;
    std::vector<PicPoint> points;
    bool closed = false;
    PicPoint center;
    double width = 0, height = 0;
    double radius = 0;
    double start_angle = 0, end_angle = 0;
    PicLine line = PicLine::Solid;
    double dash = 0.05;
    double thickness = -1;       // points; negative: the default line
    bool filled = false;         // the inside painted in fill
    std::uint32_t fill = 0;      // 0xRRGGBB
    std::uint32_t color = 0;     // of the outline, 0xRRGGBB
};

enum PicAlign : std::int8_t { PIC_LEFT = -1, PIC_CENTER = 0, PIC_RIGHT = 1 };

// A line of text: set with its reference point at `at` (its left end, middle
// or right end by align), its baseline lines (the document's line spacing)
// and ems (of its type) below that point, turned by angle degrees around
// `at`. The n-th text is the n-th PictureText child of the Picture node.
struct PicText {
    PicPoint at;
    PicAlign align = PIC_CENTER;
    double lines = 0;
    double ems = 0;
    double angle = 0;
    std::size_t after_shapes = 0;  // drawn after this many shapes, over them
};

struct Picture {
    // The bounding box that pic gives the picture, in its own inches; text
    // reaches beyond it as it does in troff.
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    // Drawn this many times its size (.PS with a width or height, or a
    // picture wider than the page); text and lines keep their sizes.
    double scale = 1;
    // Ended by .PF: the text after it goes on from where the picture began,
    // over it, as if the picture took no room.
    bool flyback = false;
    std::vector<PicShape> shapes;
    std::vector<PicText> texts;
};

// Each shape and text on a line of its own, numbers to three decimals:
// what the tests pin a picture with.
std::string dump_picture(const Picture& picture);

}  // namespace kwilt::groff::tree
