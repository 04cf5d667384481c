// The me macros (Berkeley's -me), recognised by name: paragraphs and the
// hanging, numbered and bulleted ones, numbered and unnumbered section
// headings, quotes, displays and keeps, footnotes, delayed text, the index,
// chapters, the font and size macros, columns and the page heads and feet.
// They share the Formatter and the tree with ms; a document's own .de of
// one of these names wins, as for the other packages, since the roff layer
// expands it first.
#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "groff/format/ms_strings.h"
#include "groff/format/packages.h"
#include "groff/name_table.h"

namespace kwilt::groff::format {

namespace {

using tree::Kind;
using tree::Node;

// Section levels numbered, as me numbers them ($1 to $6).
constexpr std::size_t MAX_SECTION_LEVEL = 6;
constexpr int MAX_SECTION_NUMBER = 1000000;
// Index entries kept for .xp, and delayed texts kept for .pd.
constexpr std::size_t MAX_INDEX_ENTRIES = 1000;
constexpr std::size_t MAX_DELAYED = 1000;
// Depth of the inlines copied out of an index entry.
constexpr int MAX_COPY_DEPTH = 40;
// Basic units: a point is 1000, an en at ten points 5000, a line 12000.
constexpr std::int64_t EN = 5000;
constexpr std::int64_t INCH = 72000;

struct Default {
    std::string_view name;
    std::string_view value;
};

// Strings a document may read. The footnote mark (*) and the delayed-text
// mark (#) count on as their texts are used up.
constexpr Default me_strings[] = {
    {"-", "\\(em"},       {"lq", "\\(lq"},   {"rq", "\\(rq"},    {"{", "\\u\\s-3"},
    {"}", "\\s+3\\d"},    {"[", "\\u\\s-3"}, {"]", "\\s+3\\d"},  {"<", "\\d\\s-3"},
    {">", "\\s+3\\u"},    {"$n", ""},
};

struct DefaultRegister {
    std::string_view name;
    std::int64_t value;
};

// The registers users set: indents in basic units, spaces in basic units
// (a line is 12000), sizes in points.
constexpr DefaultRegister me_registers[] = {
    {"pi", 25000}, {"ps", 4200}, {"si", 0},     {"ii", 25000}, {"bi", 40000}, {"qi", 20000},
    {"bs", 4200},  {"qs", 4200}, {"zs", 12000}, {"fs", 2400},  {"xs", 2400},  {"ss", 12000},
    {"pp", 10},    {"sp", 10},   {"tp", 10},    {"qp", -1},    {"sf", 3},     {"pf", 1},
    {"$0", 0},     {"$1", 0},    {"$2", 0},     {"$3", 0},     {"$4", 0},     {"$5", 0},
    {"$6", 0},     {"$c", 1},    {"$m", 1},     {"$s", 10000}, {"ch", 0},
};

std::string join(const std::vector<std::string>& args, std::size_t from = 0) {
    std::string s;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (i > from) s += ' ';
        s += args[i];
    }
    return s;
}



// True once a block that shows on the page is in the document: .tp and
// .+c start a page after one, not before the first.
bool has_printed(const Node& doc) {
    return std::any_of(doc.children.begin(), doc.children.end(), [](const auto& c) {
        return c->kind != Kind::PageHeads && c->kind != Kind::BodySize && c->kind != Kind::Comment &&
               c->kind != Kind::VSpace;
    });
}

// The kinds of .ip, .np and .bu paragraphs: a run of one kind is one list.
enum class ListKind { None, Tagged, Numbered, Bulleted };

// A container that paragraphs stay inside: the document, the base indent
// (.ba), a quote or a display.
struct Base {
    std::size_t depth;
    bool display = false;  // ended by its own closing macro
    std::int32_t style = 0;
    bool filled = true;
};

// A footnote, delayed text or index entry being read: built aside, where
// it stands, and kept apart.
struct Aside {
    enum What { Note, Delayed, Index } what = Note;
    std::unique_ptr<Node> node;
    Node* place = nullptr;  // a footnote's \** mark in the text, or nullptr
    Node* place_parent = nullptr;
    std::string number;     // a footnote's number
    std::string index;      // an index entry's index
    std::size_t aside_depth = 0;
    std::vector<Base> bases;
};

struct IndexEntry {
    std::unique_ptr<Node> text;
    std::string page;
};

class MeMacros : public MacroPackage {
public:
    explicit MeMacros(Formatter& f);
    void before_start(const roff::Line& line) override {
        if (line.name == "ll") call(line);
    }
    bool call(const roff::Line& line) override;
    void text_line(const roff::Line& line) override { f_.text_line(line); }
    void block(const roff::Line& line) override;
    void finish() override;

private:
    void set_page();
    void forget_closed();
    void close_to_base();
    void reset_for_block();
    int tenths(std::string_view name);
    void paragraph(bool indented);
    void list_item(const roff::Line& line, ListKind kind);
    void section(const roff::Line& line, bool numbered);
    void base_indent(const roff::Line& line);
    void display(const roff::Line& line);
    void quote();
    void end_display(bool quote);
    void columns(const roff::Line& line);
    void chapter(const roff::Line& line, bool new_page);
    // Text macros.
    void macro_text(const std::string& text, Position at);
    void font_macro(const roff::Line& line, std::string_view font);
    void decorated(const roff::Line& line, bool underline, bool boxed);
    // Footnotes, delayed text, the index.
    void begin_aside(const roff::Line& line, Aside::What what);
    void end_aside(const roff::Line& line);
    void print_delayed();
    void print_index(const roff::Line& line);
    void set_marks();
    // Page heads and feet.
    void page_title(const roff::Line& line);
    void update_heads();
    void head_part(Node* part, const std::string& text);

    Formatter& f_;
    std::vector<Base> bases_;
    std::int32_t base_ens_ = 0;  // .ba
    bool page_set_ = false;
    std::int64_t line_length_ = 6 * INCH;
    std::array<int, MAX_SECTION_LEVEL> numbers_{};
    int level_ = 1;
    ListKind list_kind_ = ListKind::None;
    Node* list_ = nullptr;
    int np_count_ = 0;
    int chapter_ = 0;
    int footnote_ = 1, delayed_ = 1;
    std::unique_ptr<Aside> aside_;
    std::vector<std::unique_ptr<Node>> delayed_text_;
    std::map<std::string, std::vector<IndexEntry>> index_;
    // The heads and feet: even head, odd head, even foot, odd foot (me's
    // |4 to |7), each three parts; none at the start.
    std::array<std::optional<std::array<std::string, 3>>, 4> titles_;
    bool heads_changed_ = true;
};

MeMacros::MeMacros(Formatter& f) : f_(f) {
    roff::Reader& r = f_.reader;
    for (const Default& d : me_strings)
        if (!r.has_string(d.name)) r.set_string(d.name, std::string(d.value));
    for (const DefaultRegister& d : me_registers)
        if (!r.has_register(d.name)) r.set_register(d.name, d.value);
    if (!r.has_string("td") || !r.has_string("mo")) {
        const ms::Date today = ms::today_date();
        if (!r.has_string("mo")) r.set_string("mo", std::string(today.month));
        if (!r.has_string("td"))
            r.set_string("td", std::string(today.month) + " " + std::to_string(today.day) + ", " +
                                   std::to_string(today.year));
    }
    set_marks();
    bases_.push_back({1});
    f_.set_paragraph_distance(tenths("ps"));
}

// The page's offset and line length, taken when the first block starts:
// me keeps troff's offset and sets its own line length unless the
// document set one.
void MeMacros::set_page() {
    if (page_set_) return;
    page_set_ = true;
    f_.doc.info.page_offset = static_cast<std::int32_t>(INCH);
    f_.doc.info.line_length = static_cast<std::int32_t>(line_length_);
}

// A distance a register holds, in tenths of a line.
int MeMacros::tenths(std::string_view name) {
    return static_cast<int>(std::clamp<std::int64_t>((f_.reader.register_value(name) + 600) / 1200, 0, 1000));
}

// \** is the number of the footnote being written, \*# that of the delayed
// text; each moves on when its text ends.
void MeMacros::set_marks() {
    f_.reader.set_string("*", "\\u\\s-3" + std::to_string(footnote_) + "\\s+3\\d");
    f_.reader.set_string("#", "[" + std::to_string(delayed_) + "]");
}

void MeMacros::forget_closed() {
    while (bases_.size() > 1 && bases_.back().depth > f_.depth()) bases_.pop_back();
    if (list_ && (f_.depth() <= bases_.back().depth ||
                  f_.container_at(bases_.back().depth + 1) != list_)) {
        list_ = nullptr;
        list_kind_ = ListKind::None;
    }
}

void MeMacros::close_to_base() {
    forget_closed();
    f_.close_to(bases_.back().depth);
    forget_closed();
}

// What a paragraph or heading starts with: blocks close back to the base,
// and the base indent (.ba) is set again when it changed.
void MeMacros::reset_for_block() {
    set_page();
    f_.set_inline_target(nullptr);
    close_to_base();
    f_.end_paragraph();
    update_heads();
    const bool indented = bases_.size() > 1 && !bases_[1].display &&
                          f_.container_at(bases_[1].depth)->kind == Kind::Indent;
    if (bases_.size() == 1 + (indented ? 1 : 0)) {
        std::int32_t now = indented ? f_.container_at(bases_[1].depth)->value : 0;
        if (now != base_ens_) {
            if (indented) {
                f_.close_to(1);
                bases_.resize(1);
            }
            if (base_ens_ > 0) {
                f_.open(Kind::Indent, base_ens_);
                bases_.push_back({f_.depth()});
            }
        }
    }
    f_.reset_font();
    f_.set_fill(true);
}

void MeMacros::paragraph(bool indented) {
    reset_for_block();
    np_count_ = 0;
    f_.vertical_space(tenths("ps"));
    f_.paragraph(indented ? tree::INDENTED : tree::PLAIN);
}

// .ip tag [width], .np, .bu: a paragraph hanging from its tag; a run of
// one kind (and, for .ip, one width) is one list.
void MeMacros::list_item(const roff::Line& line, ListKind kind) {
    std::int64_t width = f_.reader.register_value("ii");
    if (kind == ListKind::Tagged && line.args.size() > 1) f_.reader.evaluate(line.args[1], 'n', width);
    const auto ens = static_cast<std::int32_t>(std::clamp<std::int64_t>(width / EN, 0, 100));
    forget_closed();
    // An .ip without a width goes on in the list it is in.
    bool same = list_ && list_kind_ == kind &&
                (kind != ListKind::Tagged || line.args.size() < 2 || list_->value2 == ens);
    if (same) {
        f_.set_inline_target(nullptr);
        f_.close_to(bases_.back().depth + 1);
    } else {
        reset_for_block();
        f_.vertical_space(tenths("ps"));
        list_ = f_.open(Kind::List, tree::TAGGED);
        list_->value2 = kind == ListKind::Tagged ? ens : 0;
        list_kind_ = kind;
        if (kind != ListKind::Numbered) np_count_ = 0;
    }
    f_.reset_font();
    f_.set_fill(true);
    if (same) f_.vertical_space(tenths("ps"));
    f_.open(Kind::Item);
    std::string tag;
    if (kind == ListKind::Tagged && !line.args.empty()) tag = line.args[0];
    else if (kind == ListKind::Numbered) tag = "(" + std::to_string(++np_count_) + ")";
    else if (kind == ListKind::Bulleted) tag = "\\(bu";
    if (!tag.empty()) {
        f_.set_inline_target(f_.container()->add(Kind::Tag));
        f_.add_text(tag, line.pos);
        f_.set_inline_target(nullptr);
    }
    f_.paragraph(tree::PLAIN);
}

// .sh level "title" [numbers]: a numbered heading (its number in \*($n);
// a title of "_" gives the number alone). .uh "title": one unnumbered.
void MeMacros::section(const roff::Line& line, bool numbered) {
    // With a section indent (si), a section's text is indented by it once
    // for each level, as .ba sets the base. (me sets the heading once less;
    // here it stays at the margin, as LaTeX will not start an indented
    // block with a heading alone.)
    const std::int64_t si = f_.reader.register_value("si");
    auto indent_levels = [&](std::int64_t levels) {
        if (si > 0)
            base_ens_ = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(si * levels / EN, 0, Formatter::MAX_INDENT_ENS));
    };
    if (numbered) indent_levels(0);
    reset_for_block();
    np_count_ = 0;
    std::string label;
    std::string title = line.args.empty() ? "" : line.args[0];
    if (numbered) {
        std::int64_t v = level_;
        if (!line.args.empty() && !line.args[0].empty()) f_.reader.evaluate(line.args[0], 'u', v);
        level_ = static_cast<int>(std::clamp<std::int64_t>(v, 1, MAX_SECTION_LEVEL));
        if (numbers_[level_ - 1] < MAX_SECTION_NUMBER) ++numbers_[level_ - 1];
        for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(level_); ++k)
            if (numbers_[k] == 0) numbers_[k] = 1;
        std::fill(numbers_.begin() + level_, numbers_.end(), 0);
        // Numbers given after the title set the levels' numbers ("-" keeps one).
        for (std::size_t k = 2; k < line.args.size() && k - 2 < static_cast<std::size_t>(level_); ++k) {
            std::int64_t n = 0;
            if (line.args[k] != "-" && f_.reader.evaluate(line.args[k], 'u', n))
                numbers_[k - 2] = static_cast<int>(std::clamp<std::int64_t>(n, 0, MAX_SECTION_NUMBER));
        }
        for (int k = 0; k < level_; ++k) label += (k ? "." : "") + std::to_string(numbers_[k]);
        f_.reader.set_string("$n", label);
        f_.reader.set_register("$0", level_);
        for (std::size_t k = 0; k < MAX_SECTION_LEVEL; ++k)
            f_.reader.set_register("$" + std::to_string(k + 1), numbers_[k]);
        label += ".";
        title = line.args.size() > 1 ? line.args[1] : "";
        if (title == "_") title.clear();
    }
    f_.vertical_space(tenths("ss"));
    Node* h = f_.add_block(Kind::Heading, numbered ? level_ : 1);
    h->text = label;
    h->line = line.pos.line;
    if (!title.empty()) {
        f_.set_inline_target(h);
        f_.add_text(title, line.pos);
        f_.set_inline_target(nullptr);
    }
    if (numbered) indent_levels(level_);
}

// .ba [+-N]: the base indent of paragraphs and headings from the next one.
void MeMacros::base_indent(const roff::Line& line) {
    std::int64_t v = f_.reader.register_value("si") * std::max<std::int64_t>(level_, 0);
    if (!line.args.empty()) {
        std::int64_t rel = base_ens_ * EN;
        const std::string& a = line.args[0];
        if (!f_.reader.evaluate(a, 'n', v)) return;
        if (!a.empty() && (a[0] == '+' || a[0] == '-')) v += rel;
    }
    base_ens_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(v / EN, 0, Formatter::MAX_INDENT_ENS));
}

// .(l .(b .(z .(c [mode] [F]: lines kept as they are (filled with F),
// indented (I, the default), at the left (L) or each centred (C).
void MeMacros::display(const roff::Line& line) {
    set_page();
    f_.set_inline_target(nullptr);
    forget_closed();
    f_.end_paragraph();
    std::string mode = line.name == "(c" ? "C" : "I";
    std::string fill;
    if (!line.args.empty()) {
        const std::string& a = line.args[0];
        if (a == "C" || a == "L" || a == "I" || a == "M") {
            mode = a;
            if (line.args.size() > 1) fill = line.args[1];
        } else {
            fill = a;
        }
    }
    std::int32_t style = line.name == "(c" ? tree::DISPLAY_BLOCK
                         : mode == "C"     ? tree::DISPLAY_CENTER
                         : mode == "L"     ? tree::DISPLAY_LEFT
                                           : tree::DISPLAY_INDENT;
    if (bases_.size() == 1) update_heads();
    f_.vertical_space(tenths(line.name == "(z" ? "zs" : "bs"));
    Node* d = f_.open(Kind::Display, style);
    if (style == tree::DISPLAY_INDENT)
        d->value2 = static_cast<std::int32_t>(std::clamp<std::int64_t>(f_.reader.register_value("bi") / EN, 0, 100));
    const bool filled = fill == "F";
    bases_.push_back({f_.depth(), true, style, filled});
    f_.set_fill(filled);
}

void MeMacros::quote() {
    set_page();
    f_.set_inline_target(nullptr);
    forget_closed();
    f_.end_paragraph();
    if (bases_.size() == 1) update_heads();
    f_.vertical_space(tenths("qs"));
    f_.open(Kind::Display, tree::DISPLAY_QUOTE);
    bases_.push_back({f_.depth(), true, tree::DISPLAY_QUOTE, true});
    f_.reset_font();
    f_.set_fill(true);
    f_.set_size_change(static_cast<int>(std::clamp<std::int64_t>(f_.reader.register_value("qp"), -5, 5)));
    f_.paragraph(tree::PLAIN);
}

// A centred display centres each of its lines.
void centre_lines(Node& n, int depth = 0) {
    if (depth > MAX_COPY_DEPTH) return;
    for (auto& c : n.children) {
        if (c->kind == Kind::Display) continue;
        if (c->kind == Kind::LineBlock) c->value = tree::LINES_CENTERED;
        else centre_lines(*c, depth + 1);
    }
}

// .)l .)b .)z .)c .)q: the innermost display (or quote) ends.
void MeMacros::end_display(bool quote) {
    f_.set_inline_target(nullptr);
    forget_closed();
    for (std::size_t k = bases_.size(); k-- > 1;) {
        if (!bases_[k].display || (bases_[k].style == tree::DISPLAY_QUOTE) != quote) continue;
        Base b = bases_[k];
        Node* node = f_.container_at(b.depth);
        f_.close_to(b.depth - 1);
        bases_.resize(k);
        forget_closed();
        if (b.style == tree::DISPLAY_CENTER && !b.filled) centre_lines(*node);
        f_.reset_font();
        f_.set_fill(bases_.back().filled);
        f_.vertical_space(tenths(quote ? "qs" : "bs"));
        return;
    }
}

void MeMacros::columns(const roff::Line& line) {
    f_.set_inline_target(nullptr);
    bool in_columns = bases_.size() > 1 && bases_[1].style == tree::DISPLAY_COLUMNS;
    f_.close_to(1);
    bases_.resize(1);
    forget_closed();
    Node* doc = f_.container();
    if (in_columns && !doc->children.empty() && doc->last()->kind == Kind::Display &&
        doc->last()->value == tree::DISPLAY_COLUMNS && !doc->last()->children.empty())
        f_.add_block(Kind::PageBreak);
    if (line.name == "1c") return;
    std::int64_t count = 2;
    if (line.args.size() > 1) f_.reader.evaluate(line.args[1], 'u', count);
    count = std::clamp<std::int64_t>(count, 2, 9);
    set_page();
    f_.open(Kind::Display, tree::DISPLAY_COLUMNS);
    f_.container()->value2 = static_cast<std::int32_t>(count);
    bases_.push_back({f_.depth(), false, tree::DISPLAY_COLUMNS, true});
    f_.doc.info.two_columns = true;
}

// .+c [title]: a chapter on a new page, its footnotes numbered from one;
// .$c title: the chapter's heading.
void MeMacros::chapter(const roff::Line& line, bool new_page) {
    reset_for_block();
    if (new_page) {
        if (has_printed(*f_.doc.root)) f_.add_block(Kind::PageBreak);
        footnote_ = 1;
        set_marks();
        if (line.args.empty()) {
            f_.vertical_space(30);
            return;
        }
    }
    ++chapter_;
    f_.reader.set_register("ch", chapter_);
    Formatter::FontState saved = f_.font_state();
    for (const std::string& text : {"CHAPTER\\ \\ " + std::to_string(chapter_),
                                    line.args.empty() ? std::string() : line.args[0]}) {
        if (text.empty()) continue;
        Node* p = f_.add_block(Kind::Paragraph, tree::CENTERED);
        f_.set_inline_target(p);
        f_.add_text_in(text, line.pos, "B", 2);
        f_.set_inline_target(nullptr);
    }
    f_.set_font_state(saved);
    f_.vertical_space(30);
}

// --- text macros -----------------------------------------------------------

void MeMacros::macro_text(const std::string& text, Position at) {
    roff::Line l;
    l.kind = roff::LineKind::Text;
    l.pos = at;
    l.text = "\\&" + text;
    f_.text_line(l);
}

// .b .i .r .bi: alone, the font from here on; with text, that text in the
// font and the second argument in the font before.
void MeMacros::font_macro(const roff::Line& line, std::string_view font) {
    if (line.args.empty()) {
        f_.set_font(font);
        return;
    }
    std::string text = "\\f[" + std::string(font) + "]" + line.args[0] + "\\fP";
    if (line.args.size() > 1) text += line.args[1];
    macro_text(text, line.pos);
}

// .u text post, .bx text post: the text underlined or boxed.
void MeMacros::decorated(const roff::Line& line, bool underline, bool boxed) {
    if (line.args.empty()) return;
    bool post = line.args.size() > 1 && !line.args[1].empty();
    if (f_.filling()) {
        f_.add_space();
        f_.add_tokens({{roff::TokenKind::Continue, 0, ""}});
    }
    f_.set_decoration(underline, boxed);
    macro_text(line.args[0] + (post ? "\\c" : ""), line.pos);
    f_.set_decoration(false, false);
    if (post) macro_text(line.args[1], line.pos);
}

// --- footnotes, delayed text, the index ------------------------------------

void MeMacros::begin_aside(const roff::Line& line, Aside::What what) {
    if (aside_) end_aside(line);
    auto a = std::make_unique<Aside>();
    a->what = what;
    a->node = std::make_unique<Node>(what == Aside::Note ? Kind::Footnote : Kind::Display);
    a->node->line = line.pos.line;
    if (what == Aside::Note) {
        // The footnote replaces its \** mark; without one the document
        // wrote its own mark, in the note's text too.
        a->number = std::to_string(footnote_);
        std::vector<Node*> where;
        if (f_.in_paragraph()) where.push_back(f_.paragraph());
        if (!f_.container()->children.empty()) where.push_back(f_.container()->last());
        for (Node* p : where) {
            for (std::size_t k = p->children.size(); k-- > 0 && !a->place;) {
                Node* s = p->children[k].get();
                if (s->kind == Kind::Script && s->value == 1 && tree::inline_text(*s) == a->number) {
                    a->place = s;
                    a->place_parent = p;
                }
            }
            if (a->place) break;
        }
        if (!a->place) a->node->value = 1;
    } else if (what == Aside::Index) {
        a->index = line.args.empty() ? "x" : line.args[0];
    }
    if (!f_.begin_aside(a->node.get())) {
        f_.reader.diagnostics().report(Message::AsideNesting, line.pos, line.name);
        return;
    }
    a->aside_depth = f_.aside_depth();
    a->bases = std::move(bases_);
    bases_ = {{1}};
    f_.reset_font();
    f_.set_fill(true);
    aside_ = std::move(a);
}

// Removes a leading \** mark from a footnote the mark in the text numbers.
void drop_leading_mark(Node& note, const std::string& number) {
    if (note.children.empty()) return;
    Node& first = *note.children.front();
    if (first.children.empty()) return;
    Node& s = *first.children.front();
    if (s.kind == Kind::Script && tree::inline_text(s) == number) first.children.erase(first.children.begin());
}

void MeMacros::end_aside(const roff::Line& line) {
    if (!aside_) return;
    std::unique_ptr<Aside> a = std::move(aside_);
    f_.set_inline_target(nullptr);
    while (f_.aside_depth() > a->aside_depth) f_.end_aside();
    if (f_.aside_depth() < a->aside_depth) return;
    f_.end_aside();
    bases_ = std::move(a->bases);
    switch (a->what) {
    case Aside::Note:
        ++footnote_;
        set_marks();
        if (a->place) {
            drop_leading_mark(*a->node, a->number);
            for (auto& c : a->place_parent->children)
                if (c.get() == a->place) c = std::move(a->node);
            return;
        }
        (f_.inline_target() ? f_.inline_target() : f_.paragraph())->add(std::move(a->node));
        return;
    case Aside::Delayed:
        ++delayed_;
        set_marks();
        for (auto& c : a->node->children)
            if (delayed_text_.size() < MAX_DELAYED) delayed_text_.push_back(std::move(c));
        return;
    case Aside::Index: {
        std::vector<IndexEntry>& entries = index_[a->index];
        if (entries.size() >= MAX_INDEX_ENTRIES) return;
        std::string page = line.args.empty() ? "" : line.args[0];
        if (page == "_") page.clear();
        entries.push_back({std::move(a->node), f_.plain_text(page, line.pos)});
        return;
    }
    }
}

// .pd: the delayed texts so far, here.
void MeMacros::print_delayed() {
    reset_for_block();
    for (auto& c : delayed_text_) f_.container()->add(std::move(c));
    delayed_text_.clear();
    delayed_ = 1;
    set_marks();
}

// .xp [index]: the entries of an index, each with leaders to its page.
void MeMacros::print_index(const roff::Line& line) {
    reset_for_block();
    auto it = index_.find(line.args.empty() ? "x" : line.args[0]);
    if (it == index_.end()) return;
    for (const IndexEntry& e : it->second) {
        Node* p = f_.add_block(Kind::Paragraph, tree::CONTENTS);
        for (const auto& b : e.text->children)
            for (const auto& c : b->children) p->add(tree::copy(*c));
        p->text = e.page;
    }
}

// --- page heads and feet ---------------------------------------------------

void MeMacros::page_title(const roff::Line& line) {
    const std::string& n = line.name;
    std::optional<std::array<std::string, 3>> parts;
    if (!line.args.empty()) parts = ms::title_parts(join(line.args));
    // even head, odd head, even foot, odd foot
    if (n == "he" || n == "eh") titles_[0] = parts;
    if (n == "he" || n == "oh") titles_[1] = parts;
    if (n == "fo" || n == "ef") titles_[2] = parts;
    if (n == "fo" || n == "of") titles_[3] = parts;
    heads_changed_ = true;
}

void MeMacros::head_part(Node* part, const std::string& text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '\\') {
            ++i;
            continue;
        }
        if (i < text.size() && text[i] != '%') continue;
        for (auto& c : f_.inlines(text.substr(start, i - start), {})) part->add(std::move(c));
        if (i < text.size()) part->add(Kind::PageNumber);
        start = i + 1;
    }
}

// The heads and feet go into the tree where they change, between blocks;
// the first time too, since me's pages start without the head ms gives.
void MeMacros::update_heads() {
    if (!heads_changed_ || f_.aside_depth() > 0) return;
    heads_changed_ = false;
    auto parts = [&](bool odd) {
        std::array<std::string, 6> h;
        for (std::size_t k = 0; k < 2; ++k) {
            const auto& t = titles_[k * 2 + (odd ? 1 : 0)];
            if (t) std::copy(t->begin(), t->end(), h.begin() + k * 3);
        }
        return h;
    };
    const auto odd = parts(true), even = parts(false);
    Formatter::FontState saved = f_.font_state();
    f_.reset_font();
    Node* heads = f_.add_block(Kind::PageHeads);
    for (const std::string& p : odd) head_part(heads->add(Kind::Paragraph), p);
    if (even != odd) {
        heads = f_.add_block(Kind::PageHeads, 1);
        for (const std::string& p : even) head_part(heads->add(Kind::Paragraph), p);
    }
    f_.set_font_state(saved);
}

// --- the dispatch ----------------------------------------------------------

void MeMacros::block(const roff::Line& line) {
    f_.set_inline_target(nullptr);
    f_.end_paragraph();
    f_.block(line);
    f_.end_paragraph();
}

void MeMacros::finish() {
    roff::Line none;
    end_aside(none);
    f_.close_to(1);
}

// The macros of the package, sorted by name for the binary search. The
// ones with nothing to show in LaTeX (the page layout's, equation
// numbering's) do nothing.
enum class MeMacro : std::uint8_t {
    None, pp, lp, ip, np, bu, sh, uh, sx, ba, Display, EndDisplay, Quote, EndQuote, Note, Delayed,
    Index, EndAside, pd, xp, Chapter, ChapterHeading, tp, Font, u, bx, q, sm, sz, hl, PageTitle,
    Columns, ll, Silent,
};

constexpr Named<MeMacro> me_macros[] = {
    {"$c", MeMacro::ChapterHeading}, {"(b", MeMacro::Display},   {"(c", MeMacro::Display},
    {"(d", MeMacro::Delayed},        {"(f", MeMacro::Note},      {"(l", MeMacro::Display},
    {"(q", MeMacro::Quote},          {"(x", MeMacro::Index},     {"(z", MeMacro::Display},
    {")b", MeMacro::EndDisplay},     {")c", MeMacro::EndDisplay}, {")d", MeMacro::EndAside},
    {")f", MeMacro::EndAside},       {")l", MeMacro::EndDisplay}, {")q", MeMacro::EndQuote},
    {")x", MeMacro::EndAside},       {")z", MeMacro::EndDisplay}, {"++", MeMacro::Silent},
    {"+c", MeMacro::Chapter},        {"1c", MeMacro::Columns},   {"2c", MeMacro::Columns},
    {"b", MeMacro::Font},            {"ba", MeMacro::ba},        {"bc", MeMacro::Silent},
    {"bi", MeMacro::Font},           {"bu", MeMacro::bu},        {"bx", MeMacro::bx},
    {"ef", MeMacro::PageTitle},      {"eh", MeMacro::PageTitle}, {"ep", MeMacro::Silent},
    {"fo", MeMacro::PageTitle},      {"he", MeMacro::PageTitle}, {"hl", MeMacro::hl},
    {"hx", MeMacro::Silent},         {"i", MeMacro::Font},       {"ip", MeMacro::ip},
    {"ll", MeMacro::ll},             {"lp", MeMacro::lp},        {"m1", MeMacro::Silent},
    {"m2", MeMacro::Silent},         {"m3", MeMacro::Silent},    {"m4", MeMacro::Silent},
    {"np", MeMacro::np},             {"of", MeMacro::PageTitle}, {"oh", MeMacro::PageTitle},
    {"pd", MeMacro::pd},             {"pp", MeMacro::pp},        {"q", MeMacro::q},
    {"r", MeMacro::Font},            {"rb", MeMacro::Font},      {"re", MeMacro::Silent},
    {"sh", MeMacro::sh},             {"sk", MeMacro::Silent},    {"sm", MeMacro::sm},
    {"sx", MeMacro::sx},             {"sz", MeMacro::sz},        {"tp", MeMacro::tp},
    {"u", MeMacro::u},               {"uh", MeMacro::uh},        {"xp", MeMacro::xp},
    {"zr", MeMacro::Silent},
};
static_assert(sorted_by_name(me_macros));

bool MeMacros::call(const roff::Line& line) {
    const std::string& n = line.name;
    switch (find_name(me_macros, n, MeMacro::None)) {
    case MeMacro::None: return false;
    case MeMacro::pp: paragraph(true); return true;
    case MeMacro::lp: paragraph(false); return true;
    case MeMacro::ip: list_item(line, ListKind::Tagged); return true;
    case MeMacro::np: list_item(line, ListKind::Numbered); return true;
    case MeMacro::bu: list_item(line, ListKind::Bulleted); return true;
    case MeMacro::sh: section(line, true); return true;
    case MeMacro::uh: section(line, false); return true;
    case MeMacro::sx: {
        // .sx [level]: the numbering goes on at that level, nothing printed.
        std::int64_t v = level_ - 1;
        if (!line.args.empty()) f_.reader.evaluate(line.args[0], 'u', v);
        level_ = static_cast<int>(std::clamp<std::int64_t>(v, 1, MAX_SECTION_LEVEL));
        std::fill(numbers_.begin() + level_, numbers_.end(), 0);
        paragraph(false);
        return true;
    }
    case MeMacro::ba: base_indent(line); return true;
    case MeMacro::Display: display(line); return true;
    case MeMacro::EndDisplay: end_display(false); return true;
    case MeMacro::Quote: quote(); return true;
    case MeMacro::EndQuote: end_display(true); return true;
    case MeMacro::Note: begin_aside(line, Aside::Note); return true;
    case MeMacro::Delayed: begin_aside(line, Aside::Delayed); return true;
    case MeMacro::Index: begin_aside(line, Aside::Index); return true;
    case MeMacro::EndAside: end_aside(line); return true;
    case MeMacro::pd: print_delayed(); return true;
    case MeMacro::xp: print_index(line); return true;
    case MeMacro::Chapter: chapter(line, true); return true;
    case MeMacro::ChapterHeading: chapter(line, false); return true;
    case MeMacro::tp:
        // The title page: a page of its own.
        reset_for_block();
        if (has_printed(*f_.doc.root)) f_.add_block(Kind::PageBreak);
        return true;
    case MeMacro::Font:
        font_macro(line, n == "b" || n == "rb" ? "B" : n == "i" ? "I" : n == "bi" ? "BI" : "R");
        return true;
    case MeMacro::u: decorated(line, true, false); return true;
    case MeMacro::bx: decorated(line, false, true); return true;
    case MeMacro::q:
        if (!line.args.empty())
            macro_text("\\*(lq" + line.args[0] + "\\*(rq" + (line.args.size() > 1 ? line.args[1] : ""), line.pos);
        return true;
    case MeMacro::sm:
        if (!line.args.empty())
            macro_text("\\s-1" + line.args[0] + "\\s+1" + (line.args.size() > 1 ? line.args[1] : ""), line.pos);
        return true;
    case MeMacro::sz: {
        roff::Line ps = line;
        ps.name = "ps";
        f_.layout_request(ps);
        return true;
    }
    case MeMacro::hl:
        f_.end_paragraph();
        macro_text("\\l'\\n(.lu'", line.pos);
        f_.end_paragraph();
        return true;
    case MeMacro::PageTitle: page_title(line); return true;
    case MeMacro::Columns: columns(line); return true;
    case MeMacro::ll:
        // The line length before the first block is the pages'; the
        // request itself is the shared layout one.
        if (!page_set_ && !line.args.empty()) {
            std::int64_t v = line_length_;
            if (f_.reader.evaluate(line.args[0], 'm', v))
                line_length_ = std::clamp<std::int64_t>(v, INCH, 8 * INCH);
        }
        return false;
    case MeMacro::Silent: return true;
    }
    return false;
}

}  // namespace

std::vector<std::string_view> me_macro_names() { return names_of(me_macros); }

// The macros that, first in a document, say it is written with me: those
// no manual page or paper starts with.
bool starts_me_document(std::string_view name) {
    static constexpr std::string_view first[] = {
        "$c", "(b", "(c", "(d", "(f", "(l", "(q", "(x", "(z", "+c", "1c", "2c", "bu", "ef",
        "eh", "fo", "he", "ip", "lp", "np", "of", "oh", "pp", "sh", "tp", "uh",
    };
    return std::find(std::begin(first), std::end(first), name) != std::end(first);
}

std::unique_ptr<MacroPackage> make_me_macros(Formatter& f) { return std::make_unique<MeMacros>(f); }

}  // namespace kwilt::groff::format
