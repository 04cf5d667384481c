// eqn's grammar as a recursive descent over the lexer's tokens, with eqn's
// precedences from the loosest to the tightest: a list of items side by
// side; mark and lineup; from and to (to the right); over (to the left);
// sqrt; sup and sub (to the right, "x sub i sup 2" one above the other); the
// prefix operators (roman, size ...), then the marks after a thing (bar,
// hat ...). What cannot be read is reported and kept as text.
#include <algorithm>

#include "groff/eqn/lexer.h"
#include "groff/name_table.h"

namespace kwilt::groff::eqn {

using tree::Kind;
using tree::Node;
using NodePtr = std::unique_ptr<Node>;

namespace {

NodePtr make(Kind k, std::int32_t value = 0) {
    auto n = std::make_unique<Node>(k);
    n->value = value;
    return n;
}

NodePtr empty_row() { return make(Kind::MathRow); }

NodePtr or_empty(NodePtr n) { return n ? std::move(n) : empty_row(); }

// Accepts an optional sign followed by at least one digit, so "", "+" and "1x" return false and
// leave v as it was. "-12" gives -12.
bool parse_number(std::string_view s, int& v) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i == s.size()) return false;
    int n = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        // Once n reaches 100000, further digits are dropped, which keeps n from overflowing. For
        // example, "1234567" stops at 123456.
        if (n < 100000) n = n * 10 + (s[i] - '0');
    }
    v = neg ? -n : n;
    return true;
}

// A troff font name as the style of a MathFont; false when it names none.
bool font_of(std::string_view name, tree::Style& style) {
    style = {};
    // Roman names are accepted with the default style, which is upright and regular.
    if (name == "R" || name == "1" || name == "roman" || name == "H" || name == "HR") return true;
    if (name == "I" || name == "2" || name == "italic" || name == "HI") {
        style.italic = true;
        return true;
    }
    if (name == "B" || name == "3" || name == "bold" || name == "HB") {
        style.bold = true;
        return true;
    }
    if (name == "BI" || name == "4" || name == "HBI") {
        style.bold = style.italic = true;
        return true;
    }
    if (name == "CW" || name == "C" || name == "CR" || name == "CB" || name == "CI" ||
        name == "TT") {
        style.mono = true;
        return true;
    }
    return false;
}

// The words the grammar gives a meaning of its own. Each equation word is
// looked up once, in a sorted table, instead of being compared with every
// keyword in turn.
enum class Keyword : std::uint8_t {
    // The order of the groups matters: needs_something_before tests k >= Above and is_diacritical
    // tests k >= Accent. A new keyword must therefore go into the group whose behaviour it shares.
    None,
    // prefixes and constructs that begin a thing
    Roman, Italic, Bold, Fat, Font, Size, Fwd, Back, Up, Down, Type, Special, Vcenter,
    Split, Nosplit, Sqrt, Left, Right, Pile, Lpile, Cpile, Rpile, Col, Lcol, Ccol, Rcol,
    Matrix, Mark, Lineup,
    // words that only follow something, or stand between two things
    Above, Sub, Sup, Over, Smallover, From, To,
    // of those, the marks after a thing
    Accent, Uaccent, Dot, Dotdot, Hat, Tilde, Vec, Dyad, Bar, Under, Utilde, Opprime,
};

// find_name relies on this table being sorted by name, and the static_assert below enforces that
// when compiling. A new entry must keep the alphabetical order.
constexpr Named<Keyword> keyword_names[] = {
    {"above", Keyword::Above},   {"accent", Keyword::Accent},   {"back", Keyword::Back},
    {"bar", Keyword::Bar},       {"bold", Keyword::Bold},       {"ccol", Keyword::Ccol},
    {"col", Keyword::Col},       {"cpile", Keyword::Cpile},     {"dot", Keyword::Dot},
    {"dotdot", Keyword::Dotdot}, {"down", Keyword::Down},       {"dyad", Keyword::Dyad},
    {"fat", Keyword::Fat},       {"font", Keyword::Font},       {"from", Keyword::From},
    {"fwd", Keyword::Fwd},       {"hat", Keyword::Hat},         {"italic", Keyword::Italic},
    {"lcol", Keyword::Lcol},     {"left", Keyword::Left},       {"lineup", Keyword::Lineup},
    {"lpile", Keyword::Lpile},   {"mark", Keyword::Mark},       {"matrix", Keyword::Matrix},
    {"nosplit", Keyword::Nosplit}, {"opprime", Keyword::Opprime}, {"over", Keyword::Over},
    {"pile", Keyword::Pile},     {"rcol", Keyword::Rcol},       {"right", Keyword::Right},
    {"roman", Keyword::Roman},   {"rpile", Keyword::Rpile},     {"size", Keyword::Size},
    {"smallover", Keyword::Smallover}, {"special", Keyword::Special}, {"split", Keyword::Split},
    {"sqrt", Keyword::Sqrt},     {"sub", Keyword::Sub},         {"sup", Keyword::Sup},
    {"tilde", Keyword::Tilde},   {"to", Keyword::To},           {"type", Keyword::Type},
    {"uaccent", Keyword::Uaccent}, {"under", Keyword::Under},   {"up", Keyword::Up},
    {"utilde", Keyword::Utilde}, {"vcenter", Keyword::Vcenter}, {"vec", Keyword::Vec},
};

static_assert(sorted_by_name(keyword_names));

Keyword keyword_of(std::string_view w) {
    // Every keyword is 2 to 9 lower-case letters: most words of an equation
    // (x, 2, +, alpha) leave at the first test or after a short search.
    if (w.size() < 2 || w.size() > 9 || w[0] < 'a' || w[0] > 'v') return Keyword::None;
    // Returns None for any word missing from the table, for example "vector", which passes the
    // first test.
    return find_name(keyword_names, w, Keyword::None);
}

// The words that only follow something, or stand between two things.
bool needs_something_before(Keyword k) { return k >= Keyword::Above; }
bool needs_something_before(std::string_view w) { return needs_something_before(keyword_of(w)); }

bool is_diacritical(Keyword k) { return k >= Keyword::Accent; }

// Any word other than the left or right forms, including "pile", "cpile", "col" and "ccol", is
// centred.
std::int32_t column_align(std::string_view w) {
    if (w == "lpile" || w == "lcol") return tree::MATH_LEFT;
    if (w == "rpile" || w == "rcol") return tree::MATH_RIGHT;
    return tree::MATH_CENTER;
}

// Reads one equation from the lexer. Each grammar level calls the next tighter one, so binding
// strength follows the call chain: list, item, from_to, fraction, root, script, simple, postfix. A
// nesting depth and a node count bound the work. Once either bound is passed, stopped_ is set and
// every level unwinds without reading more.
class Parser {
public:
    // A snapshot of the global live node count, so the size limit counts only the nodes built
    // since this parser was created.
    explicit Parser(Lexer& lexer) : lex(lexer), nodes_before_(tree::live_nodes()) {}

    // When the parse stopped early, the unread input in kept_ is appended as a kept MathText after
    // whatever was built. An empty row built before the stop is left out.
    NodePtr top() {
        NodePtr math = list();
        if (stopped_) {
            auto row = make(Kind::MathRow);
            if (math && !(math->kind == Kind::MathRow && math->children.empty()))
                row->add(std::move(math));
            auto kept = make(Kind::MathText, 1);
            kept->text = kept_;
            row->add(std::move(kept));
            math = std::move(row);
        }
        // An equation that yields nothing, such as "{}" or "nothing", returns nullptr rather than
        // an empty row.
        if (math && math->kind == Kind::MathRow && math->children.empty()) return nullptr;
        return math;
    }

private:
    // The kind of brace on braces_: a Pile brace also lets "above" end the list being read.
    enum class Brace { Group, Pile };

    // Counts one level of nesting for as long as it lives.
    struct Nest {
        Parser& p;
        bool ok;
        // ok is false when enter refused. The destructor then leaves depth_ alone, because enter
        // did not raise it.
        explicit Nest(Parser& parser) : p(parser), ok(parser.enter()) {}
        ~Nest() {
            if (ok) --p.depth_;
        }
    };

    Lexer& lex;
    // The nesting levels currently entered, never more than EQN_MAX_NESTING.
    int depth_ = 0;
    bool stopped_ = false;  // nested too deep or too large: the rest is kept as text
    std::size_t nodes_before_;
    // The input left unread when the parse stopped, taken from the lexer once at the moment of
    // stopping.
    std::string kept_;
    // The braces open around the current position, innermost last. at_stop reads it to decide
    // whether } or above ends the current list.
    std::vector<Brace> braces_;
    // The number of left fences being read. A "right" ends a list only while this is above zero.
    int open_lefts_ = 0;

    // Once stopped, every call fails, so the recursion unwinds without reading further. The first
    // call past the limit reports the limit, sets stopped_, and moves the rest of the input into
    // kept_.
    bool enter() {
        if (stopped_) return false;
        if (depth_ >= EQN_MAX_NESTING) {
            lex.report(Message::EqnNestingLimit, EQN_MAX_NESTING);
            stopped_ = true;
            kept_ = lex.rest_as_text();
            return false;
        }
        ++depth_;
        return true;
    }

    template <class... Args>
    void report(MessageWith<sizeof...(Args)> id, const Args&... args) {
        // Messages are dropped after a stop, so the unwinding levels do not also report missing
        // braces or operands.
        if (!stopped_) lex.report(id, args...);
    }

    // True once the equation stopped: nested too deep, or grown past
    // EQN_MAX_NODES nodes.
    bool stopped() {
        // Measures growth since construction. The min keeps the subtraction from wrapping if nodes
        // were freed below the snapshot: with 40 nodes before and 30 now, the growth is 0.
        if (stopped_ || tree::live_nodes() - std::min(tree::live_nodes(), nodes_before_) <= EQN_MAX_NODES)
            return stopped_;
        lex.report(Message::EqnSizeLimit, EQN_MAX_NODES);
        stopped_ = true;
        kept_ = lex.rest_as_text();
        return true;
    }

    bool peek_word(std::string_view w) {
        const Token& t = lex.peek();
        return t.kind == TokenKind::Word && t.text == w;
    }

    // The end of the list being read: the end of input, or what closes an
    // enclosing brace, pile row or left.
    bool at_stop() {
        // A } ends a list only inside a brace; at the top level, simple reads it and reports it.
        // "above" ends a list only when the innermost brace is a pile, so in "pile { {a above b}
        // }" the inner "above" is not a stop.
        const Token& t = lex.peek();
        switch (t.kind) {
        case TokenKind::End: return true;
        case TokenKind::Close: return !braces_.empty();
        case TokenKind::Word: {
            std::string_view w = t.text;
            if (w == "above") return !braces_.empty() && braces_.back() == Brace::Pile;
            if (w == "right") return open_lefts_ > 0;
            return false;
        }
        default: return false;
        }
    }

    // Whether an operand follows: not the end of a list, nor a word that
    // needs something before it.
    bool operand_follows(std::string_view after) {
        // Consumes nothing. A } that is not a stop (for example at the top level) still counts as
        // no operand, and the report names the keyword that wanted one.
        const Token& t = lex.peek();
        if (!at_stop() && !(t.kind == TokenKind::Word && needs_something_before(t.text)) &&
            !(t.kind == TokenKind::Close))
            return true;
        report(Message::EqnNothingAfter, after);
        return false;
    }

    // "x sup" with nothing after: the word stays as text after its base.
    NodePtr missing(NodePtr base, std::string keyword) {
        // For example, "x sup }" becomes a row holding x followed by "sup" kept as text.
        auto row = make(Kind::MathRow);
        if (base) row->add(std::move(base));
        row->add(kept_text(std::move(keyword)));
        return row;
    }

    NodePtr kept_text(std::string text) {
        auto n = make(Kind::MathText, 1);
        n->text = std::move(text);
        return n;
    }

    // A list with one item returns that item unwrapped. An empty list returns an empty MathRow. A
    // null from item, such as at the end of input or when nesting was refused, is skipped.
    NodePtr list() {
        auto row = make(Kind::MathRow);
        while (!stopped() && !at_stop()) {
            NodePtr n = item();
            if (n) row->add(std::move(n));
        }
        if (row->children.size() == 1) return std::move(row->children[0]);
        return row;
    }

    NodePtr item() {
        // mark and lineup bind looser than from and to, so the mark stands as its own item before
        // what follows it. lineup gets the value 1.
        if (peek_word("mark") || peek_word("lineup")) {
            Token t = lex.next();
            return make(Kind::MathMark, t.text == "lineup" ? 1 : 0);
        }
        return from_to();
    }

    // x from a to b; "a from b from c" and "a to b to c" nest to the right.
    NodePtr from_to() {
        // "sum from i=1 to n x" reads sum as the base, i=1 at fraction level as the lower limit,
        // and n as the upper limit. x then becomes the next item of the enclosing list.
        NodePtr base = fraction();
        if (!peek_word("from") && !peek_word("to")) return base;
        Nest nest(*this);
        if (!nest.ok) return base;
        NodePtr lower, upper;
        if (peek_word("from")) {
            lex.next();
            if (!operand_follows("from")) return missing(std::move(base), "from");
            lower = fraction();
            // For "a from b from c", the lower slot becomes its own MathLimits, with b over c and
            // an empty upper slot.
            if (peek_word("from")) {
                lex.next();
                auto inner = make(Kind::MathLimits);
                inner->add(or_empty(std::move(lower)));
                inner->add(operand_follows("from") ? or_empty(from_to()) : empty_row());
                inner->add(empty_row());
                lower = std::move(inner);
            }
        }
        if (peek_word("to")) {
            lex.next();
            // The upper limit is read by from_to, so "a to b to c" nests to the right. When a
            // lower limit was already read, a bare "to" leaves the upper slot empty.
            if (operand_follows("to")) upper = from_to();
            else if (!lower) return missing(std::move(base), "to");
        }
        if (!lower && !upper) return base;
        // The children are always in the order base, lower, upper, with empty rows filling the
        // missing ones.
        auto limits = make(Kind::MathLimits);
        limits->add(or_empty(std::move(base)));
        limits->add(or_empty(std::move(lower)));
        limits->add(or_empty(std::move(upper)));
        return limits;
    }

    // a over b over c is (a over b) over c.
    NodePtr fraction() {
        // Each over is wrapped around what came before, so "a over b over c" gives
        // Fraction(Fraction(a, b), c). Each loop pass enters one nesting level without a Nest, and
        // all of them are released together at the end.
        NodePtr left = root();
        int levels = 0;
        while (!stopped_ && (peek_word("over") || peek_word("smallover"))) {
            if (!enter()) break;
            ++levels;
            Token t = lex.next();
            if (!operand_follows(t.text)) {
                left = missing(std::move(left), t.text);
                break;
            }
            // A value of 1 marks smallover.
            auto f = make(Kind::MathFraction, t.text == "smallover" ? 1 : 0);
            f->add(or_empty(std::move(left)));
            // The denominator is read at root level, so "a over b sup 2" puts b sup 2 below the
            // bar.
            f->add(or_empty(root()));
            left = std::move(f);
        }
        depth_ -= levels;
        return left;
    }

    // The radicand is read by root again, so "sqrt sqrt x" nests and "sqrt x sup 2" takes the root
    // of x sup 2. A refused nesting returns nullptr before "sqrt" is consumed.
    NodePtr root() {
        if (!peek_word("sqrt")) return script();
        Nest nest(*this);
        if (!nest.ok) return nullptr;
        lex.next();
        auto r = make(Kind::MathRoot);
        r->add(operand_follows("sqrt") ? or_empty(root()) : empty_row());
        return r;
    }

    NodePtr script() { return script_tail(simple()); }

    // The children are always in the order base, subscript, superscript, with an empty row in a
    // missing slot.
    NodePtr scripts(NodePtr base, NodePtr sub, NodePtr sup) {
        auto s = make(Kind::MathScripts);
        s->add(or_empty(std::move(base)));
        s->add(or_empty(std::move(sub)));
        s->add(or_empty(std::move(sup)));
        return s;
    }

    // x sup y sub z is x sup {y sub z}; x sub i sup 2 sets both on x;
    // x sub i sub j is x sub {i sub j}.
    NodePtr script_tail(NodePtr base) {
        if (peek_word("sup")) {
            Nest nest(*this);
            if (!nest.ok) return base;
            lex.next();
            if (!operand_follows("sup")) return missing(std::move(base), "sup");
            // The superscript is read by script, so "x sup y sub z" gives Scripts(x, -, Scripts(y,
            // z, -)).
            return scripts(std::move(base), nullptr, script());
        }
        if (peek_word("sub")) {
            Nest nest(*this);
            if (!nest.ok) return base;
            lex.next();
            if (!operand_follows("sub")) return missing(std::move(base), "sub");
            // The subscript is read only at simple level, so a following sup can attach to the
            // same base: "x sub i sup 2" gives Scripts(x, i, 2).
            NodePtr sub = simple();
            if (peek_word("sup")) {
                lex.next();
                if (!operand_follows("sup"))
                    return missing(scripts(std::move(base), std::move(sub), nullptr), "sup");
                return scripts(std::move(base), std::move(sub), script());
            }
            // "x sub i sub j" gives Scripts(x, Scripts(i, j, -), -).
            if (peek_word("sub")) sub = script_tail(std::move(sub));
            return scripts(std::move(base), std::move(sub), nullptr);
        }
        return base;
    }

    // An operand of a prefix operator (roman x, size 12 x ...).
    NodePtr operand(std::string_view of) {
        // The operand is read at simple level. In "roman x sup 2", roman covers only x, and the
        // sup then attaches to the roman node through the caller's script_tail.
        return operand_follows(of) ? or_empty(simple()) : empty_row();
    }

    // The word after size, font, fwd ...: taken as it is.
    std::string argument(std::string_view of) {
        // Only a word or quoted token counts as an argument. Anything else is reported, left
        // unread, and yields an empty string.
        const Token& t = lex.peek();
        if (t.kind != TokenKind::Word && t.kind != TokenKind::Quoted) {
            report(Message::EqnArgumentMissing, of);
            return {};
        }
        return lex.next().text;
    }

    // The MathFont value is 0 for a style change, 1 for fat and 2 for size. A size is stored
    // relative to the base: with a base of 10, "12" and "+2" both store 2 and "-3" stores -3. A
    // non-number stores 0.
    NodePtr font(std::string_view keyword) {
        Nest nest(*this);
        if (!nest.ok) return nullptr;
        auto f = make(Kind::MathFont);
        if (keyword == "bold") f->style.bold = true;
        else if (keyword == "italic") f->style.italic = true;
        else if (keyword == "fat") f->value = 1;
        else if (keyword == "font") {
            std::string name = argument("font");
            if (!font_of(name, f->style)) report(Message::EqnUnknownFont, name);
        } else if (keyword == "size") {
            // A gsize of zero means no global size was set, and 10 is used in its place.
            int base = lex.state.gsize ? lex.state.gsize : 10;
            int size = base;
            std::string arg = argument("size");
            if (!parse_number(arg, size)) {
                report(Message::EqnNeedsNumber, "size", arg);
                size = base;
            } else if (arg[0] == '+' || arg[0] == '-') {
                size += base;
            }
            f->style.size = static_cast<std::int8_t>(std::clamp(size - base, -100, 100));
            f->value = 2;
        }
        f->add(operand(keyword));
        return f;
    }

    // The amount is clamped to plus or minus 10000 and is 0 when it is not a number. up and down
    // wrap the operand in a MathShift. fwd and back put a space before it: "back 50 x" gives a row
    // of Space(-50) and x.
    NodePtr motion(std::string_view keyword) {
        Nest nest(*this);
        if (!nest.ok) return nullptr;
        std::string arg = argument(keyword);
        int amount = 0;
        if (!parse_number(arg, amount)) report(Message::EqnNeedsNumber, keyword, arg);
        amount = std::clamp(amount, -10000, 10000);
        if (keyword == "back" || keyword == "down") amount = -amount;
        if (keyword == "up" || keyword == "down") {
            auto shift = make(Kind::MathShift, amount);
            shift->add(operand(keyword));
            return shift;
        }
        auto row = make(Kind::MathRow);
        row->add(make(Kind::MathSpace, amount));
        row->add(operand(keyword));
        return row;
    }

    // What follows left or right: one character, a name (floor, ceiling),
    // or "" for none.
    std::string delimiter(std::string_view of, bool left) {
        // A } is taken only after right, since after left it closes the enclosing brace instead.
        // At the end of input, or on a space, the problem is reported, nothing is read, and "" is
        // returned.
        const Token& t = lex.peek();
        switch (t.kind) {
        case TokenKind::Open: lex.next(); return "{";
        case TokenKind::Close:
            if (left) break;
            lex.next();
            return "}";
        case TokenKind::Quoted: return resolve(lex.next().text);
        case TokenKind::Word: {
            std::string w = lex.next().text;
            if (w == "floor") return left ? "\u230a" : "\u230b";
            if (w == "ceiling") return left ? "\u2308" : "\u2309";
            return resolve(w);
        }
        default: break;
        }
        report(Message::EqnDelimiterMissing, of);
        return {};
    }

    // The text of a word with troff escapes in it.
    std::string resolve(const std::string& text) {
        // Of the reader's tokens, only the text is kept; every other escape drops out.
        if (text.find('\\') == std::string::npos) return text;
        std::string out;
        for (const roff::Token& t : lex.reader.tokens(text, lex.position()))
            if (t.kind == roff::TokenKind::Text) out += t.text;
        return out;
    }

    // open_lefts_ is raised only while the body is read, so a "right" stops that body, and it is
    // lowered again before right is checked. Without a right, text2 stays empty.
    NodePtr fence() {
        Nest nest(*this);
        if (!nest.ok) return nullptr;
        auto f = make(Kind::MathFence);
        f->text = delimiter("left", true);
        ++open_lefts_;
        f->add(or_empty(list()));
        --open_lefts_;
        if (peek_word("right")) {
            lex.next();
            f->text2 = delimiter("right", false);
        }
        return f;
    }

    // When no { follows, reports the problem and consumes nothing, so the caller can keep the
    // keyword as text.
    bool open_brace(std::string_view of) {
        if (lex.peek().kind == TokenKind::Open) {
            lex.next();
            return true;
        }
        report(Message::EqnBraceMissing, of);
        return false;
    }

    void close_brace(std::string_view of) {
        if (lex.peek().kind == TokenKind::Close) lex.next();
        else report(Message::EqnBraceNotClosed, of);
    }

    // pile { a above b above c }, and a matrix column's entries.
    NodePtr pile(Kind kind, std::string_view keyword) {
        // The node value is the column alignment taken from the keyword. Without an opening brace,
        // the keyword becomes kept text. Each "above" starts a new row; the Pile entry on braces_
        // is what lets a row's list stop there.
        Nest nest(*this);
        if (!nest.ok) return nullptr;
        auto p = make(kind, column_align(keyword));
        // An optional row spacing before the brace.
        int spacing = 0;
        if (lex.peek().kind == TokenKind::Word && parse_number(lex.peek().text, spacing)) lex.next();
        if (!open_brace(keyword)) return kept_text(std::string(keyword));
        braces_.push_back(Brace::Pile);
        for (;;) {
            p->add(or_empty(list()));
            if (stopped_ || !peek_word("above")) break;
            lex.next();
        }
        braces_.pop_back();
        close_brace(keyword);
        return p;
    }

    // Anything in the braces other than a col, lcol, ccol or rcol column is reported and read as
    // one item in a column of its own. The loop therefore always moves on. The Group entry makes a
    // bare "above" here read as an item rather than as a stop.
    NodePtr matrix() {
        Nest nest(*this);
        if (!nest.ok) return nullptr;
        auto m = make(Kind::MathMatrix);
        if (!open_brace("matrix")) return kept_text("matrix");
        braces_.push_back(Brace::Group);
        while (!stopped_ && !at_stop()) {
            const Token& t = lex.peek();
            if (t.kind == TokenKind::Word &&
                (t.text == "col" || t.text == "lcol" || t.text == "ccol" || t.text == "rcol")) {
                std::string keyword = lex.next().text;
                if (NodePtr c = pile(Kind::MathColumn, keyword)) m->add(std::move(c));
                continue;
            }
            report(Message::EqnMatrixColumn, t.text);
            // Kept as a column of its own.
            auto c = make(Kind::MathColumn);
            c->add(or_empty(item()));
            m->add(std::move(c));
        }
        braces_.pop_back();
        close_brace("matrix");
        return m;
    }

    // Text with troff escapes: glyphs resolved, font changes as MathFont.
    NodePtr escaped_text(const std::string& text, bool quoted) {
        auto row = make(Kind::MathRow);
        Node* target = row.get();
        // target is the node that receives content: the row, or the MathFont opened by the last
        // font escape. Each font escape first returns to the row, so font changes never nest. An
        // unknown font leaves later text in the row.
        for (const roff::Token& t : lex.reader.tokens(text, lex.position())) {
            switch (t.kind) {
            case roff::TokenKind::Text:
            case roff::TokenKind::Equation: {
                if (quoted) {
                    auto n = make(Kind::MathText);
                    n->text = t.text;
                    target->add(std::move(n));
                    break;
                }
                // Unquoted text is cut into atoms. When the atoms form a row, its children are
                // spliced in, so the result stays flat.
                NodePtr atoms = text_atoms(t.text);
                if (atoms->kind == Kind::MathRow)
                    for (auto& c : atoms->children) target->add(std::move(c));
                else
                    target->add(std::move(atoms));
                break;
            }
            case roff::TokenKind::Font: {
                tree::Style style;
                target = row.get();
                if (font_of(t.text, style)) {
                    Node* f = target->add(Kind::MathFont);
                    f->style = style;
                    target = f;
                }
                break;
            }
            case roff::TokenKind::Space:
                // These widths use the same units as ~ (33) and ^ (17) in simple, and the tab
                // below uses 100.
                target->add(make(Kind::MathSpace, t.value == roff::SPACE_THIN   ? 17
                                                  : t.value == roff::SPACE_HAIR ? 8
                                                  : t.value == roff::SPACE_DIGIT ? 50
                                                                                 : 33));
                break;
            case roff::TokenKind::Tab: target->add(make(Kind::MathSpace, 100)); break;
            default: break;
            }
        }
        // A font escape followed by no text leaves an empty MathFont, and such nodes are removed
        // here.
        std::erase_if(row->children, [](const NodePtr& c) {
            return c->kind == Kind::MathFont && c->children.empty();
        });
        if (row->children.size() == 1) return std::move(row->children[0]);
        return row;
    }

    // split "text": every letter an atom of its own, spaced as letters are.
    NodePtr letters(const std::string& text) {
        // A single atom is wrapped in a row so the loop below treats both cases alike. Only
        // identifiers are split: "ab2" becomes a, b, then the number 2.
        NodePtr atoms = text_atoms(text);
        if (atoms->kind != Kind::MathRow) atoms = [&] {
            auto row = make(Kind::MathRow);
            row->add(std::move(atoms));
            return row;
        }();
        auto row = make(Kind::MathRow);
        for (auto& a : atoms->children) {
            if (a->kind != Kind::MathIdent) {
                row->add(std::move(a));
                continue;
            }
            for (char c : a->text) {
                auto letter = make(Kind::MathIdent);
                letter->text = std::string(1, c);
                row->add(std::move(letter));
            }
        }
        if (row->children.size() == 1) return std::move(row->children[0]);
        return row;
    }

    NodePtr word(const std::string& w) {
        // Special names are tried first, so "alpha" or ">=" become symbols before any escape
        // handling or splitting into atoms.
        if (NodePtr s = special_word(w)) return s;
        if (w.find('\\') != std::string::npos) return escaped_text(w, false);
        return text_atoms(w);
    }

    NodePtr quoted(const std::string& text) {
        // Quoted text stays as one MathText and is not cut into atoms unless it holds escapes.
        if (text.find('\\') != std::string::npos) return escaped_text(text, true);
        auto n = make(Kind::MathText);
        n->text = text;
        return n;
    }

    NodePtr simple() {
        // The first token is always consumed. End yields nullptr. A braced group pushes a Group
        // brace, reads its list, and closes it.
        Token t = lex.next();
        switch (t.kind) {
        case TokenKind::End: return nullptr;
        case TokenKind::Open: {
            Nest nest(*this);
            if (!nest.ok) return nullptr;
            braces_.push_back(Brace::Group);
            NodePtr body = list();
            braces_.pop_back();
            close_brace("{");
            return postfix(or_empty(std::move(body)));
        }
        case TokenKind::Close:
            report(Message::EqnCloseWithoutOpen);
            return kept_text("}");
        case TokenKind::Quoted: return postfix(quoted(t.text));
        case TokenKind::Space:
            // ~ gives 33, ^ gives 17, and any other space token gives 100.
            return postfix(make(Kind::MathSpace, t.text == "~" ? 33 : t.text == "^" ? 17 : 100));
        case TokenKind::Word: break;
        }
        const std::string& w = t.text;
        const Keyword k = keyword_of(w);
        switch (k) {
        case Keyword::Roman: case Keyword::Italic: case Keyword::Bold: case Keyword::Fat:
        case Keyword::Font: case Keyword::Size:
            return font(w);
        case Keyword::Fwd: case Keyword::Back: case Keyword::Up: case Keyword::Down:
            return motion(w);
        // For type and special, the argument is read but only the operand reaches the tree.
        // special is also reported.
        case Keyword::Type: case Keyword::Special: {
            std::string arg = argument(w);
            if (k == Keyword::Special) report(Message::EqnSpecial, arg);
            return operand(w);
        }
        case Keyword::Vcenter: return operand(w);
        case Keyword::Split: return postfix(letters(argument(w)));
        case Keyword::Nosplit: return postfix(quoted(argument(w)));
        // This is sqrt reached as the operand of a prefix or a mark, for example "roman sqrt x".
        // Here its radicand is read at simple level.
        case Keyword::Sqrt: {
            Nest nest(*this);
            if (!nest.ok) return nullptr;
            auto r = make(Kind::MathRoot);
            r->add(operand(w));
            return r;
        }
        case Keyword::Left: return postfix(fence());
        case Keyword::Right: {
            // A right with no matching left is reported, and its delimiter, if any, is kept as
            // atoms.
            std::string d = delimiter("right", false);
            report(Message::EqnRightWithoutLeft);
            return d.empty() ? nullptr : text_atoms(d);
        }
        case Keyword::Pile: case Keyword::Lpile: case Keyword::Cpile: case Keyword::Rpile:
        case Keyword::Col: case Keyword::Lcol: case Keyword::Ccol: case Keyword::Rcol:
            return postfix(pile(Kind::MathPile, w));
        case Keyword::Matrix: return postfix(matrix());
        case Keyword::Mark: case Keyword::Lineup:
            return make(Kind::MathMark, k == Keyword::Lineup ? 1 : 0);
        case Keyword::Above:
            report(Message::EqnAboveOutside);
            return kept_text(w);
        case Keyword::None: break;
        // A word such as sub, over, from or a mark, met where an operand should begin, is reported
        // and kept as text.
        default:  // sub, over, from, the marks: nothing before them here
            report(Message::EqnNothingBefore, w);
            return kept_text(w);
        }
        return postfix(word(w));
    }

    // The marks that follow what they mark: x bar, x dot, x accent y.
    NodePtr postfix(NodePtr base) {
        // Marks are applied left to right, so "x bar dot" places dot over (bar over x). As in
        // fraction, each mark enters one nesting level, and all of them are released at the end.
        int levels = 0;
        while (!stopped_ && lex.peek().kind == TokenKind::Word &&
               is_diacritical(keyword_of(lex.peek().text))) {
            if (!enter()) break;
            ++levels;
            std::string w = lex.next().text;
            if (w == "opprime") {
                auto row = make(Kind::MathRow);
                row->add(or_empty(std::move(base)));
                auto prime = make(Kind::MathSymbol);
                prime->text = "\u2032";
                row->add(std::move(prime));
                base = std::move(row);
                continue;
            }
            // under, utilde and uaccent get the value 1 for a mark set below. accent and uaccent
            // take an operand as the mark; other marks store their own name in text.
            auto a = make(Kind::MathAccent, w == "under" || w == "utilde" || w == "uaccent" ? 1 : 0);
            a->add(or_empty(std::move(base)));
            if (w == "accent" || w == "uaccent") a->add(operand(w));
            else a->text = w;
            base = std::move(a);
        }
        depth_ -= levels;
        return base;
    }
};

}  // namespace

// A fresh Parser per equation means depth, braces and the node baseline all start from zero. The
// result is nullptr for an equation with nothing in it.
NodePtr parse_equation(Lexer& lexer) {
    Parser p(lexer);
    return p.top();
}

}  // namespace kwilt::groff::eqn
