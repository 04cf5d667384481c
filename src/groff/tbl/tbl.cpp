// A .TS/.TE region as tbl reads it: options, format, then data lines cut
// at the tab character, with text blocks, rules, spans, .T& format changes,
// the .TH head and the requests between rows. The region is read through
// first (so that every format section is known before the width is, and its
// problems told), then again a line at a time for the caller to build, so
// that a table of many rows is not held twice.
#include "groff/tbl/tbl.h"

#include <algorithm>
#include <cctype>

#include "groff/tbl/layout.h"

namespace kwilt::groff::tbl {

namespace {

// One item of a data line: text, or a text block's lines.
struct Item {
    std::string text;
    bool block = false;
    std::vector<std::string> lines;
    std::size_t first_line = 0;  // body index of the block's first line
};

// What the region holds after its options and first format, one at a
// time as the region is read.
struct Event {
    enum Kind { Data, Rule, DoubleRule, Format, HeadEnd, Request } kind;
    std::size_t line;        // body index (Request: the line itself)
    std::size_t format = 0;  // Format: its index in Table::formats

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

class TableReader {
public:
    // growing is the table itself while its formats are read (the first
    // reading), null after.
    TableReader(const roff::Line& region, roff::Reader& reader, const Table& table, Table* growing)
        : region_(region), body_(region.body), reader_(reader), t_(table), growing_(growing),
          head_(table.options.flags & TABLE_MULTIPAGE) {}

    template <class Visit>
    bool walk(std::size_t from, Visit visit);
    // The step a second reading's event makes: the rows it adds.
    Step step(const Event& e);

private:
    Position at(std::size_t index) const { return line_position(region_, index); }
    template <class... Args>
    void report(MessageWith<sizeof...(Args)> id, std::size_t index, const Args&... args) {
        reader_.diagnostics().report(id, at(index), args...);
    }
    // Reads the data line from body_[i] on into items (a rule line gives
    // none, and its kind); i moves past it. Its problems are told on the
    // first reading.
    void read_data_line(std::size_t& i, std::vector<Item>& items, Event::Kind& kind);
    Row data_row(std::vector<Item>& items, const FormatRow& format);
    void fill_cell(Cell& cell, Item* item);

    const roff::Line& region_;
    const std::vector<std::string>& body_;
    roff::Reader& reader_;
    const Table& t_;
    Table* growing_;
    std::vector<Item> items_;  // the data line being read
    const std::vector<FormatRow>* format_ = nullptr;
    std::size_t next_ = 0;       // the format line the next data line takes
    bool head_;                  // rows are the repeated head (.TS H before .TH)
    bool has_data_row_ = false;  // a row a vertical span may continue
};

// Reads the region from body_[i] on, handing visit each data line (its
// items in items_), rule, format change and request with its line; a false
// from visit stops. The first reading reads the formats and tells the
// problems of the lines; it is false (after a report) when the region
// cannot be read as a table. Later readings take the formats it read.
template <class Visit>
bool TableReader::walk(std::size_t i, Visit visit) {
    std::size_t formats = 1;
    while (i < body_.size()) {
        const std::string& line = body_[i];
        if (line.starts_with(".T&")) {
            Event e(Event::Format, i);
            if (growing_) {
                std::vector<FormatRow> format;
                LayoutResult r = read_format(body_, i + 1, format, reader_, at(0));
                if (r.error) {
                    reader_.diagnostics().report(*r.error, at(r.error_line));
                    return false;
                }
                if (format.empty()) {
                    report(Message::TableContinuedWithoutFormat, i);
                    return false;
                }
                growing_->formats.push_back(std::move(format));
                growing_->format_ends.push_back(r.next_line);
            }
            e.format = formats++;
            i = t_.format_ends[e.format];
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
        read_data_line(i, items_, e.kind);
        if (!visit(e)) return true;
    }
    return true;
}

// A data line from body_[i] on: lines ending in a backslash go on in the
// next; an item "T{" at the end of a line starts a text block that ends at
// a line starting "T}", after which the line's items go on.
void TableReader::read_data_line(std::size_t& i, std::vector<Item>& items, Event::Kind& kind) {
    const bool report_problems = growing_ != nullptr;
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
        std::vector<std::string> parts = split(line, t_.options.tab);
        for (auto& p : parts) {
            Item item;
            item.text = t_.options.nospaces ? trim(p) : std::move(p);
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
        if (!rest.starts_with(t_.options.tab)) {
            if (report_problems && !trim(rest).empty()) report(Message::TextAfterBlock, i - 1);
            break;
        }
        line = rest.substr(t_.options.tab.size());
    }
}

void TableReader::fill_cell(Cell& cell, Item* item) {
    switch (cell.entry.key) {
    case Key::Down:
        cell.content = has_data_row_ ? Content::SpannedDown : Content::Text;
        return;
    case Key::Rule: cell.content = Content::Rule; return;
    case Key::DoubleRule: cell.content = Content::DoubleRule; return;
    case Key::Right: cell.align = Align::Right; break;
    case Key::Center: cell.align = Align::Center; break;
    case Key::Numeric: cell.align = Align::Numeric; break;
    case Key::Alpha: cell.align = Align::Alpha; break;
    default: cell.align = Align::Left; break;
    }
    if (!item) return;
    if (item->block) {
        cell.content = Content::Block;
        if (cell.align == Align::Numeric) cell.align = Align::Center;
        cell.lines = std::move(item->lines);
        cell.first_line = item->first_line;
        return;
    }
    std::string& t = item->text;
    if (t == "_") cell.content = Content::Rule;
    else if (t == "=") cell.content = Content::DoubleRule;
    else if (t == "\\_") cell.content = Content::ShortRule;
    else if (t == "\\=") cell.content = Content::ShortDoubleRule;
    else if (t == "\\^") cell.content = has_data_row_ ? Content::SpannedDown : Content::Text;
    else if (t.size() > 2 && t.starts_with("\\R")) {
        // The character is repeated across the cell, whatever its alignment.
        cell.content = Content::Repeat;
        cell.text = t.substr(2);
    } else if (!t.empty()) {
        if (cell.align == Align::Numeric) {
            cell.split = cell.span == 1 ? numeric_split(t, t_.options) : std::string::npos;
            if (cell.split == std::string::npos) cell.align = Align::Center;  // no digits: tbl centres it
        }
        cell.text = std::move(t);
    }
}

Row TableReader::data_row(std::vector<Item>& items, const FormatRow& format) {
    Row row;
    row.head = head_;
    auto entry_at = [&](std::size_t k) { return k < format.entries.size() ? format.entries[k] : Entry{}; };
    auto rule_at = [&](std::size_t k) { return k < format.rules.size() ? format.rules[k] : 0; };
    // Items go to the cells: a column spanned from its left takes none.
    std::size_t item_index = 0;
    for (std::size_t k = 0; k < t_.columns;) {
        Cell cell;
        cell.entry = entry_at(k);
        if (cell.entry.key == Key::Span) cell.entry.key = Key::Left;  // nothing to its left to span
        while (k + cell.span < t_.columns && entry_at(k + cell.span).key == Key::Span) ++cell.span;
        cell.rules_left = rule_at(k);
        cell.rules_right = rule_at(k + cell.span);
        cell.gap = entry_at(k + cell.span - 1).gap;
        Item* item = item_index < items.size() ? &items[item_index] : nullptr;
        ++item_index;
        fill_cell(cell, item);
        k += cell.span;
        row.cells.push_back(std::move(cell));
    }
    for (std::size_t i = item_index; i < items.size(); ++i)
        if (items[i].block || !trim(items[i].text).empty()) row.excess = true;
    has_data_row_ = true;
    return row;
}

Step TableReader::step(const Event& e) {
    Step s;
    s.kind = static_cast<Step::Kind>(e.kind);
    s.line = e.line;
    auto only_rules = [](const FormatRow& row) {
        return std::all_of(row.entries.begin(), row.entries.end(),
                           [](const Entry& x) { return x.key == Key::Rule || x.key == Key::DoubleRule; });
    };
    switch (e.kind) {
    case Event::Format:
        format_ = &t_.formats[e.format];
        next_ = 0;
        break;
    case Event::HeadEnd: head_ = false; break;
    case Event::Rule:
    case Event::DoubleRule: {
        Row& r = s.rows.emplace_back();
        r.kind = e.kind == Event::Rule ? RowKind::Rule : RowKind::DoubleRule;
        r.head = head_;
        break;
    }
    case Event::Request: s.request = request_name(body_[e.line]); break;
    case Event::Data: {
        if (!format_) format_ = &t_.formats[0];
        // Format lines of nothing but rules are rules of their own, taking
        // no data line.
        while (next_ + 1 < format_->size() && only_rules((*format_)[next_])) {
            const FormatRow& rules = (*format_)[next_++];
            bool doubled = std::all_of(rules.entries.begin(), rules.entries.end(),
                                       [](const Entry& x) { return x.key == Key::DoubleRule; });
            bool single = std::all_of(rules.entries.begin(), rules.entries.end(),
                                      [](const Entry& x) { return x.key == Key::Rule; });
            if ((doubled || single) && rules.entries.size() == t_.columns) {
                Row& r = s.rows.emplace_back();
                r.kind = doubled ? RowKind::DoubleRule : RowKind::Rule;
                r.head = head_;
            } else {
                std::vector<Item> none;
                s.rows.push_back(data_row(none, rules));
            }
        }
        s.rows.push_back(data_row(items_, (*format_)[std::min(next_, format_->size() - 1)]));
        ++next_;
        break;
    }
    }
    return s;
}

}  // namespace

Position line_position(const roff::Line& region, std::size_t index) {
    return {region.pos.file, region.pos.line + 1 + static_cast<std::uint32_t>(index)};
}

bool read_table(const roff::Line& region, roff::Reader& reader, Table& table) {
    table = Table{};
    const Position at = line_position(region, 0);
    std::vector<FormatRow> first;
    LayoutResult r = read_options(region.body, 0, table.options, reader, at);
    r = read_format(region.body, r.next_line, first, reader, at);
    if (r.error || first.empty()) {
        if (r.error) reader.diagnostics().report(*r.error, line_position(region, r.error_line));
        else reader.diagnostics().report(Message::TableNoFormat, line_position(region, r.error_line));
        return false;
    }
    table.formats.push_back(std::move(first));
    table.format_ends.push_back(r.next_line);
    if (!TableReader(region, reader, table, &table).walk(r.next_line, [](const Event&) { return true; }))
        return false;
    for (const auto& format : table.formats)
        for (const FormatRow& row : format) table.columns = std::max(table.columns, row.entries.size());
    if (std::find(region.args.begin(), region.args.end(), "H") != region.args.end())
        table.options.flags |= TABLE_MULTIPAGE;
    return true;
}

void read_rows(const roff::Line& region, roff::Reader& reader, const Table& table,
               const std::function<bool(const Step&)>& visit) {
    TableReader r(region, reader, table, nullptr);
    r.walk(table.format_ends[0], [&](const Event& e) { return visit(r.step(e)); });
}

}  // namespace kwilt::groff::tbl
