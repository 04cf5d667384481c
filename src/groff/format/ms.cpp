// The ms macros, recognised by name: the title block, numbered and
// unnumbered headings, paragraphs, lists and relative indents, displays and
// keeps, footnotes, the font and size macros, columns, the table of
// contents and the page heads. A paper's own .de of one of these names wins:
// the roff layer expands it first, and what it does arrives here as
// requests. Macros nobody defined print nothing, as in groff.
#include <algorithm>
#include <optional>
#include <set>

#include "groff/format/ms_strings.h"
#include "groff/format/packages.h"
#include "groff/name_table.h"

namespace kwilt::groff::format {

namespace {

using tree::Kind;
using tree::Node;

// Heading levels numbered; deeper .NH levels count at the deepest one.
constexpr std::size_t MAX_HEADING_LEVEL = 9;
// Contents entries kept for .PX and .TC.
constexpr std::size_t MAX_CONTENTS_ENTRIES = 1000;
// Entries printed by all .PX and .TC together: twenty full tables, so that
// a document printing its contents again and again stays within a bound.
constexpr std::size_t MAX_CONTENTS_PRINTED = 20 * MAX_CONTENTS_ENTRIES;
// A contents entry's indent, in ens: within the line.
constexpr std::int64_t MAX_CONTENTS_INDENT = 100;
// Nodes copied to repeat the title on the first page after a cover (.RP).
constexpr int MAX_COPY_DEPTH = 40;
// The largest section number a heading counts to.
constexpr int MAX_SECTION_NUMBER = 1000000;
// ms sets tab stops every 5n for each paragraph and display.
constexpr std::int64_t FIVE_ENS = 25000;
constexpr std::int64_t INCH = 72000;

std::string join(const std::vector<std::string>& args, std::size_t from = 0) {
    std::string s;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (i > from) s += ' ';
        s += args[i];
    }
    return s;
}

// The characters of a text with its escapes resolved and its fonts dropped.
std::string plain_text(roff::Reader& reader, std::string_view text, Position at) {
    std::string out;
    for (const roff::Token& t : reader.tokens(text, at)) {
        if (t.kind == roff::TokenKind::Text) out += t.text;
        else if (t.kind == roff::TokenKind::Space || t.kind == roff::TokenKind::Tab) out += ' ';
    }
    return out;
}



// What paragraph macros stay inside: the document, or a container a macro
// opened for the paragraphs in it (.RS, .QS, .AB, .B1, .2C). An .RS in a
// list item opens nothing: its paragraphs go on at the item's indent.
enum class BaseKind { Document, Indent, ItemIndent, Quote, Abstract, Box, Columns };

struct Base {
    std::size_t depth;  // the container's depth when it is the current one
    BaseKind kind;
    Node* list = nullptr;  // the .IP list open right inside it
};

struct Display {
    std::size_t depth;
    std::int32_t style;
};

// A footnote being read (.FS to .FE).
struct Note {
    std::unique_ptr<Node> node;
    Node* place = nullptr;  // the \** mark it replaces, or nullptr
    Node* place_parent = nullptr;
    std::size_t aside_depth = 0;
    std::vector<Base> bases;
    std::vector<Display> displays;
};

struct ContentsEntry {
    std::unique_ptr<Node> text;  // a Paragraph of its inlines
    std::string page;
    std::int32_t indent = 0;     // in ens
};

class MsMacros : public MacroPackage {
public:
    explicit MsMacros(Formatter& f);
    ~MsMacros() override;
    MsMacros(const MsMacros&) = delete;
    MsMacros& operator=(const MsMacros&) = delete;

    bool call(const roff::Line& line) override;
    void text_line(const roff::Line& line) override;
    void block(const roff::Line& line) override;
    void finish() override;

private:
    // The title block.
    void cover_part(const roff::Line& line);
    void end_cover();
    // Paragraphs, headings, lists, indents.
    void end_heading();
    void close_to_base();
    void forget_closed();
    void reset_for_block();
    void set_page();
    void paragraph(tree::ParagraphStyle style);
    int register_tenths(std::string_view name);
    void update_body_size();
    std::int32_t body_size_ = 100, body_spacing_ = 120;  // tenths of a point, as written
    void heading(const roff::Line& line, bool numbered);
    void numbered_label(const roff::Line& line, int& level, std::string& label);
    void list_item(const roff::Line& line);
    void indent();
    void unindent();
    void open_base(Kind kind, std::int32_t value, BaseKind base);
    void close_base(BaseKind kind);
    // Displays.
    void display(const roff::Line& line);
    void end_display();
    void columns(const roff::Line& line);
    // Text macros.
    void font_macro(const roff::Line& line);
    void decorated(const roff::Line& line, bool underline, bool boxed);
    void unix_name(const roff::Line& line);
    void size_change(const char* size);
    void macro_text(const std::string& text, Position at);
    // Footnotes and contents.
    void begin_note(const roff::Line& line);
    void end_note();
    Node* find_mark(const std::string& number, Node*& parent);
    void contents_entry(const roff::Line& line);
    void end_contents_entry();
    void print_contents(const roff::Line& line, bool new_page);
    // Page heads.
    void page_title(const roff::Line& line);
    void update_heads();
    void head_part(Node* part, const std::string& text, Position at);

    Formatter& f_;
    std::vector<Base> bases_;
    std::vector<Display> displays_;
    std::vector<int> numbers_ = std::vector<int>(MAX_HEADING_LEVEL, 0);
    std::int64_t ip_indent_ = 0;  // the body indent of .IP in ens, 0: the default

    // Title block: open from its first macro to the first macro of the body.
    bool cover_open_ = false;
    bool report_ = false, report_repeats_ = true;
    std::string date_;
    bool date_in_feet_ = false;
    std::vector<const Node*> cover_titles_;
    const Node* cover_lines_ = nullptr;  // the author or institution being read

    Node* heading_ = nullptr;  // the heading whose text is being read
    std::unique_ptr<Note> note_;
    int notes_numbered_ = 0;  // \** marks given a footnote so far
    bool accents_after_ = false;  // .AM: accents follow their letter
    bool page_set_ = false;       // the page's offset and line length are taken
    bool unix_named_ = false;

    std::vector<ContentsEntry> contents_;
    std::size_t contents_printed_ = 0;  // entries printed so far
    bool contents_limit_reported_ = false;
    bool in_contents_ = false;
    std::size_t contents_aside_ = 0;

    // The page heads: .OH/.OF (.EH/.EF for even pages) when given, else
    // the strings. The style starts with ms's own heads (the page number in
    // the centre of the head), so the tree holds only the changes from them.
    using Heads = std::array<std::string, 6>;
    std::array<std::optional<std::array<std::string, 3>>, 4> titles_;  // OH OF EH EF
    Heads odd_written_ = {"", std::string(ms::DEFAULT_CENTER_HEAD), "", "", "", ""};
    Heads even_written_ = odd_written_;
    // The strings LH ... RF as last read, the version of each then (0: none
    // of the name), and the reader's definitions then.
    Heads head_strings_;
    std::array<std::uint64_t, 6> head_versions_{};
    std::optional<std::uint64_t> head_strings_version_;
    // What the heads are made of (strings, titles, the date) changed since
    // they were last looked at.
    bool heads_changed_ = true;

};

MsMacros::MsMacros(Formatter& f) : f_(f) {
    ms::define_defaults(f_.reader);
    bases_.push_back({1, BaseKind::Document});
    f_.set_tab_spacing(FIVE_ENS);
    f_.text_filter = [this](std::string_view text) {
        return accents_after_ ? std::string(text) : ms::place_accents(text);
    };
}

MsMacros::~MsMacros() { f_.text_filter = nullptr; }

// --- the title block -------------------------------------------------------

void MsMacros::cover_part(const roff::Line& line) {
    const std::string& n = line.name;
    set_page();
    end_heading();
    f_.set_inline_target(nullptr);
    if (n != "AB") close_base(BaseKind::Abstract);
    close_to_base();
    f_.end_paragraph();
    f_.reset_font();
    f_.set_fill(true);
    cover_open_ = true;
    if (n == "AB") {
        bool no_heading = !line.args.empty() && line.args[0] == "no";
        // Two lines above the abstract.
        f_.vertical_space(20);
        open_base(Kind::Title, tree::ABSTRACT, BaseKind::Abstract);
        f_.container()->text = no_heading ? "" : f_.reader.string_value("ABSTRACT");
        f_.paragraph(tree::INDENTED);
        return;
    }
    tree::TitleRole role = n == "TL" ? tree::TITLE : n == "AU" ? tree::AUTHOR : tree::INSTITUTION;
    // As ms prints the title block: three lines above the title, a line
    // above an author (half a line after one with no institution), half a
    // line above an institution.
    bool after_author = !cover_titles_.empty() && cover_titles_.back()->value == tree::AUTHOR;
    f_.vertical_space(role == tree::TITLE ? 30 : role == tree::INSTITUTION ? 5 : after_author ? 5 : 10);
    Node* t = f_.add_block(Kind::Title, role);
    t->line = line.pos.line;
    cover_titles_.push_back(t);
    // The part's text is the lines up to the next macro; an author's or
    // institution's lines stay lines.
    f_.set_inline_target(t);
    cover_lines_ = role == tree::TITLE ? nullptr : t;
}

// The first macro of the body after the abstract ends the title block;
// after a cover page (.RP) the title, authors and institutions are repeated
// on the first page.
void MsMacros::end_cover() {
    if (!cover_open_) return;
    // Paragraphs, displays and lists inside the abstract belong to it.
    for (const Base& b : bases_)
        if (b.kind == BaseKind::Abstract) return;
    cover_open_ = false;
    f_.set_inline_target(nullptr);
    close_base(BaseKind::Abstract);
    // A line between the title block and the text.
    f_.vertical_space(10);
    // A later title block repeats only its own parts: kept, the list would
    // make each block repeat all before it.
    std::vector<const Node*> titles;
    titles.swap(cover_titles_);
    if (!report_) return;
    if (!date_.empty()) {
        Node* d = f_.add_block(Kind::Title, tree::DATE);
        for (auto& c : f_.inlines(date_, {})) d->add(std::move(c));
    }
    f_.add_block(Kind::PageBreak);
    if (!report_repeats_) return;
    for (const Node* t : titles)
        if (t->value != tree::ABSTRACT) f_.container()->add(tree::copy(*t));
}

// --- paragraphs, headings, lists ------------------------------------------

void MsMacros::end_heading() {
    if (heading_ && f_.inline_target() == heading_) f_.set_inline_target(nullptr);
    heading_ = nullptr;
}

// Forgets the bases and displays whose containers were closed.
void MsMacros::forget_closed() {
    while (bases_.size() > 1 && bases_.back().depth > f_.depth()) bases_.pop_back();
    while (!displays_.empty() && displays_.back().depth > f_.depth()) displays_.pop_back();
    Base& b = bases_.back();
    if (b.list && (f_.depth() <= b.depth || f_.container_at(b.depth + 1) != b.list))
        b.list = nullptr;
}

void MsMacros::close_to_base() {
    forget_closed();
    f_.close_to(bases_.back().depth);
    displays_.erase(std::remove_if(displays_.begin(), displays_.end(),
                                   [&](const Display& d) { return d.depth > f_.depth(); }),
                    displays_.end());
    forget_closed();
}

// ms lays out the page when its first macro starts a block: the page
// offset and line length a paper set before that (.nr PO, .nr LL) are its
// pages'. Later changes, inside the text, are left to the paragraphs.
void MsMacros::set_page() {
    if (page_set_) return;
    page_set_ = true;
    auto& info = f_.doc.info;
    // Text set before then is on a page begun with troff's own offset: the
    // paper's comes with the next page.
    info.offset_from_next_page = !f_.doc.root->children.empty();
    info.page_offset = static_cast<std::int32_t>(std::clamp<std::int64_t>(f_.reader.register_value("PO"), 0, 4 * INCH));
    info.line_length = static_cast<std::int32_t>(std::clamp<std::int64_t>(f_.reader.register_value("LL"), INCH, 8 * INCH));
}

// What a paragraph or heading starts with: the title block and any heading
// end, blocks close back to the current base, font, fill and .IP indent reset.
void MsMacros::reset_for_block() {
    set_page();
    end_cover();
    end_heading();
    f_.set_inline_target(nullptr);
    close_to_base();
    f_.end_paragraph();
    update_heads();
    update_body_size();
    f_.reset_font();
    f_.set_fill(true);
    f_.set_tab_spacing(FIVE_ENS);
    ip_indent_ = 0;
}

// ms sets each paragraph in PS on VS: where a paper changes them, the body
// size changes in the tree, between blocks of the page (a change inside a
// display or list waits for the next paragraph outside).
void MsMacros::update_body_size() {
    if (f_.depth() != 1 || f_.aside_depth() > 0) return;
    auto tenths_of_point = [&](std::string_view name, std::int64_t fallback) {
        std::int64_t v = f_.reader.has_register(name) ? f_.reader.register_value(name) : fallback;
        // Below 1000 in points, else in thousandths of a point.
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v < 1000 ? v * 10 : v / 100, 10, 1000));
    };
    std::int32_t size = tenths_of_point("PS", 10), spacing = tenths_of_point("VS", 12);
    if (size == body_size_ && spacing == body_spacing_) return;
    body_size_ = size;
    body_spacing_ = spacing;
    Node* n = f_.add_block(Kind::BodySize, size);
    n->value2 = spacing;
}

// A distance a register holds (PD, DD), in tenths of a line.
int MsMacros::register_tenths(std::string_view name) {
    return static_cast<int>(std::clamp<std::int64_t>((f_.reader.register_value(name) + 600) / 1200, 0, 1000));
}

// Every paragraph macro leaves the paragraph distance (PD) above it.
void MsMacros::paragraph(tree::ParagraphStyle style) {
    reset_for_block();
    f_.vertical_space(register_tenths("PD"));
    f_.paragraph(style);
}

void MsMacros::numbered_label(const roff::Line& line, int& level, std::string& label) {
    if (!line.args.empty() && line.args[0] == "S") {
        // .NH S 4 2: the numbers given.
        std::size_t k = 0;
        for (; k + 1 < line.args.size() && k < MAX_HEADING_LEVEL; ++k) {
            std::int64_t v = 0;
            f_.reader.evaluate(line.args[k + 1], 'u', v);
            numbers_[k] = static_cast<int>(std::clamp<std::int64_t>(v, 0, MAX_SECTION_NUMBER));
        }
        for (std::size_t j = k; j < MAX_HEADING_LEVEL; ++j) numbers_[j] = 0;
        level = static_cast<int>(std::max<std::size_t>(k, 1));
    } else {
        std::int64_t v = 1;
        if (!line.args.empty() && !f_.reader.evaluate(line.args[0], 'u', v)) v = 1;
        if (v <= 0) {
            // .NH 0 starts the numbering again.
            std::fill(numbers_.begin(), numbers_.end(), 0);
            v = 1;
        }
        if (v > static_cast<std::int64_t>(MAX_HEADING_LEVEL)) {
            f_.reader.diagnostics().report(Message::HeadingLevel, line.pos, v, MAX_HEADING_LEVEL);
            v = MAX_HEADING_LEVEL;
        }
        level = static_cast<int>(v);
        if (numbers_[level - 1] < MAX_SECTION_NUMBER) ++numbers_[level - 1];
        std::fill(numbers_.begin() + level, numbers_.end(), 0);
    }
    std::string plain;
    for (int k = 0; k < level; ++k) plain += (k ? "." : "") + std::to_string(numbers_[k]);
    label = plain + ".";
    // The registers of each level's number, as documents read them in
    // their own captions (Figure \n[H1]-1).
    for (std::size_t k = 0; k < 5; ++k) f_.reader.set_register("H" + std::to_string(k + 1), numbers_[k]);
    f_.reader.set_string("SN-NO-DOT", plain);
    f_.reader.set_string("SN-DOT", label);
    f_.reader.set_string("SN", label);
}

void MsMacros::heading(const roff::Line& line, bool numbered) {
    reset_for_block();
    int level = 1;
    std::string label;
    if (numbered) {
        numbered_label(line, level, label);
    } else if (!line.args.empty()) {
        std::int64_t v = 1;
        if (f_.reader.evaluate(line.args[0], 'u', v))
            level = static_cast<int>(std::clamp<std::int64_t>(v, 1, MAX_HEADING_LEVEL));
    }
    f_.vertical_space(10);
    Node* h = f_.add_block(Kind::Heading, level);
    h->text = label;
    h->line = line.pos.line;
    // The heading's text is the lines up to the next paragraph macro.
    heading_ = h;
    f_.set_inline_target(h);
}

void MsMacros::list_item(const roff::Line& line) {
    end_cover();
    end_heading();
    f_.set_inline_target(nullptr);
    forget_closed();
    std::int64_t width = 0;
    if (line.args.size() > 1 && f_.reader.evaluate(line.args[1], 'n', width))
        ip_indent_ = std::clamp<std::int64_t>(width / 5000, 0, 200);
    Base& b = bases_.back();
    Node* list = b.list;
    bool same_width = list && (line.args.size() < 2 || list->value2 == ip_indent_);
    if (list && same_width) {
        f_.close_to(b.depth + 1);
        forget_closed();
    } else {
        close_to_base();
        update_heads();
        f_.vertical_space(register_tenths("PD"));
        list = f_.open(Kind::List, tree::TAGGED);
        list->value2 = static_cast<std::int32_t>(ip_indent_);
        bases_.back().list = list;
    }
    f_.reset_font();
    f_.set_fill(true);
    if (list && same_width) f_.vertical_space(register_tenths("PD"));
    f_.open(Kind::Item);
    if (!line.args.empty() && !line.args[0].empty()) {
        Node* tag = f_.container()->add(Kind::Tag);
        f_.set_inline_target(tag);
        f_.add_text(ms::place_accents(line.args[0]), line.pos);
        f_.set_inline_target(nullptr);
    }
    f_.paragraph(tree::PLAIN);
}

void MsMacros::open_base(Kind kind, std::int32_t value, BaseKind base) {
    f_.open(kind, value);
    bases_.push_back({f_.depth(), base});
}

// Closes the innermost base of this kind and all inside it.
void MsMacros::close_base(BaseKind kind) {
    forget_closed();
    for (std::size_t k = bases_.size(); k-- > 1;) {
        if (bases_[k].kind != kind) continue;
        std::size_t depth = bases_[k].depth;
        f_.close_to(kind == BaseKind::ItemIndent ? depth : depth - 1);
        bases_.resize(k);
        forget_closed();
        return;
    }
}

void MsMacros::indent() {
    end_heading();
    f_.set_inline_target(nullptr);
    forget_closed();
    f_.end_paragraph();
    // In a list item the indent is the item's own; elsewhere .RS moves
    // the text right by the paragraph indent.
    if (f_.container()->kind == Kind::Item) {
        bases_.push_back({f_.depth(), BaseKind::ItemIndent});
        return;
    }
    std::int64_t pi = f_.reader.register_value("PI");
    open_base(Kind::Indent, static_cast<std::int32_t>(std::clamp<std::int64_t>(pi / 5000, 1, 40)),
              BaseKind::Indent);
}

void MsMacros::unindent() {
    end_heading();
    forget_closed();
    for (std::size_t k = bases_.size(); k-- > 1;) {
        BaseKind kind = bases_[k].kind;
        if (kind == BaseKind::Indent || kind == BaseKind::ItemIndent) {
            close_base(kind);
            f_.end_paragraph();
            return;
        }
        if (kind != BaseKind::Quote && kind != BaseKind::Box) return;
    }
}

// --- displays and columns --------------------------------------------------

void MsMacros::display(const roff::Line& line) {
    set_page();
    end_cover();
    end_heading();
    f_.set_inline_target(nullptr);
    forget_closed();
    const std::string& n = line.name;
    std::string kind = n == "DS" ? (line.args.empty() ? "I" : line.args[0]) : n.substr(0, 1);
    std::size_t indent_arg = n == "DS" ? 1 : 0;
    std::int32_t style = kind == "C" ? tree::DISPLAY_CENTER : kind == "B" ? tree::DISPLAY_BLOCK
                         : kind == "L" ? tree::DISPLAY_LEFT : kind == "R" ? tree::DISPLAY_RIGHT
                                                                      : tree::DISPLAY_INDENT;
    if (n == "DS" && kind != "C" && kind != "B" && kind != "L" && kind != "R" && kind != "I") {
        // .DS 3n: an indented display by that much.
        style = tree::DISPLAY_INDENT;
        indent_arg = 0;
    }
    f_.end_paragraph();
    if (bases_.size() == 1 && displays_.empty()) update_heads();
    f_.vertical_space(register_tenths("DD"));
    Node* d = f_.open(Kind::Display, style);
    if (style == tree::DISPLAY_INDENT) {
        std::int64_t v = f_.reader.register_value("DI");
        if (line.args.size() > indent_arg) f_.reader.evaluate(line.args[indent_arg], 'n', v);
        d->value2 = static_cast<std::int32_t>(std::clamp<std::int64_t>(v / 5000, 0, 100));
    }
    displays_.push_back({f_.depth(), style});
    f_.set_fill(false);
    f_.set_tab_spacing(FIVE_ENS);
}

// A centred display centres each of its lines.
void centre_lines(Node& n, int depth = 0) {
    if (depth > MAX_COPY_DEPTH) return;
    for (auto& c : n.children) {
        if (c->kind == Kind::Display) continue;  // settled at its own .DE
        if (c->kind == Kind::LineBlock) c->value = tree::LINES_CENTERED;
        else centre_lines(*c, depth + 1);
    }
}

void MsMacros::end_display() {
    forget_closed();
    if (displays_.empty()) return;
    Display d = displays_.back();
    Node* node = f_.container_at(d.depth);
    f_.close_to(d.depth - 1);
    displays_.pop_back();
    forget_closed();
    f_.set_fill(true);  // even when .nf came before the display, as in ms
    if (d.style == tree::DISPLAY_CENTER) centre_lines(*node);
    f_.vertical_space(register_tenths("DD"));
}

void MsMacros::columns(const roff::Line& line) {
    close_base(BaseKind::Abstract);  // columns start on the page, not in it
    end_cover();
    end_heading();
    f_.set_inline_target(nullptr);
    bool in_columns = std::any_of(bases_.begin(), bases_.end(),
                                  [](const Base& b) { return b.kind == BaseKind::Columns; });
    close_base(BaseKind::Columns);
    f_.close_to(1);
    bases_.resize(1);
    bases_[0].list = nullptr;
    displays_.clear();
    // Leaving columns for others or for one starts a new page.
    Node* doc = f_.container();
    if (in_columns && !doc->children.empty() && doc->last()->kind == Kind::Display &&
        doc->last()->value == tree::DISPLAY_COLUMNS && !doc->last()->children.empty())
        f_.add_block(Kind::PageBreak);
    if (line.name == "1C") return;
    std::int64_t count = 2;
    std::int64_t width = 0, gutter = f_.reader.register_value("MINGW");
    if (line.name == "MC" && !line.args.empty() && f_.reader.evaluate(line.args[0], 'n', width) &&
        width > 0) {
        if (line.args.size() > 1) f_.reader.evaluate(line.args[1], 'n', gutter);
        std::int64_t ll = f_.reader.register_value("LL");
        count = std::clamp<std::int64_t>((ll + gutter) / std::max<std::int64_t>(width + gutter, 1), 1, 9);
        if (count < 2) return;
    }
    open_base(Kind::Display, tree::DISPLAY_COLUMNS, BaseKind::Columns);
    f_.container()->value2 = static_cast<std::int32_t>(count);
    f_.doc.info.two_columns = true;
}

// --- text macros -----------------------------------------------------------

// Text a macro sets as if it were an input line: filled, centred or kept
// as a line as text lines are. \& keeps a leading blank from breaking it.
void MsMacros::macro_text(const std::string& text, Position at) {
    roff::Line l;
    l.kind = roff::LineKind::Text;
    l.pos = at;
    l.text = "\\&" + text;
    f_.text_line(l);
}

// .B .I .R .BI .CW: alone, the font from here on; with text, that text in
// the font, then the second argument and before all the third, both in
// the font in force.
void MsMacros::font_macro(const roff::Line& line) {
    static const char* const fonts[][2] = {
        {"B", "B"}, {"I", "I"}, {"R", "R"}, {"BI", "BI"}, {"CW", "CW"},
    };
    std::string font;
    for (const auto& f : fonts)
        if (line.name == f[0]) font = f[1];
    if (line.args.empty()) {
        f_.set_font(font);
        return;
    }
    std::string text = line.args.size() > 2 ? line.args[2] : "";
    text += "\\f[" + font + "]" + line.args[0] + "\\fP";
    if (line.args.size() > 1) text += line.args[1];
    macro_text(ms::place_accents(text), line.pos);
}

// .UL text [post], .BX text: the text underlined or boxed.
void MsMacros::decorated(const roff::Line& line, bool underline, bool boxed) {
    if (line.args.empty()) return;
    bool post = underline && line.args.size() > 1 && !line.args[1].empty();
    if (f_.filling()) {
        // The word space before stays out of the line or box.
        f_.add_space();
        f_.add_tokens({{roff::TokenKind::Continue, 0, ""}});
    }
    f_.set_decoration(underline, boxed);
    macro_text(ms::place_accents(line.args[0]) + (post ? "\\c" : ""), line.pos);
    f_.set_decoration(false, false);
    if (post) macro_text(ms::place_accents(line.args[1]), line.pos);
}

// .UX [post]: the system's name with what follows it, marked as a trade
// mark after them the first time.
void MsMacros::unix_name(const roff::Line& line) {
    std::string text = "\\s-1UNIX\\s+1";
    if (!line.args.empty()) text += line.args[0];
    if (!unix_named_) text += "\\(rg";
    unix_named_ = true;
    macro_text(text, line.pos);
}

void MsMacros::size_change(const char* size) {
    f_.add_tokens({{roff::TokenKind::Size, 0, size}});
}

// --- footnotes -------------------------------------------------------------

// The \** mark of a footnote: a superscript holding its number, in the
// text being read or the paragraph before.
Node* MsMacros::find_mark(const std::string& number, Node*& parent) {
    std::vector<Node*> where;
    if (f_.inline_target()) where.push_back(f_.inline_target());
    if (f_.in_paragraph()) where.push_back(f_.paragraph());
    Node* c = f_.container();
    if (!c->children.empty()) where.push_back(c->last());
    for (Node* p : where) {
        for (std::size_t k = p->children.size(); k-- > 0;) {
            Node* s = p->children[k].get();
            if (s->kind == Kind::Script && s->value == 1 && tree::inline_text(*s) == number) {
                parent = p;
                return s;
            }
        }
    }
    return nullptr;
}

void MsMacros::begin_note(const roff::Line& line) {
    if (note_) end_note();  // .FS in a footnote: the first one ends
    auto note = std::make_unique<Note>();
    note->node = std::make_unique<Node>(Kind::Footnote);
    note->node->line = line.pos.line;
    std::int64_t marks = f_.reader.register_value("*");
    if (!line.args.empty()) {
        note->node->value = 1;
        note->node->text = plain_text(f_.reader, join(line.args), line.pos);
    } else if (marks > notes_numbered_) {
        // The next \** not yet given its footnote.
        ++notes_numbered_;
        std::string number = std::to_string(notes_numbered_);
        note->place = find_mark(number, note->place_parent);
        if (!note->place) {
            note->node->value = 1;
            note->node->text = number;
        }
    } else {
        note->node->value = 1;  // the mark, if any, is in the note's text
    }
    if (!f_.begin_aside(note->node.get())) {
        f_.reader.diagnostics().report(Message::FootnoteNesting, line.pos);
        return;
    }
    note->aside_depth = f_.aside_depth();
    note->bases = std::move(bases_);
    note->displays = std::move(displays_);
    bases_ = {{1, BaseKind::Document}};
    displays_.clear();
    f_.reset_font();
    f_.set_fill(true);
    note_ = std::move(note);
}

void MsMacros::end_note() {
    if (!note_) return;
    std::unique_ptr<Note> note = std::move(note_);
    f_.set_inline_target(nullptr);
    while (f_.aside_depth() > note->aside_depth) f_.end_aside();
    if (f_.aside_depth() < note->aside_depth) return;  // ended with an inset
    f_.end_aside();
    bases_ = std::move(note->bases);
    displays_ = std::move(note->displays);
    if (note->place) {
        for (auto& c : note->place_parent->children) {
            if (c.get() == note->place) {
                c = std::move(note->node);
                return;
            }
        }
    }
    // Where .FS stands: in the text being read, or a paragraph of its own.
    Node* parent = f_.inline_target() ? f_.inline_target() : f_.paragraph();
    parent->add(std::move(note->node));
}

// --- the table of contents -------------------------------------------------

void MsMacros::contents_entry(const roff::Line& line) {
    end_contents_entry();
    if (contents_.size() >= MAX_CONTENTS_ENTRIES) return;
    ContentsEntry e;
    e.text = std::make_unique<Node>(Kind::Display);
    if (!line.args.empty()) e.page = line.args[0];
    std::int64_t indent = 0;
    if (line.args.size() > 1 && f_.reader.evaluate(line.args[1], 'n', indent))
        e.indent = static_cast<std::int32_t>(std::clamp<std::int64_t>(indent / 5000, 0, MAX_CONTENTS_INDENT));
    if (!f_.begin_aside(e.text.get())) return;
    contents_aside_ = f_.aside_depth();
    f_.reset_font();
    f_.set_fill(true);
    contents_.push_back(std::move(e));
    in_contents_ = true;
}

void MsMacros::end_contents_entry() {
    if (!in_contents_) return;
    in_contents_ = false;
    f_.set_inline_target(nullptr);
    while (f_.aside_depth() > contents_aside_) f_.end_aside();
    if (f_.aside_depth() == contents_aside_) f_.end_aside();
}

// The entries so far, each with leaders to its page number at the right.
void MsMacros::print_contents(const roff::Line& line, bool new_page) {
    end_contents_entry();
    paragraph(tree::PLAIN);
    f_.end_paragraph();
    if (new_page) f_.add_block(Kind::PageBreak);
    if (contents_printed_ + contents_.size() > MAX_CONTENTS_PRINTED) {
        if (!contents_limit_reported_)
            f_.reader.diagnostics().report(Message::ContentsLimit, line.pos, MAX_CONTENTS_PRINTED);
        contents_limit_reported_ = true;
        return;
    }
    contents_printed_ += contents_.size();
    if (line.args.empty() || line.args[0] != "no") {
        Node* p = f_.add_block(Kind::Paragraph, tree::CENTERED);
        Node* t = p->add(Kind::Text);
        t->style.bold = true;
        t->text = plain_text(f_.reader, f_.reader.string_value("TOC"), line.pos);
    }
    for (const ContentsEntry& e : contents_) {
        Node* p = f_.add_block(Kind::Paragraph, tree::CONTENTS);
        p->value2 = e.indent;
        for (const auto& b : e.text->children)
            for (const auto& c : b->children) p->add(tree::copy(*c));
        if (!e.page.empty()) p->text = plain_text(f_.reader, e.page, line.pos);
    }
}

// --- page heads ------------------------------------------------------------

// .OH 'l'c'r' and the like: the odd or even pages' head or foot from now
// on, in place of the strings.
void MsMacros::page_title(const roff::Line& line) {
    static const char* const names[] = {"OH", "OF", "EH", "EF"};
    for (std::size_t k = 0; k < 4; ++k)
        if (line.name == names[k]) titles_[k] = ms::title_parts(join(line.args));
    heads_changed_ = true;
}

// A part of the heads: '%' is the page number, as in .tl.
void MsMacros::head_part(Node* part, const std::string& text, Position at) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '\\') {
            ++i;
            continue;
        }
        if (i < text.size() && text[i] != '%') continue;
        for (auto& c : f_.inlines(text.substr(start, i - start), at)) part->add(std::move(c));
        if (i < text.size()) part->add(Kind::PageNumber);
        start = i + 1;
    }
}

// Puts the heads in the tree where they change, between blocks.
void MsMacros::update_heads() {
    if (f_.aside_depth() > 0) return;
    // This runs at every paragraph: a string is read again only after it
    // changed, and the heads are looked at only after what makes them
    // changed, so that a long head is not copied at every paragraph.
    if (head_strings_version_ != f_.reader.definitions_version()) {
        const char* names[] = {"LH", "CH", "RH", "LF", "CF", "RF"};
        for (std::size_t k = 0; k < 6; ++k) {
            const std::uint64_t version = f_.reader.string_version(names[k]);
            if (version == head_versions_[k]) continue;
            head_versions_[k] = version;
            head_strings_[k] = f_.reader.string_value(names[k]);
            heads_changed_ = true;
        }
        head_strings_version_ = f_.reader.definitions_version();
    }
    // With nothing changed, what was decided last time stands.
    if (!heads_changed_) return;
    heads_changed_ = false;
    Heads strings = head_strings_;
    if (date_in_feet_ && strings[4].empty()) strings[4] = date_;
    // Most papers set no page titles, and the strings alone then tell that
    // nothing changed.
    bool titled = std::any_of(titles_.begin(), titles_.end(),
                              [](const auto& t) { return t.has_value(); });
    if (!titled && strings == odd_written_ && strings == even_written_) return;
    Heads odd = strings, even = strings;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!titles_[k]) continue;
        Heads& h = k < 2 ? odd : even;
        std::copy(titles_[k]->begin(), titles_[k]->end(), h.begin() + (k % 2) * 3);
    }
    if (odd == odd_written_ && even == even_written_) return;
    odd_written_ = odd;
    even_written_ = even;
    Formatter::FontState saved = f_.font_state();
    f_.reset_font();
    Node* heads = f_.add_block(Kind::PageHeads);
    for (const std::string& part : odd) head_part(heads->add(Kind::Paragraph), part, {});
    if (even != odd) {
        heads = f_.add_block(Kind::PageHeads, 1);
        for (const std::string& part : even) head_part(heads->add(Kind::Paragraph), part, {});
    }
    f_.set_font_state(saved);
}

// --- the dispatch ----------------------------------------------------------

void MsMacros::text_line(const roff::Line& line) {
    Node* t = f_.inline_target();
    if (t && t == cover_lines_ && !t->children.empty() && t->last()->kind != Kind::LineBreak)
        t->add(Kind::LineBreak);
    if (accents_after_ || line.text.find("\\[u03") == std::string::npos) {
        f_.text_line(line);
        return;
    }
    roff::Line placed = line;
    placed.text = ms::place_accents(line.text);
    f_.text_line(placed);
}

void MsMacros::block(const roff::Line& line) {
    end_cover();
    end_heading();
    f_.set_inline_target(nullptr);
    // Every region breaks the line. What it sets (a table, a displayed
    // equation, a picture) has the display distance above and below it; a
    // table also starts a paragraph (.LP). A region that sets nothing (eqn's
    // delim and define) leaves no space.
    f_.end_paragraph();
    Node* parent = f_.container();
    const std::size_t before = parent->children.size();
    f_.block(line);
    f_.end_paragraph();
    if (parent->children.size() == before) return;
    Node* made = parent->children[before].get();
    // ms's .PS centres it, unless pic.tmac's replaced it.
    if (made->kind == Kind::Picture && made->value2 == tree::PICTURE_LEFT) made->value2 = tree::PICTURE_CENTRED;
    int above = register_tenths("DD") + (line.name == "TS" ? register_tenths("PD") : 0);
    made->space = static_cast<std::uint16_t>(std::min(made->space + above, 10000));
    f_.vertical_space(register_tenths("DD"));
}

void MsMacros::finish() {
    end_contents_entry();
    end_note();
    end_cover();
    f_.close_to(1);
}

// The macros of the package, names sharing a handler where they differ
// only in an argument; sorted by name for the binary search. Silent ones
// show nothing: index entries, the signature, references (their text
// stays, as without refer) and the settings only groff's page layout reads;
// memorandum ones keep their arguments as a comment.
enum class MsMacro : std::uint8_t {
    None, PP, LP, QP, XP, NH, SH, IP, RS, RE, Cover, AE, RP, Date, Font, UL, BX, UX, LG, SM, NL,
    Display, DE, QS, QE, B1, B2, FS, FE, Columns, ContentsEntry, XE, Contents, PageTitle, TA, AM,
    br, Keep, Silent, Memo,
};

constexpr Named<MsMacro> ms_macros[] = {
    {"1C", MsMacro::Columns},        {"2C", MsMacro::Columns},        {"AB", MsMacro::Cover},
    {"AE", MsMacro::AE},             {"AI", MsMacro::Cover},          {"AM", MsMacro::AM},
    {"AU", MsMacro::Cover},          {"B", MsMacro::Font},            {"B1", MsMacro::B1},
    {"B2", MsMacro::B2},             {"BD", MsMacro::Display},        {"BI", MsMacro::Font},
    {"BX", MsMacro::BX},             {"CD", MsMacro::Display},        {"CS", MsMacro::Memo},
    {"CW", MsMacro::Font},           {"DA", MsMacro::Date},           {"DE", MsMacro::DE},
    {"DS", MsMacro::Display},        {"EF", MsMacro::PageTitle},      {"EG", MsMacro::Memo},
    {"EH", MsMacro::PageTitle},      {"FE", MsMacro::FE},             {"FS", MsMacro::FS},
    {"I", MsMacro::Font},            {"ID", MsMacro::Display},        {"IM", MsMacro::Memo},
    {"IP", MsMacro::IP},             {"IX", MsMacro::Silent},         {"KE", MsMacro::Keep},
    {"KF", MsMacro::Keep},           {"KS", MsMacro::Keep},           {"LD", MsMacro::Display},
    {"LG", MsMacro::LG},             {"LP", MsMacro::LP},             {"MC", MsMacro::Columns},
    {"MF", MsMacro::Memo},           {"MH", MsMacro::Memo},           {"MR", MsMacro::Memo},
    {"ND", MsMacro::Date},           {"NH", MsMacro::NH},             {"NL", MsMacro::NL},
    {"OF", MsMacro::PageTitle},      {"OH", MsMacro::PageTitle},      {"OK", MsMacro::Memo},
    {"P1", MsMacro::Silent},         {"P2", MsMacro::Silent},         {"PP", MsMacro::PP},
    {"PX", MsMacro::Contents},       {"QE", MsMacro::QE},             {"QP", MsMacro::QP},
    {"QS", MsMacro::QS},             {"R", MsMacro::Font},            {"RD", MsMacro::Display},
    {"RE", MsMacro::RE},             {"RP", MsMacro::RP},             {"RS", MsMacro::RS},
    {"SG", MsMacro::Silent},         {"SH", MsMacro::SH},             {"SM", MsMacro::SM},
    {"TA", MsMacro::TA},             {"TC", MsMacro::Contents},       {"TL", MsMacro::Cover},
    {"TM", MsMacro::Memo},           {"UL", MsMacro::UL},             {"UX", MsMacro::UX},
    {"XA", MsMacro::ContentsEntry},  {"XE", MsMacro::XE},             {"XP", MsMacro::XP},
    {"XS", MsMacro::ContentsEntry},  {"[", MsMacro::Silent},          {"]", MsMacro::Silent},
    {"br", MsMacro::br},
};
static_assert(sorted_by_name(ms_macros));

bool MsMacros::call(const roff::Line& line) {
    const std::string& n = line.name;
    switch (find_name(ms_macros, n, MsMacro::None)) {
    // Anything else is the shared layout requests' or, unknown, reported
    // with its words kept.
    case MsMacro::None: return false;
    case MsMacro::PP: paragraph(tree::INDENTED); return true;
    case MsMacro::LP: paragraph(tree::PLAIN); return true;
    case MsMacro::QP: paragraph(tree::QUOTED); return true;
    case MsMacro::XP: paragraph(tree::HANGING); return true;
    case MsMacro::NH: heading(line, true); return true;
    case MsMacro::SH: heading(line, false); return true;
    case MsMacro::IP: list_item(line); return true;
    case MsMacro::RS: indent(); return true;
    case MsMacro::RE: unindent(); return true;
    case MsMacro::Cover: cover_part(line); return true;
    case MsMacro::AE: close_base(BaseKind::Abstract); return true;
    case MsMacro::RP:
        report_ = true;
        report_repeats_ = line.args.empty() || line.args[0] != "no";
        return true;
    case MsMacro::Date:
        date_ = line.args.empty() ? ms::today() : join(line.args);
        date_in_feet_ = n == "DA";
        heads_changed_ = true;
        return true;
    case MsMacro::Font: font_macro(line); return true;
    case MsMacro::UL: decorated(line, true, false); return true;
    case MsMacro::BX: decorated(line, false, true); return true;
    case MsMacro::UX: unix_name(line); return true;
    case MsMacro::LG: size_change("+2"); return true;
    case MsMacro::SM: size_change("-2"); return true;
    case MsMacro::NL:
        f_.set_size_change(0);  // the body's size, whatever PS holds
        return true;
    case MsMacro::Display: display(line); return true;
    case MsMacro::DE: end_display(); return true;
    case MsMacro::QS:
        end_cover();
        end_heading();
        f_.set_inline_target(nullptr);
        close_to_base();
        update_heads();
        open_base(Kind::Display, tree::DISPLAY_QUOTE, BaseKind::Quote);
        f_.reset_font();
        f_.set_fill(true);
        f_.paragraph(tree::PLAIN);
        return true;
    case MsMacro::QE: close_base(BaseKind::Quote); return true;
    case MsMacro::B1:
        end_heading();
        f_.set_inline_target(nullptr);
        forget_closed();
        open_base(Kind::Display, tree::DISPLAY_BOX, BaseKind::Box);
        return true;
    case MsMacro::B2: close_base(BaseKind::Box); return true;
    case MsMacro::FS: begin_note(line); return true;
    case MsMacro::FE: end_note(); return true;
    case MsMacro::Columns: columns(line); return true;
    case MsMacro::ContentsEntry: contents_entry(line); return true;
    case MsMacro::XE: end_contents_entry(); return true;
    case MsMacro::Contents: print_contents(line, n == "TC"); return true;
    case MsMacro::PageTitle: page_title(line); return true;
    case MsMacro::TA: {
        roff::Line ta = line;
        ta.name = "ta";
        f_.layout_request(ta);
        return true;
    }
    case MsMacro::AM:
        ms::define_more_accents(f_.reader);
        accents_after_ = true;
        return true;
    case MsMacro::br: {
        // A break in a title or heading breaks its line; elsewhere .br is
        // the shared layout request's.
        if (!f_.inline_target() || !f_.filling()) return false;
        Node* t = f_.inline_target();
        if (!t->children.empty() && t->last()->kind != Kind::LineBreak) t->add(Kind::LineBreak);
        return true;
    }
    case MsMacro::Keep:
        // A keep breaks the line where it starts and ends; LaTeX finds the
        // page breaks itself.
        if (!f_.inline_target() && f_.in_paragraph() && !f_.paragraph()->children.empty())
            f_.end_paragraph();
        return true;
    case MsMacro::Silent: return true;
    case MsMacro::Memo:
        // The cover-sheet macros of the Bell Labs memoranda print nothing
        // in the paper itself (the keyword lines after .OK do); what they
        // are given stays in the LaTeX as a comment.
        if (!line.args.empty()) {
            Node* c = f_.add_block(Kind::Comment, static_cast<std::int32_t>(line.pos.line));
            c->text = "." + n;
            for (const std::string& a : line.args) c->text += " " + a;
        }
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::string_view> ms_macro_names() { return names_of(ms_macros); }

std::unique_ptr<MacroPackage> make_ms_macros(Formatter& f) { return std::make_unique<MsMacros>(f); }

}  // namespace kwilt::groff::format
