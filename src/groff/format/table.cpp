// A tbl region in the tree: tbl reads the region into plain data, a step at
// a time, and this makes the Table, Row and Cell nodes of it. Cell text
// becomes inlines in the cell's font, and a text block's lines and the
// requests between rows are run here as the document's own lines.
#include <algorithm>
#include <iterator>

#include "groff/format/format.h"
#include "groff/tbl/tbl.h"

namespace kwilt::groff::format {

namespace {

using tree::Kind;
using tree::Node;

std::string points(std::int64_t basic_units) {
    // Basic units are thousandths of a point; two decimals are plenty.
    std::int64_t hundredths = (basic_units + 5) / 10;
    std::string s = std::to_string(hundredths / 100);
    if (hundredths % 100) {
        char frac[4];
        frac[0] = '.';
        frac[1] = static_cast<char>('0' + hundredths % 100 / 10);
        frac[2] = static_cast<char>('0' + hundredths % 10);
        frac[3] = '\0';
        s += frac[2] == '0' ? std::string(frac, 2) : std::string(frac, 3);
    }
    return s;
}

// tbl's flags as the tree's.
constexpr std::pair<std::int32_t, std::int32_t> table_flags[] = {
    {tbl::TABLE_CENTER, tree::TABLE_CENTER},       {tbl::TABLE_EXPAND, tree::TABLE_EXPAND},
    {tbl::TABLE_BOX, tree::TABLE_BOX},             {tbl::TABLE_ALLBOX, tree::TABLE_ALLBOX},
    {tbl::TABLE_DOUBLEBOX, tree::TABLE_DOUBLEBOX}, {tbl::TABLE_MULTIPAGE, tree::TABLE_MULTIPAGE},
};
constexpr std::pair<std::int32_t, std::int32_t> entry_flags[] = {
    {tbl::ENTRY_EQUAL, tree::CELL_EQUAL}, {tbl::ENTRY_EXPAND, tree::CELL_EXPAND},
    {tbl::ENTRY_ZERO_WIDTH, tree::CELL_ZERO_WIDTH}, {tbl::ENTRY_UP, tree::CELL_UP},
    {tbl::ENTRY_TOP, tree::CELL_TOP}, {tbl::ENTRY_BOTTOM, tree::CELL_BOTTOM},
};

template <std::size_t N>
std::int32_t tree_flags(std::int32_t flags, const std::pair<std::int32_t, std::int32_t> (&map)[N]) {
    std::int32_t out = 0;
    for (const auto& [from, to] : map)
        if (flags & from) out |= to;
    return out;
}

std::int32_t tree_align(tbl::Align a) {
    switch (a) {
    case tbl::Align::Right: return tree::ALIGN_RIGHT;
    case tbl::Align::Center: return tree::ALIGN_CENTER;
    case tbl::Align::Numeric: return tree::ALIGN_NUMERIC;
    case tbl::Align::Alpha: return tree::ALIGN_ALPHA;
    default: return tree::ALIGN_LEFT;
    }
}

std::int32_t tree_content(tbl::Content c) {
    switch (c) {
    case tbl::Content::Rule: return tree::CELL_RULE;
    case tbl::Content::DoubleRule: return tree::CELL_DOUBLE_RULE;
    case tbl::Content::ShortRule: return tree::CELL_SHORT_RULE;
    case tbl::Content::ShortDoubleRule: return tree::CELL_SHORT_DOUBLE;
    case tbl::Content::Repeat: return tree::CELL_REPEAT;
    case tbl::Content::SpannedDown: return tree::CELL_SPANNED_DOWN;
    case tbl::Content::Block: return tree::CELL_BLOCK;
    default: return tree::CELL_TEXT;
    }
}

// The ms keeps and table marks a region may hold between its rows.
constexpr std::string_view macros_between_rows[] = {"KE", "KS", "TE", "TS"};

// What a table may hold: cells per byte of its region, beyond a start that
// any real table stays under.
constexpr std::size_t CELLS_PER_BYTE = 16;
constexpr std::size_t MIN_CELL_BUDGET = 4096;
// A text block's line spacing is kept under this, in basic units (100p).
constexpr std::int64_t MAX_LINE_SPACING = 100000;

class TableBuilder {
public:
    TableBuilder(Formatter& f, const roff::Line& region) : f_(f), region_(region), body_(region.body) {}

    void build();

private:
    Position at(std::size_t index) const { return tbl::line_position(region_, index); }
    template <class... Args>
    void report(MessageWith<sizeof...(Args)> id, std::size_t index, const Args&... args) {
        f_.reader.diagnostics().report(id, at(index), args...);
    }
    void keep_as_text(std::size_t from = 0);
    Node* table();
    Node* add_row(tree::RowKind kind, bool head = false);
    void add_rows(const tbl::Step& step);
    void data_row(const tbl::Row& row, std::size_t line);
    void text_cell(Node* cell, const tbl::Cell& c, std::size_t line);
    void block_cell(Node* cell, const tbl::Cell& c);
    void start_cell(const tbl::Entry& entry);
    std::string line_spacing(const std::string& spacing) const;
    void request(const tbl::Step& step);

    Formatter& f_;
    const roff::Line& region_;
    const std::vector<std::string>& body_;
    std::int32_t flags_ = 0;     // tree::TableFlags
    std::size_t columns_ = 0;
    Node* table_ = nullptr;
    bool excess_reported_ = false;
    std::size_t cells_ = 0;
    Formatter::FontState base_font_;
};

void TableBuilder::keep_as_text(std::size_t from) {
    // tbl's own lines show as they are, not run as requests.
    std::vector<std::string> lines(body_.begin() + static_cast<std::ptrdiff_t>(std::min(from, body_.size())),
                                   body_.end());
    for (std::string& l : lines)
        if (l.starts_with(".T&") || l.starts_with(".TH")) l.insert(0, "\\&");
    // In typewriter type, where their columns line up as in the source.
    bool fill = f_.filling();
    Formatter::FontState font = f_.font_state();
    f_.set_fill(false);
    f_.set_font("CW");
    if (!f_.read_inset(lines, at(from), f_.container()))
        report(Message::TableNesting, 0);
    f_.set_fill(fill);
    f_.set_font_state(font);
}

Node* TableBuilder::table() {
    if (!table_) {
        table_ = f_.add_block(Kind::Table, static_cast<std::int32_t>(columns_));
        table_->value2 = flags_;
        table_->line = region_.pos.line;
    }
    return table_;
}

Node* TableBuilder::add_row(tree::RowKind kind, bool head) {
    Node* row = table()->add(Kind::Row);
    row->value = kind;
    if (head && kind != tree::ROW_SPACE) row->value2 = tree::ROW_HEAD;
    return row;
}

void TableBuilder::start_cell(const tbl::Entry& entry) {
    f_.set_font_state(base_font_);
    if (!entry.font.empty()) f_.set_font(entry.font);
    if (!entry.size.empty()) f_.add_tokens({roff::Token{roff::TokenKind::Size, 0, entry.size}});
}

void TableBuilder::text_cell(Node* cell, const tbl::Cell& c, std::size_t line) {
    Position p = at(line);
    start_cell(c.entry);
    auto inlines_into = [&](Node* parent, std::string_view part) {
        for (auto& n : f_.inlines(f_.reader.interpolate(part, p), p)) parent->add(std::move(n));
    };
    // troff sets an item's leading blanks: they indent it in its column. An
    // item of blanks alone stays an empty cell.
    auto keep_leading_blanks = [](Node* parent) {
        if (parent->children.empty() || parent->children[0]->kind != Kind::Text) return;
        std::string& t = parent->children[0]->text;
        std::size_t n = 0;
        while (n < t.size() && t[n] == ' ') ++n;
        if (n == t.size() && parent->children.size() == 1) return;
        std::string kept;
        for (std::size_t k = 0; k < n; ++k) kept += "\u00A0";  // a no-break space
        t.replace(0, n, kept);
    };
    std::string_view raw = c.text;
    if (c.split != std::string::npos) {
        // A numeric item: the parts before and after where it aligns.
        Node* before = cell->add(Kind::Cell);
        inlines_into(before, raw.substr(0, c.split));
        keep_leading_blanks(before);
        inlines_into(cell->add(Kind::Cell), raw.substr(c.split));
    } else {
        inlines_into(cell, raw);
    }
    keep_leading_blanks(cell);
    f_.set_font_state(base_font_);
}

// A text block's line spacing (v) in points: a number, or a change of the
// spacing the table is set with; empty when none or not a length.
std::string TableBuilder::line_spacing(const std::string& spacing) const {
    if (spacing.empty()) return {};
    const bool relative = spacing[0] == '+' || spacing[0] == '-';
    std::int64_t v = 0;
    if (!f_.reader.evaluate(relative ? spacing.substr(1) : spacing, 'p', v)) return {};
    if (relative) v = f_.reader.register_value(".v") + (spacing[0] == '-' ? -v : v);
    if (v <= 0) return {};
    return points(std::min<std::int64_t>(v, MAX_LINE_SPACING));
}

// A text block's lines are read as the document's own, after the call of
// the entry's macro (m), in the cell's font.
void TableBuilder::block_cell(Node* cell, const tbl::Cell& c) {
    const tbl::Entry& entry = c.entry;
    cell->text = line_spacing(entry.spacing);
    std::vector<std::string> lines;
    if (!entry.macro.empty()) lines.push_back("." + entry.macro);
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    start_cell(entry);
    if (!f_.read_inset(lines, at(c.first_line - (entry.macro.empty() ? 0 : 1)), cell))
        report(Message::TextBlockNesting, c.first_line);
    f_.set_font_state(base_font_);
}

void TableBuilder::data_row(const tbl::Row& row, std::size_t line) {
    Node* r = add_row(tree::ROW_DATA, row.head);
    for (const tbl::Cell& c : row.cells) {
        Node* cell = r->add(Kind::Cell);
        cell->value = static_cast<std::int32_t>(c.span);
        cell->line = region_.pos.line + 1 + static_cast<std::uint32_t>(line);
        tree::CellFormat fmt;
        fmt.rules_left = c.rules_left;
        fmt.rules_right = c.rules_right;
        fmt.flags = tree_flags(c.entry.flags, entry_flags);
        fmt.gap = c.gap;
        fmt.align = tree_align(c.align);
        fmt.content = tree_content(c.content);
        if (c.entry.width > 0) cell->text2 = points(c.entry.width);
        if (c.content == tbl::Content::Block) block_cell(cell, c);
        else if (!c.text.empty()) text_cell(cell, c, line);
        cell->value2 = fmt.pack();
        ++cells_;
    }
    if (row.excess && !excess_reported_) {
        report(Message::TableExtraItems, line);
        excess_reported_ = true;
    }
}

void TableBuilder::add_rows(const tbl::Step& step) {
    for (const tbl::Row& row : step.rows) {
        switch (row.kind) {
        case tbl::RowKind::Rule: add_row(tree::ROW_RULE, row.head); break;
        case tbl::RowKind::DoubleRule: add_row(tree::ROW_DOUBLE_RULE, row.head); break;
        case tbl::RowKind::Data: data_row(row, step.line); break;
        }
    }
}

// A request between rows: space becomes space between the rows, font
// changes apply to the cells after it, page layout is left to LaTeX, and
// anything else (a title, a request troff runs, a macro) is read as the
// document's own line. What that makes (a heading, text) stands between
// two parts of the table, as in troff.
void TableBuilder::request(const tbl::Step& step) {
    const std::string& text = body_[step.line];
    const std::string& name = step.request;
    if (name == "sp" || name == "ft" || name == "ps") {
        std::string line = f_.reader.interpolate(text, at(step.line));
        roff::Line call;
        call.kind = roff::LineKind::Call;
        call.pos = at(step.line);
        call.name = name;
        std::size_t rest = line.find(name) + name.size();
        call.args = roff::split_args(std::string_view(line).substr(std::min(rest, line.size())));
        if (name == "sp") {
            std::int64_t v = 12000;
            if (!call.args.empty() && !f_.reader.evaluate(call.args[0], 'v', v)) v = 12000;
            if (v > 0) add_row(tree::ROW_SPACE)->value2 = static_cast<std::int32_t>(std::min<std::int64_t>(v / 1200, 1000));
            return;
        }
        f_.set_font_state(base_font_);
        f_.layout_request(call);
        base_font_ = f_.font_state();
        return;
    }
    // How troff sets the page around the table is left to LaTeX's table.
    const roff::HandedUpRequest* up = roff::find_handed_up(name);
    if (up && up->handling != roff::Handling::Prints) return;
    if (std::find(std::begin(macros_between_rows), std::end(macros_between_rows), name) !=
        std::end(macros_between_rows))
        return;
    Node made(Kind::Document);
    if (!f_.read_inset({text}, at(step.line), &made)) report(Message::TableRequestNesting, step.line);
    std::int32_t space = 0;
    bool content = false;
    for (const auto& c : made.children) {
        if (c->kind == Kind::VSpace) space += c->value;
        else if (!((c->kind == Kind::Paragraph || c->kind == Kind::LineBlock) && c->children.empty()))
            content = true;
    }
    if (!content) {
        if (space > 0) add_row(tree::ROW_SPACE)->value2 = std::min(space, 1000);
        return;
    }
    table_ = nullptr;  // the rows after it make a table of their own
    f_.end_paragraph();
    for (auto& c : made.children) f_.container()->add(std::move(c));
}

void TableBuilder::build() {
    base_font_ = f_.font_state();
    const Formatter::FontState start_font = base_font_;
    tbl::Table t;
    if (!tbl::read_table(region_, f_.reader, t)) {
        keep_as_text();
        return;
    }
    columns_ = t.columns;
    flags_ = tree_flags(t.options.flags, table_flags);
    // Rows are padded to the table's width, so cells may outnumber the
    // bytes of the region; past this many a cell the rest stays text.
    std::size_t budget = MIN_CELL_BUDGET;
    for (const std::string& l : body_) budget += CELLS_PER_BYTE * (l.size() + 1);
    tbl::read_rows(region_, f_.reader, t, [&](const tbl::Step& s) {
        if (f_.tree_full(at(s.line))) return false;
        if (s.kind == tbl::Step::Data && cells_ + 2 * columns_ > budget) {
            report(Message::TableCellLimit, s.line);
            keep_as_text(s.line);
            return false;
        }
        if (s.kind == tbl::Step::Request) request(s);
        else add_rows(s);
        return true;
    });
    f_.set_font_state(start_font);
}

}  // namespace

void Formatter::table(const roff::Line& line) { TableBuilder(*this, line).build(); }

}  // namespace kwilt::groff::format
