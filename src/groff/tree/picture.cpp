// The dump of a picture's geometry, one shape or text a line, as the tests
// and a reader debugging a picture see it.
#include "groff/tree/picture.h"

#include <cmath>
#include <cstdio>

namespace kwilt::groff::tree {

namespace {

std::string number(double v) {
    // Three decimals, without a trailing zero or a minus zero.
    if (std::fabs(v) < 0.0005) return "0";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    // The zeros go first and then a bare point, so 2.500 prints as "2.5" and 3.000 as "3".
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string point(PicPoint p) { return "(" + number(p.x) + "," + number(p.y) + ")"; }

std::string colour(std::uint32_t rgb) {
    char buf[8];
    // Masking to the low 24 bits keeps the result at "#" plus six hex digits, which fits the
    // eight-byte buffer with its terminator.
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return buf;
}

void shape_line(std::string& out, const PicShape& s) {
    switch (s.kind) {
    case PicShapeKind::Path:
    case PicShapeKind::Spline:
        // Path and Spline share the point list; only a closed Path is named polygon.
        out += s.kind == PicShapeKind::Path ? (s.closed ? "polygon" : "path") : "spline";
        for (PicPoint p : s.points) out += " " + point(p);
        break;
    case PicShapeKind::Box:
        out += "box " + point(s.center) + " " + number(s.width) + "x" + number(s.height);
        if (s.radius > 0) out += " rad " + number(s.radius);
        break;
    case PicShapeKind::Circle:
        out += "circle " + point(s.center) + " rad " + number(s.radius);
        break;
    case PicShapeKind::Ellipse:
        out += "ellipse " + point(s.center) + " " + number(s.width) + "x" + number(s.height);
        break;
    case PicShapeKind::Arc:
        out += "arc " + point(s.center) + " rad " + number(s.radius) + " " + number(s.start_angle) +
               ".." + number(s.end_angle);
        break;
    }
    switch (s.line) {
    case PicLine::Solid: break;
    case PicLine::Dashed: out += " dashed " + number(s.dash); break;
    case PicLine::Dotted: out += " dotted " + number(s.dash); break;
    case PicLine::Invisible: out += " invis"; break;
    }
    // A negative thickness means the default line, so zero and above print.
    if (s.thickness >= 0) out += " thick " + number(s.thickness);
    // A colour of 0 is left out, but a fill prints whenever filled is set, even a black one.
    if (s.color != 0) out += " color " + colour(s.color);
    if (s.filled) out += " fill " + colour(s.fill);
    out += '\n';
}

}  // namespace

std::string dump_picture(const Picture& p) {
    std::string out = "bbox " + point({p.min_x, p.min_y}) + " " + point({p.max_x, p.max_y});
    if (p.scale != 1) out += " scale " + number(p.scale);
    if (p.flyback) out += " flyback";
    out += '\n';
    // next_text only moves forward, and the loop halts at the first text that is not yet due. With
    // after_shapes 2 then 0, the second text waits and prints right after the first, before shape
    // 2.
    std::size_t next_text = 0;
    auto texts_up_to = [&](std::size_t shapes) {
        for (; next_text < p.texts.size() && p.texts[next_text].after_shapes <= shapes; ++next_text) {
            const PicText& t = p.texts[next_text];
            // The number is the text's place in texts, which is also its place among the Picture
            // node's PictureText children.
            out += "text " + std::to_string(next_text) + " " + point(t.at);
            if (t.align != PIC_CENTER) out += t.align == PIC_LEFT ? " ljust" : " rjust";
            if (t.lines != 0) out += " lines " + number(t.lines);
            if (t.angle != 0) out += " angle " + number(t.angle);
            out += '\n';
        }
    };
    for (std::size_t k = 0; k < p.shapes.size(); ++k) {
        // A text with after_shapes k is written after k shapes, just before shape k.
        texts_up_to(k);
        shape_line(out, p.shapes[k]);
    }
    texts_up_to(p.shapes.size());
    // Texts that claim more shapes than there are still show.
    texts_up_to(static_cast<std::size_t>(-1));
    return out;
}

}  // namespace kwilt::groff::tree
