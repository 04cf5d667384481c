// The pic interpreter's parts, shared by its files: the values and
// attributes it reads, and the Interpreter, which reads statements,
// attributes, positions and expressions by recursive descent and does them
// as it reads them (statements.cpp, layout.cpp, expressions.cpp).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "groff/pic/lexer.h"
#include "groff/pic/objects.h"
#include "groff/pic/words.h"

namespace kwilt::groff::pic {

// What an expression gives: a number, a position, or a text (which only
// == and != compare, and print shows).
struct Value {
    enum Kind : std::uint8_t { NUMBER, POINT, TEXT } kind = NUMBER;
    double x = 0, y = 0;
    std::string text;
    static Value number(double v) { return {NUMBER, v, 0, {}}; }
    static Value point(Point p) { return {POINT, p.x, p.y, {}}; }
    static Value string(std::string s) { return {TEXT, 0, 0, std::move(s)}; }
    Point as_point() const { return {x, y}; }
};

// A place as it is named: an object (a corner of it when named so) or a point.
struct Place {
    bool is_object = false;
    std::uint32_t object = 0;
    Point point;
};

// One leg of a path: to a place, and/or by an amount.
struct Segment {
    bool has_to = false;
    Point to;
    double dx = 0, dy = 0;
    bool moved = false;
    bool empty() const { return !has_to && !moved; }
};

// A text of an object as its statement gives it, before it is placed.
struct TextSpec {
    std::string text;
    Position pos;
    tree::PicAlign align = tree::PIC_CENTER;
    int shift = 0;
};

// What an object's statement says of it, before it is laid out.
struct Attributes {
    std::optional<double> width, height, radius;
    std::optional<Point> from, at;
    bool has_with = false;
    Corner with_corner = Corner::Center;
    std::vector<std::string> with_path;  // labels inside a block
    std::vector<Segment> segments;
    Segment current;
    std::optional<Direction> direction;
    std::optional<tree::PicLine> line;
    std::optional<double> dash, thickness, fill, xslant, yslant;
    std::vector<double> chops;
    int heads = -1;  // bit 0: at the start, bit 1: at the end; -1: none said
    bool invisible = false, same = false, clockwise = false, aligned = false;
    std::optional<std::uint32_t> shade, outline;
    std::vector<TextSpec> texts;
};

// How a token is named in a message.
std::string shown(const Token& t);
std::string ordinal_text(long n);
inline bool is_label_name(std::string_view w) { return !w.empty() && w[0] >= 'A' && w[0] <= 'Z'; }
inline std::size_t index_of(ObjectType t) { return static_cast<std::size_t>(t); }

class Interpreter {
public:
    Interpreter(Lexer& lexer, Picture& out) : lx_(lexer), state_(lexer.state), out_(out) {
        scopes_.push_back(std::make_unique<Scope>());
    }

    void picture(const roff::Line& region);

private:
    Lexer& lx_;
    PicState& state_;
    Picture& out_;
    std::vector<Object> objects_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    Point here_;
    Direction dir_ = RIGHT;
    int depth_ = 0;
    bool position_mode_ = false;  // '(' opens a position, '<' an interpolation

    // Nesting of blocks, groups, bodies and parentheses, bounded.
    struct Nest {
        Interpreter& in;
        explicit Nest(Interpreter& i) : in(i) {
            if (++in.depth_ > PIC_MAX_NESTING)
                in.lx_.fail(Message::PicNesting, PIC_MAX_NESTING);
        }
        ~Nest() { --in.depth_; }
    };

    [[noreturn]] void syntax_error() {
        Token t = lx_.next();
        lx_.fail(Message::PicSyntaxError, shown(t));
    }
    void expect_op(std::string_view op) {
        if (!lx_.at_op(op)) syntax_error();
        lx_.next();
    }
    void expect_word(std::string_view w) {
        if (!lx_.at_word(w)) syntax_error();
        lx_.next();
    }
    bool statement_ends() {
        const Token& t = lx_.peek();
        return t.kind == TokenKind::Separator || t.kind == TokenKind::End || t.kind == TokenKind::BodyEnd ||
               (t.kind == TokenKind::Op && (t.text == "}" || t.text == "]"));
    }
    void count_pass() {
        if (++state_.passes > PIC_MAX_PASSES)
            lx_.fail(Message::PicPassLimit, PIC_MAX_PASSES);
    }

    // Variables and labels.
    double* find_variable(const std::string& name);
    double variable(const std::string& name);
    void set_variable(const std::string& name, double value, bool existing);
    void reset_variable(const StyleVariable& v);
    Place label(const std::string& name);

    // Statements.
    void statements();
    void statement();
    void run(std::string body);
    void label_statement();
    void assignment();
    void for_statement();
    void if_statement();
    void copy_statement();
    void reset_statement();
    std::string print_arguments();

    // Objects.
    bool starts_object();
    std::uint32_t object();
    void attributes(ObjectType type, Attributes& a);
    bool optional_number(double& v);
    void add_motion(ObjectType type, Attributes& a, Point by);
    Segment default_segment(ObjectType type, Direction d);
    std::uint32_t make_object(ObjectType type, Attributes& a, Object o);
    void place_closed(Object& o, const Attributes& a);
    void place_path(ObjectType type, Object& o, Attributes& a);
    void place_arc(Object& o, Attributes& a);
    std::uint32_t nth_object(ObjectType type, long n, bool from_last);
    const Object* last_of(ObjectType type);

    // Positions and expressions.
    bool starts_place();
    Place place();
    Point place_point(const Place& p);
    Value place_value(Place p);
    Point position();
    Value pos_expr();
    Value any_expr();
    double expr();
    Value binary(int min_prec);
    Value unary();
    Value primary();
    Value function(const std::string& name);
    std::string sprintf_text();
    // format_text's text; gives up on a format it cannot fill.
    std::string formatted(std::string_view format, std::span<const double> args);
    double number_of(const Value& v);

    void lay_out(const roff::Line& region);
};

// Reads the whole picture from the lexer and lays it out into out; throws
// GiveUp when it cannot.
void interpret(Lexer& lexer, const roff::Line& region, Picture& out);

}  // namespace kwilt::groff::pic
