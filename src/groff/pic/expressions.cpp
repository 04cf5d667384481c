// pic's positions and expressions: places (labels, objects by their order,
// corners), sums of places and pairs, interpolation between places, and
// numbers with C's operators and pic's functions.
#include <algorithm>
#include <cmath>

#include "groff/pic/interpreter.h"

namespace kwilt::groff::pic {

namespace {

// The binding level of the next token as a binary operator, from 1 for || up to 6 for * / %; 0 for
// anything else ends binary's loop. In a * b + c, the * at 6 is taken inside the + at 5.
int precedence(const Token& t, bool position_mode) {
    if (t.kind != TokenKind::Op) return 0;
    const std::string& o = t.text;
    if (o == "||") return 1;
    if (o == "&&") return 2;
    if (o == "==" || o == "!=") return 3;
    // In a position, < opens an interpolation.
    if (o == "<=" || o == ">=" || o == ">" || (o == "<" && !position_mode)) return 4;
    if (o == "+" || o == "-") return 5;
    if (o == "*" || o == "/" || o == "%") return 6;
    return 0;
}

// A text is true when not empty, a number when not zero; a point is always true.
bool truth(const Value& v) {
    return v.kind == Value::TEXT ? !v.text.empty() : v.kind == Value::NUMBER ? v.x != 0 : true;
}

}  // namespace

// --- positions --------------------------------------------------------------

bool Interpreter::starts_place() {
    // Looks at the next token and the one after without taking them, so that primary can tell a
    // place from a variable.
    const Token& t = lx_.peek();
    if (t.kind == TokenKind::Ordinal) return true;
    if (t.kind == TokenKind::Op) return t.text == "`";
    if (t.kind == TokenKind::Dot) return dot_corner(t.text).has_value();
    if (t.kind != TokenKind::Word) return false;
    // Here, last and labels start a place on their own.
    if (t.text == "Here" || t.text == "last" || is_label_name(t.text)) return true;
    const Token& after = lx_.peek(1);
    // upper and lower need a word after them; place reads whether it is left or right.
    if (t.text == "upper" || t.text == "lower") return after.kind == TokenKind::Word;
    // A corner word (north of A) starts a place only when of follows it; alone it is read as a
    // variable.
    return word_corner(t.text) && after.kind == TokenKind::Word && after.text == "of";
}

// Reads one place: an optional corner before it, then Here, a label or an object by its order,
// then labels inside blocks and at most one corner after them.
Place Interpreter::place() {
    const Token t = lx_.peek();
    // A corner before the place: north of A, upper left of A, .ne of A.
    std::optional<Corner> before;
    // A dot corner before the place takes of only when it is written: .ne of A.
    if (t.kind == TokenKind::Dot) {
        lx_.next();
        before = dot_corner(t.text);
        if (lx_.at_word("of")) lx_.next();
    } else if (t.kind == TokenKind::Word && (t.text == "upper" || t.text == "lower")) {
        lx_.next();
        const bool upper = t.text == "upper";
        // upper left is NorthWest, upper right NorthEast, lower left SouthWest, lower right
        // SouthEast; any other word after upper or lower is a syntax error.
        if (lx_.at_word("left")) before = upper ? Corner::NorthWest : Corner::SouthWest;
        else if (lx_.at_word("right")) before = upper ? Corner::NorthEast : Corner::SouthEast;
        else syntax_error();
        lx_.next();
        expect_word("of");
    } else if (t.kind == TokenKind::Word && t.text != "Here" && t.text != "last" && !is_label_name(t.text)) {
        lx_.next();
        before = word_corner(t.text);
        expect_word("of");
    }
    // The place after the corner is read by this same function, so north of 2nd last box works;
    // each level of this recursion holds a Nest.
    if (before) {
        Nest nest(*this);
        Place p = place();
        // Only an object has corners: a corner of a point place (Here, a label holding a point)
        // leaves the point as it is, and the result is no longer an object.
        if (p.is_object) p = {false, 0, corner(objects_[p.object], *before)};
        return p;
    }
    Place p;
    const Token w = lx_.next();
    if (w.kind == TokenKind::Word && w.text == "Here") {
        p.point = here_;
    } else if (w.kind == TokenKind::Word && is_label_name(w.text)) {
        p = label(w.text);
    } else {
        // An object by its order: 3rd box, 2nd last circle, `i+1'th box.
        long n = 1;
        bool from_last = false;
        if (w.kind == TokenKind::Ordinal) {
            // An ordinal is capped at 1e9 before it becomes a long.
            n = static_cast<long>(std::min(w.value, 1e9));
        } else if (w.kind == TokenKind::Op && w.text == "`") {
            double v = expr();
            expect_op("'th");
            // The expression's value is clamped to -1 through 1e9, and one that is not finite
            // becomes -1, so the cast to long never overflows.
            n = std::isfinite(v) ? static_cast<long>(std::clamp(v, -1.0, 1e9)) : -1;
        } else if (!(w.kind == TokenKind::Word && w.text == "last")) {
            lx_.fail(Message::PicSyntaxError, shown(w));
        }
        // An ordinal or `...'th may be followed by last (2nd last box); a word here can only be
        // last itself, counted from the end.
        if (w.kind != TokenKind::Word) {
            if (lx_.at_word("last")) {
                lx_.next();
                from_last = true;
            }
        } else {
            from_last = true;
        }
        const Token type = lx_.next();
        ObjectType ot;
        // A quoted string in place of a type counts text objects.
        if (type.kind == TokenKind::String) {
            ot = ObjectType::Text;
        } else if (type.kind == TokenKind::Op && type.text == "[") {
            expect_op("]");
            ot = ObjectType::Block;
        } else if (type.kind == TokenKind::Word && object_type(type.text)) {
            ot = *object_type(type.text);
        } else {
            lx_.fail(Message::PicSyntaxError, shown(type));
        }
        p.is_object = true;
        // nth_object picks the n-th object of that type, from the start or from the end.
        p.object = nth_object(ot, n, from_last);
    }
    // Labels inside blocks (A.B.C), then one corner (A.ne).
    while (lx_.at(TokenKind::Dot)) {
        const std::string name = lx_.peek().text;
        // A dot name that is_label_name accepts is looked up among the block's labels; any other
        // is tried as a corner.
        if (is_label_name(name)) {
            lx_.next();
            // Only an object with a scope, a block, holds labels; a point place has none.
            const Scope* scope = p.is_object ? objects_[p.object].scope.get() : nullptr;
            if (!scope) lx_.fail(Message::PicNotInBlock, name);
            auto it = scope->labels.find(name);
            if (it == scope->labels.end()) lx_.fail(Message::PicNoLabelInBlock, name);
            // The label's place replaces p, so the loop may go on into a block inside it: A.B.C.
            p = {it->second.is_object, it->second.object, it->second.place};
            continue;
        }
        std::optional<Corner> c = dot_corner(name);
        if (!c) break;  // an attribute (.x, .ht): the caller's
        lx_.next();
        // The corner turns an object into a point, and the loop ends after this one corner.
        if (p.is_object) p = {false, 0, corner(objects_[p.object], *c)};
        break;
    }
    return p;
}

// An object's place comes from place_of; a point place is returned as stored.
Point Interpreter::place_point(const Place& p) {
    return p.is_object ? place_of(objects_[p.object]) : p.point;
}

// A place with what may follow it in an expression: .x .y of a point,
// .ht .wid .rad of an object.
Value Interpreter::place_value(Place p) {
    // Without a dot after it, the place stands for its point.
    if (!lx_.at(TokenKind::Dot)) return Value::point(place_point(p));
    const Token attribute = lx_.next();
    const std::string_view name = attribute.text;
    // .x and .y work on any place; the attributes below need an object.
    if (name == "x" || name == "y") {
        Point q = place_point(p);
        return Value::number(name == "x" ? q.x : q.y);
    }
    if (!p.is_object) lx_.fail(Message::PicAttributeOfPlace, attribute.text);
    const Object& o = objects_[p.object];
    // Lines and arcs have no size of their own.
    if (name == "ht" || name == "height") return Value::number(is_open(o.type) ? 0 : o.height);
    if (name == "wid" || name == "width") return Value::number(is_open(o.type) ? 0 : o.width);
    // The radius is read whatever the object's type.
    if (name == "rad" || name == "radius") return Value::number(o.radius);
    if (name == "diam" || name == "diameter") return Value::number(2 * o.radius);
    // Any other attribute name is a syntax error, shown at that token.
    lx_.fail(Message::PicSyntaxError, shown(attribute));
}

// Fails when the expression reads as a number or a text rather than a point.
Point Interpreter::position() {
    Value v = pos_expr();
    if (v.kind != Value::POINT) lx_.fail(Message::PicPositionNeeded);
    return v.as_point();
}

// A position, or a number where the caller may take either: sums of
// places and pairs, pairs without parentheses, `f of the way between p and
// q`, `f <p, q>`.
Value Interpreter::pos_expr() {
    // position_mode_ is saved and restored, so a position read inside an expression leaves the
    // outer mode as it was.
    const bool saved = position_mode_;
    position_mode_ = true;
    // binary(5) starts at + and -: comparisons, && and || are not read in a position, and < stays
    // free for f <p, q>.
    Value v = binary(5);
    if (v.kind == Value::NUMBER) {
        // A number followed by a comma is a pair without parentheses: 1, 2 is the point (1, 2);
        // its y is read at the same level.
        if (lx_.at_op(",")) {
            lx_.next();
            double y = number_of(binary(5));
            v = Value::point({v.x, y});
        } else if (lx_.at_word("of") || lx_.at_word("between") || lx_.at_op("<")) {
            const bool angle = lx_.at_op("<");
            if (lx_.at_word("of")) {
                lx_.next();
                expect_word("the");
                expect_word("way");
                expect_word("between");
            } else {
                lx_.next();
            }
            Point p = position();
            if (angle) expect_op(",");
            else expect_word("and");
            Point q = position();
            if (angle) expect_op(">");
            // p plus f times (q - p) in each coordinate: 0.25 of the way between (0, 0) and (4, 8)
            // gives (1, 2); an f outside 0 to 1 lies beyond p or q.
            v = Value::point({p.x + v.x * (q.x - p.x), p.y + v.x * (q.y - p.y)});
            // f <p, q> + (x, y): the sum goes on after the bracket.
            while (angle && (lx_.at_op("+") || lx_.at_op("-"))) {
                const double sign = lx_.next().text == "+" ? 1 : -1;
                // binary(6) reads one term, so each further + or - comes back to this loop; each
                // term must be a point.
                Value w = binary(6);
                if (w.kind != Value::POINT) lx_.fail(Message::PicPositionNeeded);
                v = Value::point({v.x + sign * w.x, v.y + sign * w.y});
            }
        }
    }
    position_mode_ = saved;
    return v;
}

// Reads a whole expression from level 1 with position mode off, so < is a comparison here.
Value Interpreter::any_expr() {
    const bool saved = position_mode_;
    position_mode_ = false;
    Value v = binary(1);
    position_mode_ = saved;
    return v;
}

// Fails for a point or a text, each with its own message.
double Interpreter::number_of(const Value& v) {
    if (v.kind == Value::POINT) lx_.fail(Message::PicPositionForNumber);
    if (v.kind != Value::NUMBER) lx_.fail(Message::PicTextForNumber);
    return v.x;
}

double Interpreter::expr() { return number_of(any_expr()); }

// Precedence climbing: the right operand is read at one level above the operator's, so operators
// of one level group to the left: 8 - 2 - 1 is 5.
Value Interpreter::binary(int min_prec) {
    Nest nest(*this);
    Value left = unary();
    for (;;) {
        const int prec = precedence(lx_.peek(), position_mode_);
        if (prec == 0 || prec < min_prec) return left;
        const std::string op = lx_.next().text;
        Value right = binary(prec + 1);
        // Both sides are read, and so evaluated, before the operator is applied: && and || never
        // skip their right side, and the result is 1 or 0.
        if (op == "&&" || op == "||") {
            bool r = op == "&&" ? truth(left) && truth(right) : truth(left) || truth(right);
            left = Value::number(r ? 1 : 0);
        } else if ((op == "==" || op == "!=") && left.kind == right.kind && left.kind != Value::NUMBER) {
            bool equal =
                left.kind == Value::TEXT ? left.text == right.text : left.x == right.x && left.y == right.y;
            left = Value::number(equal == (op == "==") ? 1 : 0);
        } else if ((op == "+" || op == "-") && left.kind == Value::POINT && right.kind == Value::POINT) {
            double s = op == "+" ? 1 : -1;
            left = Value::point({left.x + s * right.x, left.y + s * right.y});
        } else {
            double a = number_of(left), b = number_of(right), r = 0;
            if (op == "+") r = a + b;
            else if (op == "-") r = a - b;
            else if (op == "*") r = a * b;
            else if (op == "/" || op == "%") {
                // % is fmod: 7 % 3 is 1 and -7 % 3 is -1, keeping the sign of the left side.
                if (b == 0) lx_.fail(Message::PicDivisionByZero);
                r = op == "/" ? a / b : std::fmod(a, b);
            } else if (op == "==") r = a == b;
            else if (op == "!=") r = a != b;
            else if (op == "<") r = a < b;
            else if (op == ">") r = a > b;
            else if (op == "<=") r = a <= b;
            else r = a >= b;
            left = Value::number(r);
        }
    }
}

// - negates a number or both coordinates of a point; ! gives 1 for zero and 0 otherwise, and fails
// on a point or a text.
Value Interpreter::unary() {
    if (lx_.at_op("-") || lx_.at_op("!")) {
        const bool negate = lx_.next().text == "-";
        Nest nest(*this);
        Value v = unary();
        if (negate && v.kind == Value::POINT) return Value::point({-v.x, -v.y});
        double x = number_of(v);
        return Value::number(negate ? -x : x == 0 ? 1 : 0);
    }
    // ^ binds tighter than a sign before it (-2^2 is -4) and groups to
    // the right.
    Value v = primary();
    if (!lx_.at_op("^")) return v;
    lx_.next();
    Nest nest(*this);
    // The right side is read by unary, which itself takes a ^, so 2^3^2 is 2^9, 512.
    double a = number_of(v), b = number_of(unary());
    return Value::number(std::pow(a, b));
}

// Reads a number, a text, a parenthesised expression, a place, sprintf, a function call or a
// variable; anything else is a syntax error.
Value Interpreter::primary() {
    const Token& t = lx_.peek();
    switch (t.kind) {
    case TokenKind::Number: return Value::number(lx_.next().value);
    case TokenKind::String: return Value::string(lx_.next().text);
    case TokenKind::Op:
        if (t.text == "(") {
            lx_.next();
            // The mode outside the parentheses is kept inside them.
            Value v = position_mode_ ? pos_expr() : any_expr();
            if (position_mode_ && lx_.at_op(",")) {
                // (p, q): the x of one place and the y of the other.
                lx_.next();
                Value w = pos_expr();
                if (v.kind != Value::POINT || w.kind != Value::POINT) syntax_error();
                v = Value::point({v.x, w.y});
            }
            expect_op(")");
            // (expr).x and (expr).y take one coordinate of a parenthesised point.
            if (v.kind == Value::POINT && lx_.at(TokenKind::Dot) &&
                (lx_.peek().text == "x" || lx_.peek().text == "y"))
                return Value::number(lx_.next().text == "x" ? v.x : v.y);
            return v;
        }
        // A backquote starts an object counted by an expression: `i+1'th box.
        if (t.text == "`") return place_value(place());
        syntax_error();
    case TokenKind::Ordinal:
    case TokenKind::Dot:
        if (starts_place()) return place_value(place());
        syntax_error();
    case TokenKind::Word: {
        const std::string w = t.text;
        if (w == "sprintf") return Value::string(sprintf_text());
        const Token& after = lx_.peek(1);
        // A function's name is read as one only when ( follows it; sin alone is a variable.
        if (after.kind == TokenKind::Op && after.text == "(" &&
            (w == "sin" || w == "cos" || w == "atan2" || w == "log" || w == "exp" || w == "sqrt" ||
             w == "max" || w == "min" || w == "int" || w == "rand" || w == "srand"))
            return function(w);
        if (starts_place()) return place_value(place());
        // A keyword that starts no place cannot be a variable's name.
        if (is_keyword(w)) syntax_error();
        lx_.next();
        return Value::number(variable(w));
    }
    default: syntax_error();
    }
}

// Each argument is a number read by expr. atan2, max and min take two, rand zero or one, the
// others one; any other count fails.
Value Interpreter::function(const std::string& name) {
    lx_.next();
    expect_op("(");
    std::vector<double> args;
    if (!lx_.at_op(")")) {
        args.push_back(expr());
        while (lx_.at_op(",")) {
            lx_.next();
            args.push_back(expr());
        }
    }
    expect_op(")");
    const bool two = name == "atan2" || name == "max" || name == "min";
    const bool none = name == "rand" && args.empty();
    if (!none && args.size() != (two ? 2u : 1u)) {
        if (two) lx_.fail(Message::PicTakesTwoNumbers, name);
        lx_.fail(Message::PicTakesOneNumber, name);
    }
    // b is read only for the two-argument functions; a is 0 for rand().
    const double a = args.empty() ? 0 : args[0], b = two ? args[1] : 0;
    // rand(): a small generator of its own, so a document gives the same
    // picture each time.
    auto random = [&] {
        // Three shift-and-xor steps on the 64-bit state; state_.random carries over from one call
        // to the next.
        state_.random ^= state_.random << 13;
        state_.random ^= state_.random >> 7;
        state_.random ^= state_.random << 17;
        // The top 53 bits divided by 2 to the 53rd: a number from 0 up to but not including 1.
        return static_cast<double>(state_.random >> 11) / 9007199254740992.0;
    };
    if (name == "sin") return Value::number(std::sin(a));
    if (name == "cos") return Value::number(std::cos(a));
    if (name == "atan2") return Value::number(std::atan2(a, b));
    if (name == "max") return Value::number(std::max(a, b));
    if (name == "min") return Value::number(std::min(a, b));
    if (name == "int") return Value::number(std::trunc(a));
    // exp and log are both to base 10 here: exp(2) is 100 and log(100) is 2.
    if (name == "exp") return Value::number(std::pow(10.0, a));
    if (name == "log") {
        // !(a > 0) also catches a NaN.
        if (!(a > 0)) lx_.fail(Message::PicLogDomain);
        return Value::number(std::log10(a));
    }
    if (name == "sqrt") {
        if (a < 0) lx_.fail(Message::PicSqrtDomain);
        return Value::number(std::sqrt(a));
    }
    if (name == "srand") {
        // A seed that is not finite counts as 0; the + 1 makes srand(0) a state of 1, since a
        // state of 0 would stay 0 through the shifts.
        state_.random = static_cast<std::uint64_t>(std::isfinite(a) ? std::fabs(a) : 0) * 2654435761u + 1;
        return Value::number(0);
    }
    // rand() with no argument gives the fraction itself.
    if (none) return Value::number(random());
    // rand(a) gives a whole number from 1 to a: rand(6) is one of 1 to 6.
    return Value::number(1 + std::floor(random() * a));
}

// The format must be a literal string; the numbers after it are read by expr.
std::string Interpreter::sprintf_text() {
    lx_.next();
    expect_op("(");
    if (!lx_.at(TokenKind::String)) syntax_error();
    const std::string format = lx_.next().text;
    std::vector<double> args;
    while (lx_.at_op(",")) {
        lx_.next();
        args.push_back(expr());
    }
    expect_op(")");
    return formatted(format, args);
}

// format_text writes into text and says whether the format held only the conversions it takes and
// whether there were numbers enough; either failure is reported with its own pic message.
std::string Interpreter::formatted(std::string_view format, std::span<const double> args) {
    std::string text;
    switch (format_text(format, args, text)) {
    case FormatResult::Done: break;
    case FormatResult::BadConversion: lx_.fail(Message::PicSprintfFormat);
    case FormatResult::TooFewNumbers: lx_.fail(Message::PicSprintfArguments);
    }
    return text;
}

}  // namespace kwilt::groff::pic
