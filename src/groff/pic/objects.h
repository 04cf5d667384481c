// The objects of a picture as pic lays them out: their kinds, places and
// sizes, the points named on them (.n .ne ... .start .end), the box each
// takes, and the shapes that draw them. The interpreter makes objects; this
// file knows their geometry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "groff/tree/picture.h"

namespace kwilt::groff::pic {

using Point = tree::PicPoint;

enum class ObjectType : std::uint8_t { Box, Circle, Ellipse, Arc, Line, Arrow, Spline, Move, Text, Block };
constexpr std::size_t OBJECT_TYPES = 10;

enum class Corner : std::uint8_t {
    Center, North, NorthEast, East, SouthEast, South, SouthWest, West, NorthWest, Start, End,
};

// Counterclockwise from east, so that a quarter turn is one step.
enum Direction : std::uint8_t { RIGHT = 0, UP = 1, LEFT = 2, DOWN = 3 };
Point unit(Direction d);
Direction turned(Direction d, bool clockwise);
// Where an object joins the one before it, and the one after it, when
// objects follow each other in direction d.
Corner entry_corner(Direction d);
Corner exit_corner(Direction d);

// A text of an object: the index of its troff text among the picture's
// labels (NO_LABEL for an empty one), and how it stands to the object's
// centre.
constexpr std::size_t NO_LABEL = static_cast<std::size_t>(-1);
struct ObjectText {
    std::size_t label = 0;
    tree::PicAlign align = tree::PIC_CENTER;
    int shift = 0;  // -1 above, +1 below: half a line up or down
};

// A label: an object, or a place.
struct Label {
    bool is_object = false;
    std::uint32_t object = 0;
    Point place;
};

// A block's, or the picture's: its labels, its variables (the picture's are
// kept by PicState instead) and its objects of each type in order.
struct Scope {
    std::unordered_map<std::string, Label> labels;
    std::unordered_map<std::string, double> variables;
    std::array<std::vector<std::uint32_t>, OBJECT_TYPES> objects;
};

struct Object {
    ObjectType type = ObjectType::Box;
    // Closed objects, texts and blocks: the centre and the size; circles and
    // arcs: the centre of the circle; boxes: radius of the corners.
    Point center;
    double width = 0, height = 0, radius = 0;
    // Lines, arrows, splines and moves: the points passed; arcs: start, end.
    std::vector<Point> points;
    bool clockwise = false;
    double xslant = 0, yslant = 0;
    tree::PicLine line = tree::PicLine::Solid;
    double dash = 0.05;
    double thickness = -1;
    bool filled = false;
    std::uint32_t fill = 0;
    std::uint32_t color = 0;
    bool head_start = false, head_end = false, head_filled = true;
    double head_width = 0.05, head_length = 0.1;
    std::vector<ObjectText> texts;
    bool aligned = false;
    // Blocks: what was made inside, the objects from inner_begin up to the
    // block's own index.
    std::unique_ptr<Scope> scope;
    std::size_t inner_begin = 0;
};

bool is_open(ObjectType t);  // lines, arrows, splines, moves, arcs
Point corner(const Object& o, Corner c);
// The place an object stands for when it is named without a corner: the
// start of a line, the centre of anything else.
Point place_of(const Object& o);
// The box pic gives the object in the picture's bounding box.
void bounds(const Object& o, Point& min, Point& max);
// Moves the object (a block: its inner places; its objects move apart).
void move_object(Object& o, double dx, double dy);
// Where the object's texts are centred.
Point text_center(const Object& o);
// Appends the shapes that draw the object, its sizes divided by scale.
void draw(const Object& o, double scale, std::vector<tree::PicShape>& shapes);

}  // namespace kwilt::groff::pic
