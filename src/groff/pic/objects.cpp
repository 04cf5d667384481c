// The geometry of pic's objects: named points, bounding boxes, moving a
// block with what is inside it, and the shapes (with arrowheads) that a
// writer draws.
#include "groff/pic/objects.h"

#include <algorithm>
#include <cmath>

namespace kwilt::groff::pic {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DIAGONAL = 0.70710678118654752440;  // cos 45 degrees

// The unit vector from the centre towards a compass corner (diagonals
// at 45 degrees), or zero for the centre.
Point compass(Corner c) {
    // The centre, and any corner not listed, give zero, so shapes measured from their centre
    // return the centre for those.
    switch (c) {
    case Corner::North: return {0, 1};
    case Corner::NorthEast: return {DIAGONAL, DIAGONAL};
    case Corner::East: return {1, 0};
    case Corner::SouthEast: return {DIAGONAL, -DIAGONAL};
    case Corner::South: return {0, -1};
    case Corner::SouthWest: return {-DIAGONAL, -DIAGONAL};
    case Corner::West: return {-1, 0};
    case Corner::NorthWest: return {-DIAGONAL, DIAGONAL};
    default: return {0, 0};
    }
}

double sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Divides, so a scale of 2 turns a picture point (3, 1) into (1.5, 0.5).
Point scaled(Point p, double scale) { return {p.x / scale, p.y / scale}; }

double length(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The point that is a distance d back from b towards a.
Point back_from(Point a, Point b, double d) {
    // The step is capped at the whole length, so the result stays between a and b. From a=(0,0) to
    // b=(4,0), d=1 gives (3,0) and d=9 gives a.
    double len = length(a, b);
    if (len <= 0) return b;
    double t = std::min(d / len, 1.0);
    return {b.x + (a.x - b.x) * t, b.y + (a.y - b.y) * t};
}

// The head of an arrow whose tip is at tip and whose shaft comes from the
// direction of from.
void arrowhead(const Object& o, Point from, Point tip, double scale, std::vector<tree::PicShape>& out) {
    // Nothing is drawn for a zero-length shaft, since it has no direction.
    double len = length(from, tip);
    if (len <= 0) return;
    Point u{(tip.x - from.x) / len, (tip.y - from.y) / len};
    // Both sizes are divided by scale like the points, and the width is split between the two
    // sides of the shaft.
    double h = o.head_length / scale, w = o.head_width / scale / 2;
    Point base{tip.x - h * u.x, tip.y - h * u.y};
    // The two back corners stand off the shaft by w on each side. A shaft from (0,0) to (1,0) with
    // h=0.1 and w=0.05 gives (0.9,0.05) and (0.9,-0.05).
    Point b1{base.x - w * u.y, base.y + w * u.x};
    Point b2{base.x + w * u.y, base.y - w * u.x};
    tree::PicShape s;
    s.kind = tree::PicShapeKind::Path;
    s.color = o.color;
    s.thickness = o.thickness;
    // A filled head is a closed triangle in the line colour with no outline; an open head is the
    // two strokes through the tip.
    if (o.head_filled) {
        s.points = {tip, b1, b2};
        s.closed = true;
        s.filled = true;
        s.fill = o.color;
        s.line = tree::PicLine::Invisible;
    } else {
        s.points = {b1, tip, b2};
    }
    out.push_back(std::move(s));
}

// Copies the object's style; the open shapes below turn filled back off.
tree::PicShape styled(const Object& o, tree::PicShapeKind kind) {
    tree::PicShape s;
    s.kind = kind;
    s.line = o.line;
    s.dash = o.dash;
    s.thickness = o.thickness;
    s.filled = o.filled;
    s.fill = o.fill;
    s.color = o.color;
    return s;
}

// The angle of p seen from c, in degrees.
double angle_of(Point c, Point p) { return std::atan2(p.y - c.y, p.x - c.x) * 180 / PI; }

// An arc's start and end angles, the end past the start in its sense.
void arc_angles(const Object& o, double& a1, double& a2) {
    // atan2 gives angles from -180 to 180. The end is moved by whole turns to lie past the start
    // in the arc's sense, so a counter-clockwise arc from 90 to 0 degrees ends at 360 and sweeps
    // 270. Equal end points sweep a full turn.
    a1 = angle_of(o.center, o.points[0]);
    a2 = angle_of(o.center, o.points[1]);
    if (o.clockwise) {
        while (a2 >= a1) a2 -= 360;
    } else {
        while (a2 <= a1) a2 += 360;
    }
}

}  // namespace

// Any value other than RIGHT, UP and LEFT is taken as down.
Point unit(Direction d) {
    switch (d) {
    case RIGHT: return {1, 0};
    case UP: return {0, 1};
    case LEFT: return {-1, 0};
    default: return {0, -1};
    }
}

Direction turned(Direction d, bool clockwise) {
    // Steps the direction's number by one, or by three (one step back) when clockwise, modulo
    // four.
    return static_cast<Direction>((d + (clockwise ? 3 : 1)) % 4);
}

// The side facing opposite to d; exit_corner below gives the side facing d.
Corner entry_corner(Direction d) {
    switch (d) {
    case RIGHT: return Corner::West;
    case UP: return Corner::South;
    case LEFT: return Corner::East;
    default: return Corner::North;
    }
}

Corner exit_corner(Direction d) {
    switch (d) {
    case RIGHT: return Corner::East;
    case UP: return Corner::North;
    case LEFT: return Corner::West;
    default: return Corner::South;
    }
}

bool is_open(ObjectType t) {
    return t == ObjectType::Line || t == ObjectType::Arrow || t == ObjectType::Spline ||
           t == ObjectType::Move || t == ObjectType::Arc;
}

// The Center of a line is the midpoint of its two ends, not of its other points.
Point corner(const Object& o, Corner c) {
    const Point m = o.center;
    switch (o.type) {
    case ObjectType::Line:
    case ObjectType::Arrow:
    case ObjectType::Spline:
    case ObjectType::Move: {
        // Lines have no sides: a compass point is the end that lies
        // furthest that way, a diagonal one the start.
        const Point s = o.points.front(), e = o.points.back();
        switch (c) {
        case Corner::Center: return {(s.x + e.x) / 2, (s.y + e.y) / 2};
        case Corner::End: return e;
        case Corner::North: return s.y >= e.y ? s : e;
        case Corner::South: return s.y <= e.y ? s : e;
        case Corner::East: return s.x >= e.x ? s : e;
        case Corner::West: return s.x <= e.x ? s : e;
        default: return s;
        }
    }
    // Start and End are the arc's own end points. Every other corner is taken on its full circle,
    // even off the arc.
    case ObjectType::Arc:
        if (c == Corner::Start) return o.points[0];
        if (c == Corner::End) return o.points[1];
        [[fallthrough]];
    case ObjectType::Circle: {
        Point u = compass(c);
        return {m.x + o.radius * u.x, m.y + o.radius * u.y};
    }
    // The diagonal corners fall at cos 45 of each half-axis, which lies on the ellipse.
    case ObjectType::Ellipse: {
        Point u = compass(c);
        return {m.x + o.width / 2 * u.x, m.y + o.height / 2 * u.y};
    }
    default: {
        Point u = compass(c);
        double dx = sign(u.x) * o.width / 2, dy = sign(u.y) * o.height / 2;
        // A rounded corner is met on its arc.
        if (o.type == ObjectType::Box && o.radius > 0 && u.x != 0 && u.y != 0) {
            double in = o.radius * (1 - DIAGONAL);
            dx -= sign(u.x) * in;
            dy -= sign(u.y) * in;
        }
        return {m.x + dx, m.y + dy};
    }
    }
}

// This is where an object is said to be: the start of a line, arrow, spline or move, and the
// centre of anything else, an arc included.
Point place_of(const Object& o) {
    if (is_open(o.type) && o.type != ObjectType::Arc) return o.points.front();
    return o.center;
}

void bounds(const Object& o, Point& min, Point& max) {
    switch (o.type) {
    case ObjectType::Line:
    case ObjectType::Arrow:
    case ObjectType::Move:
        min = max = o.points.front();
        for (Point p : o.points) {
            min = {std::min(min.x, p.x), std::min(min.y, p.y)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        }
        return;
    case ObjectType::Spline: {
        // pic's measure of a spline: its ends and the middle of each of its
        // curved pieces (the curve between the middles of two legs).
        const auto& p = o.points;
        min = max = p.front();
        auto take = [&](Point q) {
            min = {std::min(min.x, q.x), std::min(min.y, q.y)};
            max = {std::max(max.x, q.x), std::max(max.y, q.y)};
        };
        take(p.back());
        for (std::size_t k = 1; k + 1 < p.size(); ++k) {
            // a and b are the middles of the legs on each side of p[k]. The middle of the curve
            // between them weighs a and b by 1/4 each and p[k] by 1/2.
            Point a{(p[k - 1].x + p[k].x) / 2, (p[k - 1].y + p[k].y) / 2};
            Point b{(p[k].x + p[k + 1].x) / 2, (p[k].y + p[k + 1].y) / 2};
            take({0.25 * a.x + 0.5 * p[k].x + 0.25 * b.x, 0.25 * a.y + 0.5 * p[k].y + 0.25 * b.y});
        }
        return;
    }
    case ObjectType::Arc: {
        Point a = o.points[0], b = o.points[1];
        min = {std::min(a.x, b.x), std::min(a.y, b.y)};
        max = {std::max(a.x, b.x), std::max(a.y, b.y)};
        double a1, a2;
        arc_angles(o, a1, a2);
        double lo = std::min(a1, a2), hi = std::max(a1, a2);
        // The points of the circle at 0, 90, 180 and 270 degrees that the
        // arc passes.
        for (int k = static_cast<int>(std::ceil(lo / 90)); k * 90.0 <= hi && k <= 8; ++k) {
            double t = k * 90.0 * PI / 180;
            Point p{o.center.x + o.radius * std::cos(t), o.center.y + o.radius * std::sin(t)};
            min = {std::min(min.x, p.x), std::min(min.y, p.y)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        }
        return;
    }
    case ObjectType::Circle:
        min = {o.center.x - o.radius, o.center.y - o.radius};
        max = {o.center.x + o.radius, o.center.y + o.radius};
        return;
    default: {
        // fabs gives a box with a negative width or height the same extent as a positive one.
        double w = std::fabs(o.width) / 2, h = std::fabs(o.height) / 2;
        min = {o.center.x - w, o.center.y - h};
        max = {o.center.x + w, o.center.y + h};
        return;
    }
    }
}

// Moves the centre, every point, and the places named inside a block; labels that name objects are
// left as they are.
void move_object(Object& o, double dx, double dy) {
    o.center.x += dx;
    o.center.y += dy;
    for (Point& p : o.points) {
        p.x += dx;
        p.y += dy;
    }
    if (o.scope) {
        for (auto& [name, label] : o.scope->labels) {
            if (!label.is_object) {
                label.place.x += dx;
                label.place.y += dy;
            }
        }
    }
}

// Text on a line goes at the midpoint of its ends; on anything else it goes at the centre.
Point text_center(const Object& o) {
    switch (o.type) {
    case ObjectType::Line:
    case ObjectType::Arrow:
    case ObjectType::Spline:
    case ObjectType::Move:
        return corner(o, Corner::Center);
    default:
        return o.center;
    }
}

void draw(const Object& o, double scale, std::vector<tree::PicShape>& shapes) {
    // An object that is both invisible and unfilled draws nothing, not even its arrowheads.
    if (o.line == tree::PicLine::Invisible && !o.filled) return;
    switch (o.type) {
    case ObjectType::Box: {
        tree::PicShape s = styled(o, tree::PicShapeKind::Box);
        // The corners run from the lower left: the lower right is raised by yslant, the upper
        // right is shifted by both slants, and the upper left is shifted by xslant.
        if (o.xslant != 0 || o.yslant != 0) {
            // A parallelogram: the upper right corner moved by the slants.
            Point ll{o.center.x - o.width / 2, o.center.y - o.height / 2};
            s.kind = tree::PicShapeKind::Path;
            s.closed = true;
            s.points = {scaled(ll, scale), scaled({ll.x + o.width, ll.y + o.yslant}, scale),
                        scaled({ll.x + o.width + o.xslant, ll.y + o.yslant + o.height}, scale),
                        scaled({ll.x + o.xslant, ll.y + o.height}, scale)};
        } else {
            s.center = scaled(o.center, scale);
            s.width = o.width / scale;
            s.height = o.height / scale;
            // The corner radius is limited to half the smaller side, so a square of side 1 can
            // round into a circle but no further.
            s.radius = std::min(o.radius, std::min(std::fabs(o.width), std::fabs(o.height)) / 2) / scale;
        }
        shapes.push_back(std::move(s));
        return;
    }
    case ObjectType::Circle:
    case ObjectType::Ellipse: {
        tree::PicShape s = styled(
            o, o.type == ObjectType::Circle ? tree::PicShapeKind::Circle : tree::PicShapeKind::Ellipse);
        s.center = scaled(o.center, scale);
        // The radius, width and height all go out; which of them is used depends on the kind.
        s.radius = o.radius / scale;
        s.width = o.width / scale;
        s.height = o.height / scale;
        shapes.push_back(std::move(s));
        return;
    }
    case ObjectType::Arc: {
        tree::PicShape s = styled(o, tree::PicShapeKind::Arc);
        s.filled = false;
        s.center = scaled(o.center, scale);
        s.radius = o.radius / scale;
        arc_angles(o, s.start_angle, s.end_angle);
        shapes.push_back(std::move(s));
        // A head points along the arc: from the point a head's length
        // back on it.
        auto along = [&](double from_angle, double towards) {
            // step is the angle whose arc equals the head length. With radius 1 and length 0.1 it
            // is about 5.7 degrees, taken from the tip towards the arc's other end.
            double step = o.radius > 0 ? o.head_length / o.radius * 180 / PI : 0;
            double t = (from_angle + (towards > from_angle ? step : -step)) * PI / 180;
            return scaled({o.center.x + o.radius * std::cos(t), o.center.y + o.radius * std::sin(t)}, scale);
        };
        double a1 = s.start_angle, a2 = s.end_angle;
        if (o.head_end) arrowhead(o, along(a2, a1), scaled(o.points[1], scale), scale, shapes);
        if (o.head_start) arrowhead(o, along(a1, a2), scaled(o.points[0], scale), scale, shapes);
        return;
    }
    case ObjectType::Line:
    case ObjectType::Arrow:
    case ObjectType::Spline: {
        const bool spline = o.type == ObjectType::Spline;
        tree::PicShape s = styled(o, spline ? tree::PicShapeKind::Spline : tree::PicShapeKind::Path);
        s.filled = false;
        for (Point p : o.points) s.points.push_back(scaled(p, scale));
        const std::size_t n = s.points.size();
        // A path of fewer than two points draws nothing, heads included.
        if (n < 2) return;
        const Point first = s.points[0], second = s.points[1];
        const Point last = s.points[n - 1], before = s.points[n - 2];
        // A solid head covers the end of a straight line: the line stops
        // at its back, as a wide line would show past the tip.
        if (!spline && o.head_filled) {
            if (o.head_end) s.points[n - 1] = back_from(before, last, o.head_length / scale);
            if (o.head_start) s.points[0] = back_from(second, first, o.head_length / scale);
        }
        // An invisible line still gets its heads here, since reaching this point means it is
        // filled.
        if (o.line != tree::PicLine::Invisible) shapes.push_back(std::move(s));
        if (o.head_end) arrowhead(o, before, last, scale, shapes);
        if (o.head_start) arrowhead(o, second, first, scale, shapes);
        return;
    }
    // A move, and any other type, draws nothing.
    default:
        return;
    }
}

}  // namespace kwilt::groff::pic
