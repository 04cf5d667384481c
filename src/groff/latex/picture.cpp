// A pic picture as TikZ: centred as troff's .PS centres it, its bounding
// box pic's own (text reaches beyond it as in troff), coordinates in inches
// scaled as .PS asks, dashes fitted to each side as troff fits them. The
// labels are written by the caller, escaped as all text is.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "groff/latex/writer.h"

namespace kwilt::groff::latex {

namespace {

using tree::PicPoint;
using tree::PicShape;
using tree::PicShapeKind;

// Coordinates, sizes and shifts stay within what TeX's dimensions hold.
constexpr double MAX_INCHES = 200;
constexpr double MAX_POINTS = 1000;
constexpr double MAX_LINES = 500;

std::string number(double v, double limit) {
    v = std::clamp(v, -limit, limit);
    if (std::fabs(v) < 0.00005) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string inches(double v) { return number(v, MAX_INCHES) + "in"; }

struct PictureWriter {
    std::string& out;
    const tree::Picture& pic;
    std::map<std::uint32_t, std::string> colours;  // RGB: the name defined for it

    // A point of the picture where TikZ draws it: from the lower left
    // corner of the bounding box, scaled.
    std::string at(PicPoint p) const {
        return "(" + inches((p.x - pic.min_x) * pic.scale) + "," + inches((p.y - pic.min_y) * pic.scale) +
               ")";
    }
    std::string length(double inches_in_picture) const { return inches(inches_in_picture * pic.scale); }

    const std::string& colour(std::uint32_t rgb) {
        static const std::string black = "black";
        if (rgb == 0) return black;
        auto it = colours.find(rgb);
        if (it != colours.end()) return it->second;
        std::string name = "kwiltpic" + std::to_string(colours.size());
        out += "\\definecolor{" + name + "}{RGB}{" + std::to_string(rgb >> 16 & 0xFF) + "," +
               std::to_string(rgb >> 8 & 0xFF) + "," + std::to_string(rgb & 0xFF) + "}\n";
        return colours.emplace(rgb, std::move(name)).first->second;
    }

    // The options of a path: its outline (with a dash pattern for a side
    // of this length, when it has one) and its fill.
    std::string options(const PicShape& s, bool outline, bool fill, double side = 0) {
        std::string o;
        auto add = [&o](const std::string& opt) { o += (o.empty() ? "" : ",") + opt; };
        if (outline && s.line != tree::PicLine::Invisible) {
            add("draw=" + colour(s.color));
            if (s.thickness >= 0) add("line width=" + number(s.thickness, MAX_POINTS) + "pt");
            const double dash = std::max(s.dash * pic.scale, 0.001);
            if (s.line == tree::PicLine::Dashed) {
                // troff's dashes: a whole number of them, the first and
                // last at the ends of the side.
                const double len = side * pic.scale;
                const double n = side > 0 ? std::round((len / dash + 1) / 2) : 0;
                if (side <= 0) add("dash pattern=on " + inches(dash) + " off " + inches(dash));
                else if (n >= 2)
                    add("dash pattern=on " + inches(dash) + " off " + inches((len - n * dash) / (n - 1)));
            } else if (s.line == tree::PicLine::Dotted) {
                double gap = dash;
                if (side > 0) {
                    const double len = side * pic.scale;
                    const double n = std::max(1.0, std::round(len / dash));
                    gap = len / n * 0.999;
                }
                add("line cap=round,dash pattern=on 0pt off " + inches(gap));
            }
        }
        if (fill && s.filled) add("fill=" + colour(s.fill));
        return o;
    }

    void path(const std::string& opts, const std::string& geometry) {
        if (opts.empty()) return;
        out += "\\path[" + opts + "] " + geometry + ";\n";
    }

    // Straight sides, each dashed on its own when the shape is dashed.
    void sides(const PicShape& s, const std::vector<PicPoint>& points, bool closed) {
        std::string all;
        for (std::size_t k = 0; k < points.size(); ++k) all += (k ? " -- " : "") + at(points[k]);
        if (closed) all += " -- cycle";
        if (s.line != tree::PicLine::Dashed && s.line != tree::PicLine::Dotted) {
            path(options(s, true, true), all);
            return;
        }
        if (s.filled) path(options(s, false, true), all);
        const std::size_t n = points.size();
        for (std::size_t k = 0; k + 1 < n + (closed ? 1 : 0); ++k) {
            PicPoint a = points[k], b = points[(k + 1) % n];
            path(options(s, true, false, std::hypot(b.x - a.x, b.y - a.y)), at(a) + " -- " + at(b));
        }
    }

    void spline(const PicShape& s) {
        const auto& p = s.points;
        auto mid = [](PicPoint a, PicPoint b) { return PicPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
        std::string g = at(p[0]);
        if (p.size() == 2) {
            g += " -- " + at(p[1]);
        } else {
            // troff's spline: quadratic pieces from the middle of one leg
            // to the middle of the next, bent towards the point between.
            PicPoint from = mid(p[0], p[1]);
            g += " -- " + at(from);
            for (std::size_t k = 1; k + 1 < p.size(); ++k) {
                PicPoint to = mid(p[k], p[k + 1]);
                PicPoint c1{from.x + 2.0 / 3 * (p[k].x - from.x), from.y + 2.0 / 3 * (p[k].y - from.y)};
                PicPoint c2{to.x + 2.0 / 3 * (p[k].x - to.x), to.y + 2.0 / 3 * (p[k].y - to.y)};
                g += " .. controls " + at(c1) + " and " + at(c2) + " .. " + at(to);
                from = to;
            }
            g += " -- " + at(p.back());
        }
        path(options(s, true, false), g);
    }

    void shape(const PicShape& s) {
        switch (s.kind) {
        case PicShapeKind::Path:
            if (s.points.size() >= 2) sides(s, s.points, s.closed);
            return;
        case PicShapeKind::Spline:
            if (s.points.size() >= 2) spline(s);
            return;
        case PicShapeKind::Box: {
            const double w = s.width / 2, h = s.height / 2;
            if (s.radius > 0 || (s.line != tree::PicLine::Dashed && s.line != tree::PicLine::Dotted)) {
                std::string opts = options(s, true, true);
                if (s.radius > 0 && !opts.empty()) opts += ",rounded corners=" + length(s.radius);
                path(opts, at({s.center.x - w, s.center.y - h}) + " rectangle " +
                               at({s.center.x + w, s.center.y + h}));
                return;
            }
            const PicPoint c = s.center;
            sides(s, {{c.x - w, c.y - h}, {c.x + w, c.y - h}, {c.x + w, c.y + h}, {c.x - w, c.y + h}}, true);
            return;
        }
        case PicShapeKind::Circle:
            path(options(s, true, true), at(s.center) + " circle[radius=" + length(s.radius) + "]");
            return;
        case PicShapeKind::Ellipse:
            path(options(s, true, true), at(s.center) + " ellipse[x radius=" + length(s.width / 2) +
                                             ",y radius=" + length(s.height / 2) + "]");
            return;
        case PicShapeKind::Arc: {
            constexpr double DEGREE = 3.14159265358979323846 / 180;
            PicPoint start{s.center.x + s.radius * std::cos(s.start_angle * DEGREE),
                           s.center.y + s.radius * std::sin(s.start_angle * DEGREE)};
            path(options(s, true, false), at(start) + " arc[start angle=" + number(s.start_angle, 1000) +
                                              ",end angle=" + number(s.end_angle, 1000) +
                                              ",radius=" + length(s.radius) + "]");
            return;
        }
        }
    }
};

}  // namespace

void write_picture(Writer& w, const tree::Picture& pic, std::int32_t place,
                   const std::function<void(std::size_t)>& text) {
    std::string& out = w.out;
    w.newline();
    const bool centred = place == tree::PICTURE_CENTRED;
    if (centred) out += "\\begin{center}\n";
    else if (place == tree::PICTURE_PIC_TMAC)
        out += "\\par\\noindent\\kwiltpicindent{" + inches((pic.max_x - pic.min_x) * pic.scale) + "}";
    else out += "\\par\\noindent";
    out += "\\begin{tikzpicture}\n";
    PictureWriter pw{out, pic, {}};
    // After .PF the picture takes no room: the text after it starts where
    // the picture's top is.
    out += "\\useasboundingbox " + pw.at({pic.min_x, pic.flyback ? pic.max_y : pic.min_y}) + " rectangle " +
           pw.at({pic.max_x, pic.max_y}) + ";\n";
    std::size_t next_text = 0;
    auto texts_up_to = [&](std::size_t shapes) {
        for (; next_text < pic.texts.size() && pic.texts[next_text].after_shapes <= shapes; ++next_text) {
            const tree::PicText& t = pic.texts[next_text];
            out += "\\node[inner sep=0pt,outer sep=0pt,anchor=";
            out += t.align == tree::PIC_LEFT    ? "base west"
                   : t.align == tree::PIC_RIGHT ? "base east"
                                                : "base";
            // The baseline below the point by lines of the document and
            // ems of the text.
            out += ",yshift={";
            if (t.lines != 0) out += number(-t.lines, MAX_LINES) + "\\baselineskip" + (t.ems <= 0 ? "+" : "");
            out += number(-t.ems, MAX_LINES) + "em}";
            if (t.angle != 0) out += ",rotate=" + number(t.angle, 1000);
            out += "] at " + pw.at(t.at) + " {";
            text(next_text);
            out += "};\n";
        }
    };
    for (std::size_t k = 0; k < pic.shapes.size(); ++k) {
        texts_up_to(k);
        pw.shape(pic.shapes[k]);
    }
    texts_up_to(static_cast<std::size_t>(-1));
    out += centred ? "\\end{tikzpicture}\n\\end{center}\n" : "\\end{tikzpicture}\\par\n";
    w.line_has_text = false;
}

}  // namespace kwilt::groff::latex
