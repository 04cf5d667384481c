// A .TS/.TE region as a Table node, as tbl reads it: options, format,
// then data lines cut at the tab character, with text blocks, rules, spans,
// .T& format changes, the .TH head and the requests between rows. The region
// is read through first (so that every format section is known before the
// width is, and its problems told), then again as it is built; a region that
// cannot be read is kept as text.
#include "groff/tbl/tbl.h"

#include <algorithm>
#include <cctype>

#include "groff/format/format.h"
#include "groff/tbl/layout.h"

namespace kwilt::groff::tbl {

namespace {

using tree::Kind;
using tree::Node;

// One item of a data line: text, or a text block's lines.
struct Item {
    std::string text;
    bool block = false;
    std::vector<std::string> lines;
    std::size_t first_line = 0;  // body index of the block's first line
};

// What the region holds after its options and first format, one at a
// time as the region is read: a table of many rows is not held twice.
struct Event {
    enum Kind { Data, Rule, DoubleRule, Format, HeadEnd, Request } kind;
    std::size_t line;        // body index (Request: the line itself)
    std::size_t format = 0;  // Format: its index in formats_

    Event(Kind k, std::size_t l) : kind(k), line(l) {}
};

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && blank(s[a])) ++a;
    while (b > a && blank(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

bool is_comment(std::string_view line) {
    return line.starts_with(".\\\"") || line.starts_with("\\\"");
}

// A dot starting a line, followed by anything but a digit, makes a request.
bool is_request(std::string_view line) {
    return line.size() >= 2 && line[0] == '.' && !std::isdigit(static_cast<unsigned char>(line[1]));
}

std::string request_name(std::string_view line) {
    std::size_t i = 1;
    while (i < line.size() && blank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    return std::string(line.substr(start, i - start));
}

std::vector<std::string> split(std::string_view line, std::string_view tab) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = line.find(tab, start);
        if (at == std::string_view::npos) {
            items.emplace_back(line.substr(start));
            return items;
        }
        items.emplace_back(line.substr(start, at - start));
        start = at + tab.size();
    }
}

// Bytes an escape takes at text[i] (the escape character), so that the
// numeric alignment looks only at printed characters.
std::size_t escape_length(std::string_view t, std::size_t i) {
    std::size_t j = i + 1;
    if (j >= t.size()) return 1;
    char c = t[j++];
    auto name_at = [&](std::size_t k) -> std::size_t {  // (xx, [name] or x
        if (k >= t.size()) return k;
        if (t[k] == '(') return std::min(k + 3, t.size());
        if (t[k] == '[') {
            std::size_t close = t.find(']', k);
            return close == std::string_view::npos ? t.size() : close + 1;
        }
        return k + 1;
    };
    switch (c) {
    case '(': return std::min(i + 4, t.size()) - i;
    case '[': return name_at(i + 1) - i;
    case '*': case 'f': case 'F': case 'g': case 'k': case 'm': case 'M': case 'V': case 'Y':
        return name_at(j) - i;
    case 'n':
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        return name_at(j) - i;
    case 's':
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j < t.size() && (t[j] == '(' || t[j] == '[')) return name_at(j) - i;
        if (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
        if (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j])) && t[j - 1] >= '1' &&
            t[j - 1] <= '3')
            ++j;
        return j - i;
    case 'h': case 'v': case 'w': case 'o': case 'b': case 'l': case 'L': case 'D': case 'X':
    case 'Z': case 'A': case 'B': case 'H': case 'N': case 'R': case 'S': case 'x': case 'C': {
        if (j >= t.size()) return j - i;
        std::size_t close = t.find(t[j], j + 1);
        return (close == std::string_view::npos ? t.size() : close + 1) - i;
    }
    default: return j - i;
    }
}

// Where a numeric item aligns: at its first \&, else at the last decimal
// point next to a digit, else after the last digit; npos when it has none
// (tbl centres it then). Text between eqn delimiters does not count.
std::size_t numeric_split(std::string_view t, const Options& o) {
    std::size_t point = std::string_view::npos, digit_end = std::string_view::npos;
    auto is_digit = [&](std::size_t k) { return k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])); };
    for (std::size_t i = 0; i < t.size();) {
        if (t[i] == '\\') {
            if (i + 1 < t.size() && t[i + 1] == '&') return i;
            i += escape_length(t, i);
            continue;
        }
        if (o.delim.size() == 2 && t[i] == o.delim[0]) {
            std::size_t close = t.find(o.delim[1], i + 1);
            i = close == std::string_view::npos ? t.size() : close + 1;
            continue;
        }
        if (t.substr(i).starts_with(o.decimal_point)) {
            std::size_t after = i + o.decimal_point.size();
            if ((i > 0 && is_digit(i - 1)) || is_digit(after)) point = i;
            i = after;
            continue;
        }
        if (is_digit(i)) digit_end = i + 1;
        ++i;
    }
    return point != std::string_view::npos ? point : digit_end;
}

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
    TableBuilder(format::Formatter& f, const roff::Line& region)
        : f_(f), region_(region), body_(region.body) {}

    void build();

private:
    Position at(std::size_t index) const {
        return {region_.pos.file, region_.pos.line + 1 + static_cast<std::uint32_t>(index)};
    }
    template <class... Args>
    void report(MessageWith<sizeof...(Args)> id, std::size_t index, const Args&... args) {
        f_.reader.diagnostics().report(id, at(index), args...);
    }
    template <class Visit>
    bool walk(std::size_t from, bool first, Visit visit);
    // Reads the data line from body_[i] on into items (a rule line gives
    // none, and its kind); i moves past it. Its problems are told when
    // report_problems.
    void read_data_line(std::size_t& i, std::vector<Item>& items, Event::Kind& kind, bool report_problems);
    void keep_as_text(std::size_t from = 0);
    Node* table();
    Node* add_row(tree::RowKind kind);
    void data_row(const std::vector<Item>& items, std::size_t line, const FormatRow& format);
    void fill_cell(Node* cell, const Entry& entry, tree::CellFormat& fmt, const Item* item,
                   std::size_t line);
    void text_cell(Node* cell, const Entry& entry, tree::CellFormat& fmt, std::string_view raw,
                   std::size_t line);
    void start_cell(const Entry& entry);
    std::string line_spacing(const std::string& spacing) const;
    void request(const Event& e);

    format::Formatter& f_;
    const roff::Line& region_;
    const std::vector<std::string>& body_;
    Options options_;
    std::vector<FormatRow> first_format_;
    // Those of .T&, and the line after each.
    std::vector<std::pair<std::vector<FormatRow>, std::size_t>> formats_;
    std::vector<Item> items_;  // the data line being read
    std::size_t columns_ = 0;
    Node* table_ = nullptr;
    bool head_ = false;          // rows are the repeated head (.TS H before .TH)
    bool has_data_row_ = false;  // a row a vertical span may continue
    bool excess_reported_ = false;
    std::size_t cells_ = 0;
    format::Formatter::FontState base_font_;
};

// Reads the region from body_[i] on, handing visit each data line (its
// items in items_), rule, format change and request with its line; a false
// from visit stops. The first reading reads the formats and tells the
// problems of the lines; it is false (after a report) when the region
// cannot be read as a table. Later readings take the formats it read.
template <class Visit>
bool TableBuilder::walk(std::size_t i, bool first, Visit visit) {
    std::size_t formats = 0;
    while (i < body_.size()) {
        const std::string& line = body_[i];
        if (line.starts_with(".T&")) {
            Event e(Event::Format, i);
            if (first) {
                std::vector<FormatRow> format;
                LayoutResult r = read_format(body_, i + 1, format, f_.reader, at(0));
                if (r.error) {
                    f_.reader.diagnostics().report(*r.error, at(r.error_line));
                    return false;
                }
                if (format.empty()) {
                    report(Message::TableContinuedWithoutFormat, i);
                    return false;
                }
                formats_.emplace_back(std::move(format), r.next_line);
            }
            e.format = formats++;
            i = formats_[e.format].second;
            if (!visit(e)) return true;
            continue;
        }
        if (is_comment(line)) {
            ++i;
            continue;
        }
        if (is_request(line)) {
            std::string name = request_name(line);
            if (!visit(Event(name == "TH" ? Event::HeadEnd : Event::Request, i++))) return true;
            continue;
        }
        Event e(Event::Data, i);
        read_data_line(i, items_, e.kind, first);
        if (!visit(e)) return true;
    }
    return true;
}

// A data line from body_[i] on: lines ending in a backslash go on in the
// next; an item "T{" at the end of a line starts a text block that ends at
// a line starting "T}", after which the line's items go on.
void TableBuilder::read_data_line(std::size_t& i, std::vector<Item>& items, Event::Kind& kind,
                                  bool report_problems) {
    items.clear();
    kind = Event::Data;
    std::string line = body_[i++];
    while (!line.empty() && line.back() == '\\' && i < body_.size()) {
        line.pop_back();
        line += body_[i++];
    }
    if (line == "_" || line == "=") {
        kind = line == "_" ? Event::Rule : Event::DoubleRule;
        return;
    }
    for (;;) {
        std::vector<std::string> parts = split(line, options_.tab);
        for (auto& p : parts) {
            Item item;
            item.text = options_.nospaces ? trim(p) : std::move(p);
            items.push_back(std::move(item));
        }
        Item& last = items.back();
        if (trim(last.text) != "T{") break;
        last.text.clear();
        last.block = true;
        last.first_line = i;
        std::size_t opened = i - 1;
        while (i < body_.size() && !body_[i].starts_with("T}")) last.lines.push_back(body_[i++]);
        if (i >= body_.size()) {
            if (report_problems) report(Message::TextBlockNotEnded, opened);
            break;
        }
        // What follows T} is the rest of the data line.
        std::string rest = body_[i++].substr(2);
        if (!rest.starts_with(options_.tab)) {
            if (report_problems && !trim(rest).empty()) report(Message::TextAfterBlock, i - 1);
            break;
        }
        line = rest.substr(options_.tab.size());
    }
}

void TableBuilder::keep_as_text(std::size_t from) {
    // tbl's own lines show as they are, not run as requests.
    std::vector<std::string> lines(body_.begin() + static_cast<std::ptrdiff_t>(std::min(from, body_.size())),
                                   body_.end());
    for (std::string& l : lines)
        if (l.starts_with(".T&") || l.starts_with(".TH")) l.insert(0, "\\&");
    // In typewriter type, where their columns line up as in the source.
    bool fill = f_.filling();
    format::Formatter::FontState font = f_.font_state();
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
        table_->value2 = options_.flags;
        table_->line = region_.pos.line;
    }
    return table_;
}

Node* TableBuilder::add_row(tree::RowKind kind) {
    Node* row = table()->add(Kind::Row);
    row->value = kind;
    if (head_ && kind != tree::ROW_SPACE) row->value2 = tree::ROW_HEAD;
    return row;
}

void TableBuilder::start_cell(const Entry& entry) {
    f_.set_font_state(base_font_);
    if (!entry.font.empty()) f_.set_font(entry.font);
    if (!entry.size.empty()) f_.add_tokens({roff::Token{roff::TokenKind::Size, 0, entry.size}});
}

void TableBuilder::text_cell(Node* cell, const Entry& entry, tree::CellFormat& fmt,
                             std::string_view raw, std::size_t line) {
    Position p = at(line);
    start_cell(entry);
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
    if (fmt.align == tree::ALIGN_NUMERIC) {
        std::size_t split_at = cell->value == 1 ? numeric_split(raw, options_) : std::string_view::npos;
        if (split_at == std::string_view::npos) {
            fmt.align = tree::ALIGN_CENTER;  // no digits: tbl centres the item
            inlines_into(cell, raw);
        } else {
            Node* before = cell->add(Kind::Cell);
            inlines_into(before, raw.substr(0, split_at));
            keep_leading_blanks(before);
            inlines_into(cell->add(Kind::Cell), raw.substr(split_at));
        }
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

void TableBuilder::fill_cell(Node* cell, const Entry& entry, tree::CellFormat& fmt, const Item* item,
                             std::size_t line) {
    switch (entry.key) {
    case Key::Down:
        fmt.content = has_data_row_ ? tree::CELL_SPANNED_DOWN : tree::CELL_TEXT;
        return;
    case Key::Rule: fmt.content = tree::CELL_RULE; return;
    case Key::DoubleRule: fmt.content = tree::CELL_DOUBLE_RULE; return;
    case Key::Right: fmt.align = tree::ALIGN_RIGHT; break;
    case Key::Center: fmt.align = tree::ALIGN_CENTER; break;
    case Key::Numeric: fmt.align = tree::ALIGN_NUMERIC; break;
    case Key::Alpha: fmt.align = tree::ALIGN_ALPHA; break;
    default: fmt.align = tree::ALIGN_LEFT; break;
    }
    if (!item) return;
    if (item->block) {
        fmt.content = tree::CELL_BLOCK;
        cell->text = line_spacing(entry.spacing);
        if (fmt.align == tree::ALIGN_NUMERIC) fmt.align = tree::ALIGN_CENTER;
        std::vector<std::string> lines;
        if (!entry.macro.empty()) lines.push_back("." + entry.macro);
        lines.insert(lines.end(), item->lines.begin(), item->lines.end());
        start_cell(entry);
        if (!f_.read_inset(lines, at(item->first_line - (entry.macro.empty() ? 0 : 1)), cell))
            report(Message::TextBlockNesting, item->first_line);
        f_.set_font_state(base_font_);
        return;
    }
    const std::string& t = item->text;
    if (t == "_") fmt.content = tree::CELL_RULE;
    else if (t == "=") fmt.content = tree::CELL_DOUBLE_RULE;
    else if (t == "\\_") fmt.content = tree::CELL_SHORT_RULE;
    else if (t == "\\=") fmt.content = tree::CELL_SHORT_DOUBLE;
    else if (t == "\\^") fmt.content = has_data_row_ ? tree::CELL_SPANNED_DOWN : tree::CELL_TEXT;
    else if (t.size() > 2 && t.starts_with("\\R")) {
        fmt.content = tree::CELL_REPEAT;
        tree::CellFormat plain = fmt;
        plain.align = tree::ALIGN_LEFT;
        text_cell(cell, entry, plain, std::string_view(t).substr(2), line);
    } else if (!t.empty()) {
        text_cell(cell, entry, fmt, t, line);
    }
}

void TableBuilder::data_row(const std::vector<Item>& items, std::size_t line, const FormatRow& format) {
    Node* row = add_row(tree::ROW_DATA);
    auto entry_at = [&](std::size_t k) { return k < format.entries.size() ? format.entries[k] : Entry{}; };
    auto rule_at = [&](std::size_t k) { return k < format.rules.size() ? format.rules[k] : 0; };
    // Items go to the cells: a column spanned from its left takes none.
    std::size_t item_index = 0;
    for (std::size_t k = 0; k < columns_;) {
        Entry entry = entry_at(k);
        if (entry.key == Key::Span) entry.key = Key::Left;  // nothing to its left to span
        std::size_t span = 1;
        while (k + span < columns_ && entry_at(k + span).key == Key::Span) ++span;
        Node* cell = row->add(Kind::Cell);
        cell->value = static_cast<std::int32_t>(span);
        cell->line = region_.pos.line + 1 + static_cast<std::uint32_t>(line);
        tree::CellFormat fmt;
        fmt.rules_left = rule_at(k);
        fmt.rules_right = rule_at(k + span);
        fmt.flags = entry.flags;
        fmt.gap = entry_at(k + span - 1).gap;
        if (entry.width > 0) cell->text2 = points(entry.width);
        const Item* item = item_index < items.size() ? &items[item_index] : nullptr;
        ++item_index;
        fill_cell(cell, entry, fmt, item, line);
        cell->value2 = fmt.pack();
        k += span;
        ++cells_;
    }
    bool excess = false;
    for (std::size_t i = item_index; i < items.size(); ++i)
        if (items[i].block || !trim(items[i].text).empty()) excess = true;
    if (excess && !excess_reported_) {
        report(Message::TableExtraItems, line);
        excess_reported_ = true;
    }
    has_data_row_ = true;
}

// A request between rows: space becomes space between the rows, font
// changes apply to the cells after it, page layout is left to LaTeX, and
// anything else (a title, a request troff runs, a macro) is read as the
// document's own line. What that makes (a heading, text) stands between
// two parts of the table, as in troff.
void TableBuilder::request(const Event& e) {
    const std::string& text = body_[e.line];
    const std::string name = request_name(text);
    if (name == "sp" || name == "ft" || name == "ps") {
        std::string line = f_.reader.interpolate(text, at(e.line));
        roff::Line call;
        call.kind = roff::LineKind::Call;
        call.pos = at(e.line);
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
    if (!f_.read_inset({text}, at(e.line), &made)) report(Message::TableRequestNesting, e.line);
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
    const format::Formatter::FontState start_font = base_font_;
    LayoutResult r = read_options(body_, 0, options_, f_.reader, at(0));
    r = read_format(body_, r.next_line, first_format_, f_.reader, at(0));
    if (r.error || first_format_.empty()) {
        if (r.error) f_.reader.diagnostics().report(*r.error, at(r.error_line));
        else report(Message::TableNoFormat, r.error_line);
        keep_as_text();
        return;
    }
    if (!walk(r.next_line, true, [](const Event&) { return true; })) {
        keep_as_text();
        return;
    }
    for (const auto& format : formats_)
        for (const FormatRow& row : format.first) columns_ = std::max(columns_, row.entries.size());
    for (const FormatRow& row : first_format_) columns_ = std::max(columns_, row.entries.size());
    bool multipage = std::find(region_.args.begin(), region_.args.end(), "H") != region_.args.end();
    if (multipage) {
        options_.flags |= tree::TABLE_MULTIPAGE;
        head_ = true;
    }
    const std::vector<FormatRow>* format = &first_format_;
    std::size_t next = 0;  // the format line the next data line takes
    auto only_rules = [](const FormatRow& row) {
        return std::all_of(row.entries.begin(), row.entries.end(),
                           [](const Entry& e) { return e.key == Key::Rule || e.key == Key::DoubleRule; });
    };
    // Rows are padded to the table's width, so cells may outnumber the
    // bytes of the region; past this many a cell the rest stays text.
    std::size_t budget = MIN_CELL_BUDGET;
    for (const std::string& l : body_) budget += CELLS_PER_BYTE * (l.size() + 1);
    walk(r.next_line, false, [&](const Event& e) {
        if (f_.tree_full(at(e.line))) return false;
        if (e.kind == Event::Data && cells_ + 2 * columns_ > budget) {
            report(Message::TableCellLimit, e.line);
            keep_as_text(e.line);
            return false;
        }
        switch (e.kind) {
        case Event::Format:
            format = &formats_[e.format].first;
            next = 0;
            break;
        case Event::HeadEnd:
            head_ = false;
            break;
        case Event::Rule: add_row(tree::ROW_RULE); break;
        case Event::DoubleRule: add_row(tree::ROW_DOUBLE_RULE); break;
        case Event::Request: request(e); break;
        case Event::Data: {
            // Format lines of nothing but rules are rules of their own,
            // taking no data line.
            while (next + 1 < format->size() && only_rules((*format)[next])) {
                const FormatRow& rules = (*format)[next++];
                bool doubled = std::all_of(rules.entries.begin(), rules.entries.end(),
                                           [](const Entry& x) { return x.key == Key::DoubleRule; });
                bool single = std::all_of(rules.entries.begin(), rules.entries.end(),
                                          [](const Entry& x) { return x.key == Key::Rule; });
                if ((doubled || single) && rules.entries.size() == columns_)
                    add_row(doubled ? tree::ROW_DOUBLE_RULE : tree::ROW_RULE);
                else
                    data_row({}, e.line, rules);
            }
            data_row(items_, e.line, (*format)[std::min(next, format->size() - 1)]);
            ++next;
            break;
        }
        }
        return true;
    });
    f_.set_font_state(start_font);
}

}  // namespace

void build_table(format::Formatter& f, const roff::Line& block) {
    TableBuilder(f, block).build();
}

}  // namespace kwilt::groff::tbl
