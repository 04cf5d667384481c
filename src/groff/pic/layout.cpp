// pic's objects as statements make them: their attributes, sizes from the
// style variables, and their place (after the one before in the current
// direction, or where at, with, from and to put them); then the picture's
// bounding box, its scaling, and its shapes and texts.
#include <algorithm>
#include <cmath>

#include "groff/pic/interpreter.h"

namespace kwilt::groff::pic {

namespace {

// Used only to turn the angle of aligned texts from radians, as atan2 gives it, into degrees.
constexpr double PI = 3.14159265358979323846;
// Where troff sets a line of text on the point it is centred on: its
// baseline this many ems below.
constexpr double TEXT_BASELINE_EMS = 0.22;

// Packs a grey level into one 0xRRGGBB value with the same byte in all three channels. For
// example, shade 0.5 gives level 0.5, and 127.5 rounds to 128, so the result is 0x808080. A
// negative shade is clamped to 0 and gives white, 0xFFFFFF.
std::uint32_t grey(double shade) {
    // pic's fill value: 0 white, 1 black; beyond 1 the colour of text.
    double level = shade > 1 ? 0 : 1 - std::clamp(shade, 0.0, 1.0);
    // The level lies in [0, 1] after the clamp, so v is at most 255 and fits in one byte.
    auto v = static_cast<std::uint32_t>(std::lround(level * 255));
    return v << 16 | v << 8 | v;
}

}  // namespace

// --- objects ----------------------------------------------------------------

std::uint32_t Interpreter::object() {
    // Only peeked: the token's kind and text choose the branch, and each branch consumes it
    // itself.
    Token t = lx_.peek();
    Attributes a;
    // Any operator token at this point is taken as the block's opening bracket and consumed.
    if (t.kind == TokenKind::Op) {
        // A block: its objects are laid out where the block starts, then
        // moved with it as it is placed.
        lx_.next();
        Object block;
        block.type = ObjectType::Block;
        {
            // Counts the block against PIC_MAX_NESTING; the count is undone when this inner brace
            // scope ends, including when a failure unwinds through it.
            Nest nest(*this);
            // The inner statements move here_ and may turn dir_; both are saved so the block as a
            // whole is placed from where it began.
            const Point saved_here = here_;
            const Direction saved_dir = dir_;
            // Every object made by the inner statements is appended after this index, so
            // [inner_begin, end) is exactly the block's contents; place_closed moves that range
            // along with the block.
            block.inner_begin = objects_.size();
            // A fresh scope keeps the inner labels and per-type object lists apart, so ordinals
            // such as "2nd box" count inside the block first.
            scopes_.push_back(std::make_unique<Scope>());
            statements();
            expect_op("]");
            // The scope moves into the block so later `with .Label` lookups in place_closed can
            // still reach the inner labels.
            block.scope = std::move(scopes_.back());
            scopes_.pop_back();
            dir_ = saved_dir;
            // The block's size is the union of its objects' bounds. For example, bounds
            // (0,0)-(1,1) and (2,-1)-(3,0) give lo (0,-1) and hi (3,1), so the centre is (1.5,0),
            // the width 3 and the height 2.
            if (block.inner_begin < objects_.size()) {
                Point lo, hi, min, max;
                bounds(objects_[block.inner_begin], lo, hi);
                for (std::size_t k = block.inner_begin + 1; k < objects_.size(); ++k) {
                    bounds(objects_[k], min, max);
                    lo = {std::min(lo.x, min.x), std::min(lo.y, min.y)};
                    hi = {std::max(hi.x, max.x), std::max(hi.y, max.y)};
                }
                block.center = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
                block.width = hi.x - lo.x;
                block.height = hi.y - lo.y;
            } else {
                // An empty block has zero size and sits at the point where it started.
                block.center = saved_here;
            }
            // Restored only after the inner bounds are taken, so place_closed measures the block
            // from the start point.
            here_ = saved_here;
        }
        // The block's own attributes follow the closing bracket and are read only after its
        // contents are laid out.
        attributes(ObjectType::Block, a);
        return make_object(ObjectType::Block, a, std::move(block));
    }
    // A string, sprintf or plot statement makes a text object; every other word names its type.
    ObjectType type = ObjectType::Text;
    if (t.kind == TokenKind::String) {
        lx_.next();
        // The lexer's position after the string is recorded with the text and later goes into
        // out_.texts.
        a.texts.push_back({t.text, lx_.position()});
    } else if (t.text == "sprintf") {
        std::string text = sprintf_text();
        a.texts.push_back({std::move(text), lx_.position()});
    } else if (t.text == "plot") {
        lx_.next();
        double v = expr();
        // plot formats its value with "%g" unless a format string follows the expression.
        std::string format = "%g";
        if (lx_.at(TokenKind::String)) format = lx_.next().text;
        a.texts.push_back({formatted(format, std::span<const double>(&v, 1)), lx_.position()});
    } else {
        lx_.next();
        // Any other word here is read as an object type name.
        type = *object_type(t.text);
    }
    attributes(type, a);
    return make_object(type, a, Object{});
}

// Reports whether an expression follows and, if so, reads it into v. It goes by the next token
// only: a number, '(', '-', '!', or a word that is not a keyword, such as a variable. When it
// returns false, nothing is consumed and v is left unchanged, so callers fall back to a style
// variable.
bool Interpreter::optional_number(double& v) {
    const Token& t = lx_.peek();
    bool starts = t.kind == TokenKind::Number ||
                  (t.kind == TokenKind::Op && (t.text == "(" || t.text == "-" || t.text == "!")) ||
                  (t.kind == TokenKind::Word && !is_keyword(t.text));
    if (starts) v = expr();
    return starts;
}

// Builds the leg that a path takes when its statement gives no motion. Moves use movewid or moveht
// and other paths use linewid or lineht, picked by whether d is horizontal, then scaled along
// unit(d).
Segment Interpreter::default_segment(ObjectType type, Direction d) {
    const bool move = type == ObjectType::Move;
    const bool across = d == RIGHT || d == LEFT;
    double len = variable(across ? (move ? "movewid" : "linewid") : (move ? "moveht" : "lineht"));
    Point u = unit(d);
    Segment s;
    s.dx = u.x * len;
    s.dy = u.y * len;
    // Marked as moved so the leg counts as non-empty even when the variable is 0.
    s.moved = true;
    return s;
}

// Motions only matter for lines, arrows, splines and moves. They add up in the pending leg, so
// "right 1 up 1" makes a single diagonal leg rather than two legs. Arcs and closed objects drop
// them.
void Interpreter::add_motion(ObjectType type, Attributes& a, Point by) {
    if (!is_open(type) || type == ObjectType::Arc) return;
    a.current.dx += by.x;
    a.current.dy += by.y;
    a.current.moved = true;
}

void Interpreter::attributes(ObjectType type, Attributes& a) {
    // Only these types keep the legs that `then` closes.
    const bool path = is_open(type) && type != ObjectType::Arc;
    // A direction word in this statement wins over the picture's current direction for the rest of
    // the statement's motions.
    auto current_direction = [&] { return a.direction.value_or(dir_); };
    // Null before any string has been given, so a ljust or above that comes before every text does
    // nothing.
    auto last_text = [&]() -> TextSpec* { return a.texts.empty() ? nullptr : &a.texts.back(); };
    while (!statement_ends()) {
        const Token t = lx_.peek();
        if (t.kind == TokenKind::String) {
            lx_.next();
            a.texts.push_back({t.text, lx_.position()});
            continue;
        }
        if (t.kind == TokenKind::Op && (t.text == "->" || t.text == "<-" || t.text == "<->")) {
            lx_.next();
            // max turns the -1 meaning "not said" into 0 before OR-ing, so "<- ->" gives 1|2 = 3
            // and both ends get heads.
            a.heads = std::max(a.heads, 0) | (t.text == "->" ? 2 : t.text == "<-" ? 1 : 3);
            continue;
        }
        if (t.kind != TokenKind::Word) {
            // A number, '(' or '-' starts a bare expression used as a motion; any other non-word
            // token is a syntax error.
            if (t.kind == TokenKind::Number ||
                (t.kind == TokenKind::Op && (t.text == "(" || t.text == "-"))) {
                // A bare number: a motion in the current direction.
                double v = expr();
                Point u = unit(current_direction());
                add_motion(type, a, {u.x * v, u.y * v});
                continue;
            }
            syntax_error();
        }
        const std::string& w = t.text;
        if (w == "sprintf") {
            std::string text = sprintf_text();
            a.texts.push_back({std::move(text), lx_.position()});
            continue;
        }
        // A word that is not a keyword starts an expression, for example a variable, and counts as
        // a bare motion.
        if (!is_keyword(w)) {
            double v = expr();
            Point u = unit(current_direction());
            add_motion(type, a, {u.x * v, u.y * v});
            continue;
        }
        // v is scratch space for optional_number in the branches below.
        lx_.next();
        double v = 0;
        if (w == "ht" || w == "height") {
            a.height = expr();
        } else if (w == "wid" || w == "width") {
            a.width = expr();
        } else if (w == "rad" || w == "radius") {
            a.radius = expr();
        } else if (w == "diam" || w == "diameter") {
            a.radius = expr() / 2;
        } else if (w == "up" || w == "down" || w == "left" || w == "right") {
            Direction d = w == "up" ? UP : w == "down" ? DOWN : w == "left" ? LEFT : RIGHT;
            a.direction = d;
            // With no length given, the direction word moves by the default line or move length
            // along that axis.
            if (!optional_number(v)) {
                const bool move = type == ObjectType::Move;
                v = variable(d == UP || d == DOWN ? (move ? "moveht" : "lineht")
                                                  : (move ? "movewid" : "linewid"));
            }
            Point u = unit(d);
            add_motion(type, a, {u.x * v, u.y * v});
        } else if (w == "from") {
            a.from = position();
        } else if (w == "to") {
            Point p = position();
            if (!a.current.empty()) {
                a.segments.push_back(a.current);
                a.current = {};
            }
            a.current.has_to = true;
            a.current.to = p;
        } else if (w == "at") {
            a.at = position();
        } else if (w == "with") {
            a.has_with = true;
            // Dotted words that start with a capital letter form a label path into a block; the
            // first other dotted word must be a corner and ends the path.
            while (lx_.at(TokenKind::Dot)) {
                std::string name = lx_.next().text;
                if (is_label_name(name)) {
                    a.with_path.push_back(name);
                    continue;
                }
                std::optional<Corner> c = dot_corner(name);
                if (!c) lx_.fail(Message::PicWithNoCorner, name);
                a.with_corner = *c;
                break;
            }
            // Accepted only with a label path, a corner other than centre, or `at` next, so a bare
            // `with` before `at` still passes.
            if (a.with_path.empty() && a.with_corner == Corner::Center && !lx_.at_word("at")) syntax_error();
        } else if (w == "by") {
            // `by` needs a pair; the pair is added to the pending leg as one motion.
            Value p = pos_expr();
            if (p.kind != Value::POINT) lx_.fail(Message::PicByNeedsPair);
            add_motion(type, a, p.as_point());
        } else if (w == "then") {
            // An empty leg before `then` takes the default length in the current direction. For
            // arcs and closed objects the leg is thrown away, and only the pending leg is reset.
            if (a.current.empty()) a.current = default_segment(type, current_direction());
            if (path) a.segments.push_back(a.current);
            a.current = {};
        } else if (w == "dotted" || w == "dashed") {
            a.line = w == "dotted" ? tree::PicLine::Dotted : tree::PicLine::Dashed;
            if (optional_number(v)) a.dash = v;
        } else if (w == "thick" || w == "thickness") {
            a.thickness = expr();
        } else if (w == "chop") {
            // Each chop adds one length and defaults to circlerad; place_path uses at most the
            // first two.
            a.chops.push_back(optional_number(v) ? v : variable("circlerad"));
        } else if (w == "invis" || w == "invisible") {
            a.invisible = true;
        } else if (w == "solid") {
            a.line = tree::PicLine::Solid;
        } else if (w == "fill" || w == "filled") {
            // A bare fill uses fillval; grey() turns the value into a colour in make_object.
            a.fill = optional_number(v) ? v : variable("fillval");
        } else if (w == "xslanted" || w == "yslanted") {
            (w == "xslanted" ? a.xslant : a.yslant) = expr();
        } else if (w == "color" || w == "colour" || w == "colored" || w == "coloured" || w == "outline" ||
                   w == "outlined" || w == "shaded") {
            std::string name;
            // The colour name comes from a string or from sprintf; anything else is a syntax
            // error.
            if (lx_.at_word("sprintf")) name = sprintf_text();
            else if (lx_.at(TokenKind::String)) name = lx_.next().text;
            else syntax_error();
            std::uint32_t rgb = 0;
            // An unknown colour warns with its name cut to 40 characters and falls back to 0.
            if (!colour_value(name, rgb)) {
                lx_.warn(Message::PicUnknownColour, name.substr(0, 40));
                rgb = 0;
            }
            // The first letter picks the target: "shaded" sets only the fill, "outline"/"outlined"
            // set only the outline, and the colour words set both.
            if (w[0] != 's') a.outline = rgb;
            if (w[0] != 'o') a.shade = rgb;
        } else if (w == "same") {
            a.same = true;
        } else if (w == "cw" || w == "ccw") {
            a.clockwise = w == "cw";
        } else if (w == "ljust" || w == "rjust" || w == "center" || w == "centre") {
            if (TextSpec* s = last_text())
                s->align = w == "ljust" ? tree::PIC_LEFT : w == "rjust" ? tree::PIC_RIGHT : tree::PIC_CENTER;
        } else if (w == "above" || w == "below") {
            // shift becomes half a line in lay_out: -1 raises the text and 1 lowers it.
            if (TextSpec* s = last_text()) s->shift = w == "above" ? -1 : 1;
        } else if (w == "aligned") {
            a.aligned = true;
        } else {
            // Any other keyword cannot be an attribute.
            lx_.fail(Message::PicSyntaxError, "'" + w + "'");
        }
    }
}

// Finds the newest object of this type, looking in the innermost scope first and then outward;
// `same` uses it.
const Object* Interpreter::last_of(ObjectType type) {
    for (std::size_t i = scopes_.size(); i-- > 0;) {
        const auto& list = scopes_[i]->objects[index_of(type)];
        if (!list.empty()) return &objects_[list.back()];
    }
    return nullptr;
}

std::uint32_t Interpreter::make_object(ObjectType type, Attributes& a, Object o) {
    // Counted in state_, which the lexer also holds, so the limit covers the whole picture and not
    // just this interpreter's objects_.
    if (++state_.objects > PIC_MAX_OBJECTS)
        lx_.fail(Message::PicObjectLimit, PIC_MAX_OBJECTS);
    o.type = type;
    // invis overrides any line style given.
    o.line = a.invisible ? tree::PicLine::Invisible : a.line.value_or(tree::PicLine::Solid);
    o.dash = a.dash.value_or(variable("dashwid"));
    double thick = variable("linethick");
    // A negative linethick means no thickness set and is stored as -1.
    o.thickness = a.thickness.value_or(thick >= 0 ? thick : -1);
    if (a.outline) o.color = *a.outline;
    // Only boxes, circles and ellipses can be filled; a shade colour wins over a grey fill value.
    const bool closed = type == ObjectType::Box || type == ObjectType::Circle || type == ObjectType::Ellipse;
    if (closed && a.shade) {
        o.filled = true;
        o.fill = *a.shade;
    } else if (closed && a.fill) {
        o.filled = true;
        o.fill = grey(*a.fill);
    }
    // For lines, arrows and the like, width and height give the arrowhead size instead of the
    // shape's size.
    const bool line_like = is_open(type) && type != ObjectType::Move;
    if (line_like) {
        // With no head written, an arrow gets a head at its end only and other paths get none.
        int heads = a.heads >= 0 ? a.heads : type == ObjectType::Arrow ? 2 : 0;
        o.head_start = (heads & 1) != 0;
        o.head_end = (heads & 2) != 0;
        o.head_width = a.width.value_or(variable("arrowwid"));
        o.head_length = a.height.value_or(variable("arrowht"));
        o.head_filled = variable("arrowhead") != 0;
    }
    // Null when `same` isn't given or no earlier object of the type is in scope; each size then
    // falls back to its style variable.
    const Object* same = a.same ? last_of(type) : nullptr;
    switch (type) {
    case ObjectType::Box:
        o.width = a.width.value_or(same ? same->width : variable("boxwid"));
        o.height = a.height.value_or(same ? same->height : variable("boxht"));
        o.radius = a.radius.value_or(same ? same->radius : variable("boxrad"));
        o.xslant = a.xslant.value_or(0);
        o.yslant = a.yslant.value_or(0);
        place_closed(o, a);
        break;
    case ObjectType::Circle:
        // For a circle the order is radius, then half the width, then `same`, then circlerad.
        o.radius = a.radius ? *a.radius
                   : a.width ? *a.width / 2
                   : same    ? same->radius
                             : variable("circlerad");
        o.width = o.height = 2 * o.radius;
        place_closed(o, a);
        break;
    case ObjectType::Ellipse:
        o.width = a.width.value_or(same ? same->width : variable("ellipsewid"));
        o.height = a.height.value_or(same ? same->height : variable("ellipseht"));
        place_closed(o, a);
        break;
    case ObjectType::Text:
        o.width = a.width.value_or(variable("textwid"));
        // One textht per string: for example, three strings with textht 0.25 make the object 0.75
        // high.
        o.height = a.height.value_or(variable("textht") * static_cast<double>(a.texts.size()));
        place_closed(o, a);
        break;
    case ObjectType::Block:
        // A block already has its size from its contents, so it is only placed.
        place_closed(o, a);
        break;
    case ObjectType::Arc:
        o.radius = a.radius.value_or(same ? same->radius : variable("arcrad"));
        o.clockwise = a.clockwise;
        place_arc(o, a);
        break;
    default:
        place_path(type, o, a);
        break;
    }
    // Texts move into out_.texts and the object keeps their indexes. An empty text still gets an
    // entry, so it takes up a line when lay_out stacks them.
    for (TextSpec& t : a.texts) {
        // An empty text takes its line and shows nothing.
        o.texts.push_back({t.text.empty() ? NO_LABEL : out_.texts.size(), t.align, t.shift});
        if (!t.text.empty()) out_.texts.push_back({std::move(t.text), t.pos, false});
    }
    o.aligned = a.aligned;
    // The index into objects_ is also added to the innermost scope's list for this type, and
    // nth_object and last_of read those lists.
    const auto index = static_cast<std::uint32_t>(objects_.size());
    objects_.push_back(std::move(o));
    scopes_.back()->objects[index_of(type)].push_back(index);
    return index;
}

// Works out the offset from the centre to the point of o that must land on target, then moves o by
// target - offset - center. For example, with centre (0,0), an entry corner at (-1,0) and here_ at
// (3,0), dx is 3 - (-1) - 0 = 4, so the corner lands on (3,0).
void Interpreter::place_closed(Object& o, const Attributes& a) {
    Point target, offset;
    if (a.at || a.from) {
        target = a.at ? *a.at : *a.from;
        // Each label is looked up in the current scope. An object label leads into that object's
        // scope, while a point label ends the path, and any label after it fails.
        if (a.has_with && !a.with_path.empty()) {
            // A place inside the block: a label there, or a corner of it.
            Place p;
            const Scope* scope = o.scope.get();
            for (std::size_t k = 0; k < a.with_path.size(); ++k) {
                if (!scope) lx_.fail(Message::PicWithNotInBlock, a.with_path[k]);
                auto it = scope->labels.find(a.with_path[k]);
                if (it == scope->labels.end())
                    lx_.fail(Message::PicWithNoLabelInBlock, a.with_path[k]);
                p = {it->second.is_object, it->second.object, it->second.place};
                scope = p.is_object ? objects_[p.object].scope.get() : nullptr;
            }
            Point inner = !p.is_object ? p.point
                          : a.with_corner == Corner::Center ? place_of(objects_[p.object])
                                                             : corner(objects_[p.object], a.with_corner);
            offset = {inner.x - o.center.x, inner.y - o.center.y};
        } else if (a.has_with) {
            // With a corner of o itself, that corner is what lands on target; with no `with`, the
            // offset stays zero and the centre does.
            Point c = corner(o, a.with_corner);
            offset = {c.x - o.center.x, c.y - o.center.y};
        }
    } else {
        // With no at or from, the entry corner for the current direction lands on here_.
        Point c = corner(o, entry_corner(dir_));
        offset = {c.x - o.center.x, c.y - o.center.y};
        target = here_;
    }
    const double dx = target.x - offset.x - o.center.x, dy = target.y - offset.y - o.center.y;
    // A block's inner objects move by the same amount so they stay inside it.
    if (o.type == ObjectType::Block)
        for (std::size_t k = o.inner_begin; k < objects_.size(); ++k) move_object(objects_[k], dx, dy);
    move_object(o, dx, dy);
    // The next object starts from this object's exit corner in the current direction.
    here_ = corner(o, exit_corner(dir_));
}

void Interpreter::place_path(ObjectType type, Object& o, Attributes& a) {
    // The start is from, else at, else here_.
    const Point start = a.from ? *a.from : a.at ? *a.at : here_;
    if (!a.current.empty()) a.segments.push_back(a.current);
    // A path with no legs gets one of default length in its own direction or the picture's.
    if (a.segments.empty()) a.segments.push_back(default_segment(type, a.direction.value_or(dir_)));
    o.points.push_back(start);
    Point p = start;
    for (const Segment& s : a.segments) {
        // A leg with `to` jumps to that point before its offset is added.
        if (s.has_to) p = s.to;
        p = {p.x + s.dx, p.y + s.dy};
        o.points.push_back(p);
    }
    if (!a.chops.empty()) {
        // Each end shortened along its own leg.
        auto along = [](Point from, Point to, double d) {
            double len = std::hypot(to.x - from.x, to.y - from.y);
            // A zero-length leg cannot be chopped, so its end stays where it is.
            if (len <= 0) return from;
            return Point{from.x + (to.x - from.x) * d / len, from.y + (to.y - from.y) * d / len};
        };
        // A single chop shortens both ends; a second one sets the end. For example, chop 0.1 on a
        // leg 1 long moves the start 0.1 along it.
        const double first = a.chops[0], last = a.chops.size() > 1 ? a.chops[1] : a.chops[0];
        const std::size_t n = o.points.size();
        // The ends are copied before either is changed, so on a single leg the end is chopped
        // against the original start.
        Point s0 = o.points[0], s1 = o.points[1], e0 = o.points[n - 2], e1 = o.points[n - 1];
        o.points[0] = along(s0, s1, first);
        o.points[n - 1] = along(e1, e0, last);
    }
    here_ = o.points.back();
    // A direction given in the statement becomes the picture's direction for the objects that
    // follow.
    if (a.direction) dir_ = *a.direction;
}

// The arc ends at the last `to` given, with the pending leg's taking priority; any `by` motions
// were dropped in add_motion.
void Interpreter::place_arc(Object& o, Attributes& a) {
    const Point start = a.from ? *a.from : here_;
    const bool cw = o.clockwise;
    double r = o.radius;
    std::optional<Point> end;
    for (const Segment& s : a.segments)
        if (s.has_to) end = s.to;
    if (a.current.has_to) end = a.current.to;
    Point center;
    if (end) {
        // Through both ends, its centre on the side that makes the shorter
        // arc in the arc's sense; too small a radius is made to reach.
        double cx = end->x - start.x, cy = end->y - start.y;
        double len = std::hypot(cx, cy);
        Point mid{(start.x + end->x) / 2, (start.y + end->y) / 2};
        // Coincident ends put the centre on the start.
        if (len <= 0) {
            center = start;
        } else {
            // The radius is raised to half the chord so the arc can reach. For example, ends 2
            // apart with rad 0.5 give r = 1 and h = 0, so the centre is the midpoint and the arc
            // is a half circle.
            if (r < len / 2) r = len / 2;
            double h = std::sqrt(std::max(0.0, r * r - len * len / 4));
            double side = cw ? -h : h;
            // (-cy, cx)/len is the unit normal to the chord; the sign of side puts the centre on
            // the left or right of it for the arc's sense.
            center = {mid.x - cy / len * side, mid.y + cx / len * side};
        }
    } else {
        // A quarter circle that turns from the current direction.
        Point toward_center = unit(turned(dir_, cw));
        center = {start.x + r * toward_center.x, start.y + r * toward_center.y};
        Point u = unit(dir_);
        end = Point{center.x + r * u.x, center.y + r * u.y};
    }
    // `at` replaces the centre, and the radius becomes the distance from the start; the end point
    // stays as computed above.
    if (a.at) {
        center = *a.at;
        r = std::hypot(start.x - center.x, start.y - center.y);
    }
    o.center = center;
    o.radius = r;
    o.points = {start, *end};
    here_ = *end;
    // The current direction turns after every arc, whichever way its end was found.
    dir_ = turned(dir_, cw);
}

// Uses the first scope, from the innermost out, that has at least n objects of the type. For
// example, with three boxes in the scope, "2nd last box" gives list[1]. An n below 1, or no scope
// with enough objects, fails.
std::uint32_t Interpreter::nth_object(ObjectType type, long n, bool from_last) {
    if (n >= 1) {
        // In the block being made, else in the blocks around it.
        for (std::size_t i = scopes_.size(); i-- > 0;) {
            const auto& list = scopes_[i]->objects[index_of(type)];
            if (static_cast<std::size_t>(n) <= list.size())
                return from_last ? list[list.size() - static_cast<std::size_t>(n)]
                                 : list[static_cast<std::size_t>(n) - 1];
        }
    }
    // The text type is named "\"\"" in type_name, so the message says "text" instead.
    std::string what = type_name(type) == "\"\"" ? "text" : std::string(type_name(type));
    lx_.fail(Message::PicNoSuchObject,
             n == 1 && from_last ? std::string("last") : ordinal_text(n) + (from_last ? " last" : ""), what);
}

// The objects as shapes and texts: sizes divided by scale, the picture
// scaled to the width and height that .PS asks for, and to the page.
void Interpreter::lay_out(const roff::Line& region) {
    tree::Picture& g = out_.geometry;
    const double scale = variable("scale");
    // Written as !(scale > 0) so a NaN scale fails too.
    if (!(scale > 0) || !std::isfinite(scale)) lx_.fail(Message::PicScaleNotPositive);
    Point lo, hi;
    // The first object's bounds start the box; with no objects, lo and hi stay at their default
    // points.
    for (std::size_t k = 0; k < objects_.size(); ++k) {
        Point min, max;
        bounds(objects_[k], min, max);
        if (k == 0) {
            lo = min;
            hi = max;
        }
        lo = {std::min(lo.x, min.x), std::min(lo.y, min.y)};
        hi = {std::max(hi.x, max.x), std::max(hi.y, max.y)};
    }
    // Coordinates are divided by scale, the same factor applied to the shapes and texts below.
    g.min_x = lo.x / scale;
    g.min_y = lo.y / scale;
    g.max_x = hi.x / scale;
    g.max_y = hi.y / scale;
    const double width = g.max_x - g.min_x, height = g.max_y - g.min_y;
    if (!std::isfinite(width) || !std::isfinite(height)) lx_.fail(Message::PicTooLarge);
    // A missing, unparsable, non-positive or non-finite .PS argument reads as 0, meaning no size
    // asked for.
    auto argument = [&](std::size_t k) {
        if (k >= region.args.size()) return 0.0;
        char* end = nullptr;
        double v = std::strtod(region.args[k].c_str(), &end);
        return std::isfinite(v) && v > 0 ? v : 0.0;
    };
    // A first argument starting with '<' is the file form, and sizes are then ignored.
    const bool from_file = !region.args.empty() && region.args[0].starts_with("<");
    const double want_w = from_file ? 0 : argument(0), want_h = from_file ? 0 : argument(1);
    // The asked sizes limit f, whichever is smaller. For example, width 4 with 2 asked gives 0.5,
    // and height 2 with 3 asked gives 1.5, so f is 0.5. With neither asked, f is 1.
    double f = HUGE_VAL;
    if (want_w > 0 && width > 0) f = std::min(f, want_w / width);
    if (want_h > 0 && height > 0) f = std::min(f, want_h / height);
    if (f == HUGE_VAL) f = 1;
    const double max_w = variable("maxpswid"), max_h = variable("maxpsht");
    // maxpswid and maxpsht then cap the scaled size; for example, width 10 with f 1 and maxpswid
    // 8.5 gives f 0.85.
    if (max_w > 0 && width * f > max_w) f = max_w / width;
    if (max_h > 0 && height * f > max_h) f = max_h / height;
    g.scale = f;
    g.flyback = region.flyback;
    for (const Object& o : objects_) {
        draw(o, scale, g.shapes);
        const double n = static_cast<double>(o.texts.size());
        double angle = 0;
        // Aligned texts on a path follow the line from its first point to its last; ends that
        // coincide leave the angle at 0.
        if (o.aligned && is_open(o.type)) {
            Point s = o.points.front(), e = o.points.back();
            if (s.x != e.x || s.y != e.y) angle = std::atan2(e.y - s.y, e.x - s.x) * 180 / PI;
        }
        Point c = text_center(o);
        for (std::size_t k = 0; k < o.texts.size(); ++k) {
            if (o.texts[k].label == NO_LABEL) continue;
            tree::PicText t;
            t.at = {c.x / scale, c.y / scale};
            t.align = o.texts[k].align;
            // Centres the stack on the point. For n = 3, k = 0, 1, 2 give -1, 0 and 1 lines; above
            // or below adds half a line.
            t.lines = -(n - 1) / 2 + static_cast<double>(k) + 0.5 * o.texts[k].shift;
            t.ems = TEXT_BASELINE_EMS;
            t.angle = angle;
            // Records how many shapes come before this text, so the writer can order it after its
            // own object's shapes.
            t.after_shapes = g.shapes.size();
            g.texts.push_back(t);
        }
    }
    // A number out of range anywhere would reach the writer as nonsense.
    auto finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    // Checks every number in every shape and text, so a value that has gone infinite or NaN fails
    // here instead of being written.
    for (const tree::PicShape& s : g.shapes) {
        bool ok = finite(s.center) && std::isfinite(s.width) && std::isfinite(s.height) &&
                  std::isfinite(s.radius) && std::isfinite(s.start_angle) && std::isfinite(s.end_angle) &&
                  std::isfinite(s.dash) && std::isfinite(s.thickness);
        for (Point p : s.points) ok = ok && finite(p);
        if (!ok) lx_.fail(Message::PicNotFinite);
    }
    for (const tree::PicText& t : g.texts)
        if (!finite(t.at)) lx_.fail(Message::PicNotFinite);
}

}  // namespace kwilt::groff::pic
