// Table nodes as LaTeX tables: tabular (tabular*, tabularx when the table
// fills the line, kwiltlongtable when it runs over pages), \multicolumn for
// horizontal spans and for cells that differ from their column, rules from
// the cells' format, numeric columns as centred columns whose cells are
// aligned on their points by boxes as wide as the widest part.
// The tabular's column format is decided here from what most cells of a column
// say; a tbl format may change from row to row, a LaTeX one cannot.
#include <algorithm>
#include <array>
#include <cstdio>

#include "groff/latex/writer.h"

namespace kwilt::groff::latex {

namespace {

using tree::CellFormat;
using tree::Kind;
using tree::Node;

// The builder keeps tables narrower than this; a tree made otherwise is
// cut to it.
constexpr std::size_t MAX_COLUMNS = 256;
// Tables with more lines than a page holds may break across pages.
constexpr std::size_t LONG_TABLE_ROWS = 45;
// A text block (T{ T}) is counted as lines of this many characters: such
// columns are narrow.
constexpr std::size_t BLOCK_LINE_CHARS = 30;
// The lines a vertical span is lowered within are counted up to this: more
// than pages hold, less than TeX's largest length.
constexpr std::size_t MAX_SPAN_LINES = 1000;
// How deep the count of a block's characters looks into its nodes.
constexpr int MAX_COUNT_DEPTH = 50;

// A length as LaTeX reads it: fixed point, never an exponent.
std::string dimension(double value, const char* unit) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.4f", std::clamp(value, -16000.0, 16000.0));
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s + unit;
}

double points_of(const std::string& text) {
    if (text.empty()) return 0;
    double v = std::strtod(text.c_str(), nullptr);
    return v > 0 && v < 100000 ? v : 0;
}

const Node* child_cell(const Node& cell, std::size_t k) {
    return k < cell.children.size() && cell.children[k]->kind == Kind::Cell ? cell.children[k].get() : nullptr;
}

// A numeric cell that the builder split at its point.
bool is_split(const Node& cell) {
    return cell.children.size() == 2 && CellFormat::unpack(cell.value2).align == tree::ALIGN_NUMERIC &&
           child_cell(cell, 0) && child_cell(cell, 1);
}

// Characters of text and line breaks in a cell's nodes.
void count_text(const Node& n, std::size_t& chars, std::size_t& breaks, int depth = 0) {
    if (depth > MAX_COUNT_DEPTH) return;
    chars += n.text.size();
    if (n.kind == Kind::LineBreak || n.kind == Kind::Paragraph) ++breaks;
    for (const auto& c : n.children) count_text(*c, chars, breaks, depth + 1);
}

// The lines a text block takes on the page, as far as a guess can tell.
std::size_t block_lines(const Node& cell) {
    std::size_t chars = 0, breaks = 0;
    count_text(cell, chars, breaks);
    // The first paragraph starts the first line rather than a new one.
    if (breaks > 0 && !cell.children.empty() && cell.children[0]->kind == Kind::Paragraph) --breaks;
    return chars / BLOCK_LINE_CHARS + breaks + 1;
}

// The lines a row takes: its tallest text block's.
std::size_t row_lines(const Node& row) {
    std::size_t lines = 1;
    for (const auto& c : row.children)
        if (CellFormat::unpack(c->value2).content == tree::CELL_BLOCK) lines = std::max(lines, block_lines(*c));
    return lines;
}

bool is_rule(std::int32_t content) {
    return content == tree::CELL_RULE || content == tree::CELL_DOUBLE_RULE ||
           content == tree::CELL_SHORT_RULE || content == tree::CELL_SHORT_DOUBLE;
}

char align_letter(std::int32_t align) {
    switch (align) {
    case tree::ALIGN_RIGHT: return 'r';
    case tree::ALIGN_CENTER: return 'c';
    default: return 'l';
    }
}

// A cell as the writer places it: its first column and how many it spans.
struct Placed {
    const Node* node;
    std::size_t first, span;
    CellFormat format;
    std::size_t below = 0;  // rows under it that continue it (^)
    std::size_t lines_below = 0;  // lines of its rows under its first line, as far as a guess can tell
};

// A row of nothing but rules (and empty cells) is written as a line of its
// own, with no height of a row.
bool is_rule_row(const std::vector<Placed>& cells) {
    bool only_rules = std::all_of(cells.begin(), cells.end(), [](const Placed& c) {
        return is_rule(c.format.content) || c.format.content == tree::CELL_SPANNED_DOWN ||
               (c.format.content == tree::CELL_TEXT && c.node->children.empty());
    });
    return only_rules &&
           std::any_of(cells.begin(), cells.end(), [](const Placed& c) { return is_rule(c.format.content); });
}

struct Column {
    bool numeric = false;         // holds cells aligned on their points
    bool equal = false;           // e: as wide as the other e columns
    std::int32_t align = tree::ALIGN_LEFT;
    double width = 0;             // w() in points, 0 when none
    bool expand = false;          // x: takes what the line leaves
    std::int32_t gap = -1;        // ens after the column, -1 the default
};

class TableWriter {
public:
    TableWriter(Writer& w, const Node& table) : w_(w), table_(table) {}
    void write();

private:
    void place_rows();
    void decide_columns();
    void count_spans_down();
    static std::size_t own_lines(const std::vector<Placed>& cells);
    // The format between columns k and k+1 (after the last: its right edge)
    // with this many rules.
    std::string between(std::size_t k, std::int32_t rules) const;
    std::string column_format(std::size_t k) const;
    std::string preamble() const;
    std::int32_t edge_rules(std::size_t position, std::int32_t cell_rules) const;
    void row(const std::vector<Placed>& cells);
    void rule_row(const std::vector<Placed>& cells);
    void cell(const Placed& c);
    void cell_content(const Placed& c);
    void spanning_content(const Placed& c);
    void rule_between(std::size_t next_row);
    template <typename Test>
    void clines(const std::vector<Placed>& cells, Test test);
    std::string numeric_id(std::size_t k) const { return id_ + "c" + std::to_string(k); }
    void measure();
    std::string min_width(std::size_t k) const;
    std::string double_rule(std::size_t r) const;

    Writer& w_;
    const Node& table_;
    std::string& out() { return w_.out; }
    std::size_t n_ = 1;
    std::int32_t flags_ = 0;
    std::vector<std::vector<Placed>> rows_;  // data rows' cells; empty for other rows
    std::vector<Column> columns_;
    std::vector<std::int32_t> rules_;        // at each of the n_+1 positions
    std::vector<bool> lead_suppressed_;      // an @{} before the column drops its left padding
    bool tabularx_ = false;
    std::string id_;  // names this table's numeric columns in LaTeX
    std::vector<bool> widened_;  // a cell of the column has its w() width
};

void TableWriter::place_rows() {
    rows_.resize(table_.children.size());
    for (std::size_t r = 0; r < table_.children.size(); ++r) {
        const Node& row = *table_.children[r];
        if (row.kind != Kind::Row || row.value != tree::ROW_DATA) continue;
        std::size_t k = 0;
        for (const auto& c : row.children) {
            if (k >= n_) break;
            if (c->kind != Kind::Cell) continue;
            std::size_t span = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(c->value, 1)), 1, n_ - k);
            rows_[r].push_back({c.get(), k, span, CellFormat::unpack(c->value2)});
            k += span;
        }
    }
}

// How many rows each cell spans down: counted from the bottom, so that
// every cell is looked at once.
void TableWriter::count_spans_down() {
    std::vector<std::size_t> down(n_, 0);
    for (std::size_t r = rows_.size(); r-- > 0;) {
        if (rows_[r].empty()) continue;
        std::vector<std::size_t> next(n_, 0);
        for (Placed& c : rows_[r]) {
            if (c.format.content == tree::CELL_SPANNED_DOWN) next[c.first] = down[c.first] + 1;
            else c.below = down[c.first];
        }
        down = std::move(next);
    }
    std::vector<std::size_t> lines(rows_.size(), 0);
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (!rows_[r].empty() && !is_rule_row(rows_[r])) lines[r] = own_lines(rows_[r]);
    // A column's spans do not overlap, so this looks at each row once a column.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (Placed& c : rows_[r]) {
            if (c.below == 0) continue;
            c.lines_below = lines[r] > 0 ? lines[r] - 1 : 0;  // its first row's, under the first line
            std::size_t left = c.below;
            for (std::size_t k = r + 1; left > 0 && k < rows_.size(); ++k) {
                if (rows_[k].empty()) continue;
                c.lines_below += lines[k];
                --left;
            }
        }
}

// The lines a row takes for its own cells, not counting the text that a
// cell spanning down brings into it.
std::size_t TableWriter::own_lines(const std::vector<Placed>& cells) {
    std::size_t lines = 1;
    for (const Placed& c : cells)
        if (c.below == 0 && c.format.content == tree::CELL_BLOCK) lines = std::max(lines, block_lines(*c.node));
    return lines;
}

void TableWriter::decide_columns() {
    columns_.assign(n_, Column{});
    std::vector<std::array<std::size_t, 3>> align_votes(n_, {0, 0, 0});
    std::vector<std::array<std::size_t, 3>> rule_votes(n_ + 1, {0, 0, 0});
    for (const auto& cells : rows_) {
        for (const Placed& c : cells) {
            rule_votes[c.first][static_cast<std::size_t>(c.format.rules_left)]++;
            rule_votes[c.first + c.span][static_cast<std::size_t>(c.format.rules_right)]++;
            if (c.format.gap >= 0) columns_[c.first + c.span - 1].gap = c.format.gap;
            if (c.span != 1) continue;
            Column& col = columns_[c.first];
            col.width = std::max(col.width, points_of(c.node->text2));
            if (c.format.flags & tree::CELL_EXPAND) col.expand = true;
            if (c.format.flags & tree::CELL_EQUAL) col.equal = true;
            if (c.format.content != tree::CELL_TEXT && c.format.content != tree::CELL_BLOCK) continue;
            if (is_split(*c.node)) col.numeric = true;
            if (!c.node->children.empty())
                align_votes[c.first][static_cast<std::size_t>(c.format.align == tree::ALIGN_RIGHT ? 1
                                                                : c.format.align == tree::ALIGN_LEFT || c.format.align == tree::ALIGN_ALPHA ? 0 : 2)]++;
        }
    }
    static constexpr std::int32_t aligns[3] = {tree::ALIGN_LEFT, tree::ALIGN_RIGHT, tree::ALIGN_CENTER};
    for (std::size_t k = 0; k < n_; ++k) {
        const auto& v = align_votes[k];
        std::size_t best = 0;
        for (std::size_t a = 1; a < 3; ++a)
            if (v[a] > v[best]) best = a;
        columns_[k].align = aligns[best];
    }
    rules_.assign(n_ + 1, 0);
    for (std::size_t p = 0; p <= n_; ++p) {
        const auto& v = rule_votes[p];
        std::size_t best = 0;
        for (std::size_t a = 1; a < 3; ++a)
            if (v[a] >= v[best] && v[a] > 0) best = a;
        rules_[p] = edge_rules(p, static_cast<std::int32_t>(best));
    }
    lead_suppressed_.assign(n_, false);
    widened_.assign(n_, false);
    for (std::size_t k = 0; k < n_; ++k) {
        if (columns_[k].expand) tabularx_ = true;
        if (k > 0) lead_suppressed_[k] = columns_[k - 1].gap >= 0;
    }
}

// The rules a position shows: the cell's own, more where the table is
// boxed.
std::int32_t TableWriter::edge_rules(std::size_t position, std::int32_t cell_rules) const {
    std::int32_t r = cell_rules;
    if (flags_ & tree::TABLE_ALLBOX) r = std::max(r, 1);
    if (position == 0 || position == n_) {
        if (flags_ & (tree::TABLE_BOX | tree::TABLE_ALLBOX)) r = std::max(r, 1);
        if (flags_ & tree::TABLE_DOUBLEBOX) r = 2;
    }
    return std::clamp(r, 0, 2);
}

std::string TableWriter::between(std::size_t k, std::int32_t rules) const {
    std::string bars(static_cast<std::size_t>(rules), '|');
    if (k + 1 == n_) return bars;
    std::int32_t gap = columns_[k].gap;
    if (gap < 0) return bars;
    // tbl's gap is the whole space between the columns, a rule in its middle.
    if (bars.empty()) return gap == 0 ? "@{}" : "@{\\hspace{" + dimension(gap * 0.5, "em") + "}}";
    std::string half = "@{\\hspace{" + dimension(gap * 0.25, "em") + "}}";
    return half + bars + half;
}

std::string TableWriter::column_format(std::size_t k) const {
    const Column& c = columns_[k];
    if (c.expand && tabularx_) {
        switch (c.align) {
        case tree::ALIGN_RIGHT: return ">{\\raggedleft\\arraybackslash}X";
        case tree::ALIGN_CENTER: return ">{\\centering\\arraybackslash}X";
        default: return ">{\\raggedright\\arraybackslash}X";
        }
    }
    return std::string(1, align_letter(c.align));
}

std::string TableWriter::preamble() const {
    std::string s;
    // tbl sets the first column's text at the margin and the last one's
    // end at the table's: padding only inside a frame.
    if ((flags_ & tree::TABLE_EXPAND) && !tabularx_) s += "@{\\extracolsep{\\fill}}";
    else if (rules_[0] == 0) s += "@{}";
    s += std::string(static_cast<std::size_t>(rules_[0]), '|');
    for (std::size_t k = 0; k < n_; ++k) s += column_format(k) + between(k, rules_[k + 1]);
    if (rules_[n_] == 0) s += "@{}";
    return s;
}

void TableWriter::cell_content(const Placed& c) {
    const Node& n = *c.node;
    switch (c.format.content) {
    case tree::CELL_RULE: out() += "\\kwiltcellrule"; return;
    case tree::CELL_DOUBLE_RULE: out() += "\\kwiltcelldoublerule"; return;
    case tree::CELL_SHORT_RULE: out() += "\\kwiltshortrule"; return;
    case tree::CELL_SHORT_DOUBLE: out() += "\\kwiltshortdoublerule"; return;
    case tree::CELL_SPANNED_DOWN: return;
    case tree::CELL_REPEAT:
        out() += "\\kwiltrepeat{";
        w_.inlines(n);
        out() += '}';
        return;
    case tree::CELL_BLOCK: {
        bool all_widths = true;
        double width = 0;
        for (std::size_t k = c.first; k < c.first + c.span; ++k) {
            width += columns_[k].width;
            if (columns_[k].width <= 0) all_widths = false;
        }
        // Its own line spacing (v) for all its lines, whatever their size.
        const double vs = points_of(n.text);
        const std::string spacing = vs > 0 ? "\\kwiltlinespacing{" + dimension(vs, "pt") + "}" : "";
        if (c.span == 1 && columns_[c.first].expand && tabularx_) {
            out() += spacing;
            w_.blocks(n);  // an X column sets paragraphs itself
        } else {
            // Without widths for all its columns a text block gets the share
            // of the line tbl gives it: as many parts of N+1 as it spans.
            std::string wd = all_widths ? dimension(width, "pt")
                                        : dimension(static_cast<double>(c.span) / static_cast<double>(n_ + 1), "\\linewidth");
            out() += "\\kwilttextblock{" + wd + "}{" + spacing;
            w_.blocks(n);
            while (!out().empty() && out().back() == '\n') out().pop_back();
            out() += '}';
        }
        w_.line_has_text = false;
        return;
    }
    default: break;
    }
    if (is_split(n)) {
        out() += "\\kwiltnum{" + numeric_id(c.first) + "}{";
        w_.inlines(*child_cell(n, 0));
        out() += "}{";
        w_.inlines(*child_cell(n, 1));
        out() += '}';
        w_.line_has_text = false;
        return;
    }
    if (c.format.align == tree::ALIGN_ALPHA && !n.children.empty()) out() += "\\hspace*{1em}";
    bool breaks = std::any_of(n.children.begin(), n.children.end(),
                              [](const auto& x) { return x->kind == Kind::LineBreak; });
    // One cell at its minimum width makes the whole column as wide.
    std::string width;
    if (c.span == 1 && !breaks && !widened_[c.first]) {
        width = min_width(c.first);
        widened_[c.first] = !width.empty();
    }
    const char align = align_letter(c.format.align);
    std::string closing;
    if (c.format.flags & tree::CELL_UP) {
        out() += "\\raisebox{.5\\normalbaselineskip}{";
        closing += '}';
    }
    if (c.format.flags & tree::CELL_ZERO_WIDTH) {
        // Its text sticks out of a column it does not widen.
        out() += "\\makebox[0pt][";
        out() += align;
        out() += "]{";
        closing += '}';
    }
    if (breaks) {
        // Lines broken inside a cell: a one-column tabular of their own.
        out() += "\\begin{tabular}[t]{@{}";
        out() += align;
        out() += "@{}}";
        closing.insert(0, "\\end{tabular}");
    } else if (!width.empty()) {
        out() += "\\kwiltmin{" + width + "}{" + align + "}{";
        closing.insert(0, "}");
    }
    w_.line_has_text = false;
    w_.inlines(n);
    out() += closing;
    w_.line_has_text = false;
}

// The minimum width of a column as LaTeX reads it: its w(), or for the
// columns of equal width the widest of their cells, measured before the
// table; empty when it has none.
std::string TableWriter::min_width(std::size_t k) const {
    if (columns_[k].equal) return "\\kwiltwidth{" + id_ + "el}";
    return columns_[k].width > 0 ? dimension(columns_[k].width, "pt") : "";
}

// A cell that spans rows down has no multirow to go in: it is set in its
// first row, lowered to the middle or the bottom of the lines the rows
// below it take (t keeps it at the top), and the row grows only by what
// those rows cannot hold.
void TableWriter::spanning_content(const Placed& c) {
    if (c.below == 0 || c.format.content == tree::CELL_SPANNED_DOWN || is_rule(c.format.content)) {
        cell_content(c);
        return;
    }
    const char* where = (c.format.flags & tree::CELL_TOP)      ? "t"
                        : (c.format.flags & tree::CELL_BOTTOM) ? "b"
                                                                : "c";
    out() += "\\kwiltspandown{" + std::string(where) + "}{" +
             std::to_string(std::min(c.lines_below, MAX_SPAN_LINES)) + "}{";
    cell_content(c);
    out() += '}';
}

void TableWriter::cell(const Placed& c) {
    const std::size_t last = c.first + c.span - 1;
    std::int32_t left = edge_rules(c.first, c.format.rules_left);
    std::int32_t right = edge_rules(last + 1, c.format.rules_right);
    std::int32_t align = c.format.align == tree::ALIGN_ALPHA     ? tree::ALIGN_LEFT
                         : c.format.align == tree::ALIGN_NUMERIC ? tree::ALIGN_CENTER
                                                                 : c.format.align;
    // Rules, repeated characters and empty cells fill or show nothing:
    // their alignment does not matter.
    bool placed = (c.format.content == tree::CELL_TEXT && !c.node->children.empty()) ||
                  c.format.content == tree::CELL_BLOCK;
    bool own = c.span > 1 || (c.first == 0 && left != rules_[0]) || right != rules_[last + 1] ||
               (placed && align != columns_[c.first].align && !(columns_[c.first].expand && tabularx_));
    if (!own) {
        spanning_content(c);
        return;
    }
    std::string s;
    if (c.first == 0) s += std::string(static_cast<std::size_t>(left), '|');
    else if (lead_suppressed_[c.first]) s += "@{}";
    s += align_letter(align);
    s += between(last, right);
    out() += "\\multicolumn{" + std::to_string(c.span) + "}{" + s + "}{";
    spanning_content(c);
    out() += '}';
}

void TableWriter::row(const std::vector<Placed>& cells) {
    std::size_t start = out().size();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out() += " & ";
        cell(cells[i]);
    }
    // After \\ a [ or * would be read as its argument.
    std::size_t first = out().find_first_not_of(' ', start);
    if (first != std::string::npos && (out()[first] == '[' || out()[first] == '*')) out().insert(first, "{}");
    out() += " \\\\\n";
    w_.line_has_text = false;
}

// \cline for the cells that pass the test, neighbours joined into one.
template <typename Test>
void TableWriter::clines(const std::vector<Placed>& cells, Test test) {
    std::size_t from = 0, to = 0;  // columns from+1 to to, when to > 0
    for (const Placed& c : cells) {
        if (!test(c)) continue;
        if (to == c.first) {
            to = c.first + c.span;
            continue;
        }
        if (to > 0) out() += "\\cline{" + std::to_string(from + 1) + "-" + std::to_string(to) + "}";
        from = c.first;
        to = c.first + c.span;
    }
    if (to > 0) out() += "\\cline{" + std::to_string(from + 1) + "-" + std::to_string(to) + "}";
}

// A row of nothing but rules (and empty cells) is a line of its own.
void TableWriter::rule_row(const std::vector<Placed>& cells) {
    auto doubled = [](const Placed& c) {
        return c.format.content == tree::CELL_DOUBLE_RULE || c.format.content == tree::CELL_SHORT_DOUBLE;
    };
    bool full = !cells.empty() && cells.back().first + cells.back().span == n_ &&
                std::all_of(cells.begin(), cells.end(),
                            [](const Placed& c) { return c.format.content == tree::CELL_RULE; });
    if (full) {
        out() += "\\hline\n";
        return;
    }
    clines(cells, [](const Placed& c) { return is_rule(c.format.content); });
    if (std::any_of(cells.begin(), cells.end(), doubled)) {
        out() += "\\noalign{\\vskip\\doublerulesep}";
        clines(cells, doubled);
    }
    out() += '\n';
}

// allbox: a line under every row, broken where the next row's cell
// continues a vertical span.
void TableWriter::rule_between(std::size_t next_row) {
    const auto& next = rows_[next_row];
    auto open = [](const Placed& c) { return c.format.content != tree::CELL_SPANNED_DOWN; };
    if (std::all_of(next.begin(), next.end(), open)) out() += "\\hline";
    else clines(next, open);
    out() += '\n';
}

// What LaTeX measures before the table: the widest part before and after
// the point in each numeric column, and the widest cell of the columns of
// equal width.
void TableWriter::measure() {
    const std::string equal = id_ + "e";
    for (std::size_t k = 0; k < n_; ++k)
        if (columns_[k].equal && columns_[k].width > 0)
            out() += "\\kwiltnummeasure{" + equal + "}{\\hspace*{" + dimension(columns_[k].width, "pt") + "}}{}%\n";
    for (const auto& cells : rows_) {
        for (const Placed& c : cells) {
            if (is_split(*c.node)) {
                out() += "\\kwiltnummeasure{" + numeric_id(c.first) + "}{";
                w_.inlines(*child_cell(*c.node, 0));
                out() += "}{";
                w_.inlines(*child_cell(*c.node, 1));
                out() += "}%\n";
            } else if (c.span == 1 && columns_[c.first].equal && c.format.content == tree::CELL_TEXT &&
                       !c.node->children.empty()) {
                out() += "\\kwiltnummeasure{" + equal + "}{";
                w_.inlines(*c.node);
                out() += "}{}%\n";
            }
        }
    }
    w_.line_has_text = false;
}

// A double line across the table; the vertical rules of the rows above and
// below it are drawn through it (hhline), as tbl joins them.
std::string TableWriter::double_rule(std::size_t r) const {
    std::vector<std::int32_t> marks(n_ + 1, 0);
    auto mark = [&](std::size_t row) {
        for (const Placed& c : rows_[row]) {
            marks[c.first] = std::max(marks[c.first], edge_rules(c.first, c.format.rules_left));
            std::size_t right = c.first + c.span;
            marks[right] = std::max(marks[right], edge_rules(right, c.format.rules_right));
        }
    };
    for (std::size_t k = r; k-- > 0;)
        if (!rows_[k].empty()) {
            mark(k);
            break;
        }
    for (std::size_t k = r + 1; k < rows_.size(); ++k)
        if (!rows_[k].empty()) {
            mark(k);
            break;
        }
    if (std::all_of(marks.begin(), marks.end(), [](std::int32_t m) { return m == 0; }))
        return "\\hline\\hline\n";
    std::string s = "\\hhline{";
    for (std::size_t p = 0; p <= n_; ++p) {
        s.append(static_cast<std::size_t>(marks[p]), '|');
        if (p < n_) s += '=';
    }
    return s + "}\n";
}

void TableWriter::write() {
    n_ = static_cast<std::size_t>(std::clamp<std::int32_t>(table_.value, 1, static_cast<std::int32_t>(MAX_COLUMNS)));
    flags_ = table_.value2;
    place_rows();
    count_spans_down();
    decide_columns();
    std::size_t lines = 0;  // of the data rows
    bool head = false;
    for (const auto& r : table_.children) {
        if (r->kind == Kind::Row && r->value == tree::ROW_DATA) lines += row_lines(*r);
        if (r->kind == Kind::Row && (r->value2 & tree::ROW_HEAD) && r->value != tree::ROW_SPACE) head = true;
    }
    if (table_.children.empty()) return;
    const bool long_table = (flags_ & tree::TABLE_MULTIPAGE) || head || lines > LONG_TABLE_ROWS;
    if (long_table) tabularx_ = false;
    const bool center = flags_ & tree::TABLE_CENTER;
    const bool expand = (flags_ & tree::TABLE_EXPAND) || tabularx_;
    w_.newline();
    id_ = std::to_string(out().size());
    measure();
    std::string end;
    if (long_table) {
        out() += "\\begin{kwiltlongtable}{";
        out() += expand ? 'x' : center ? 'c' : 'l';
        out() += "}{" + preamble() + "}\n";
        end = "\\end{kwiltlongtable}\n";
    } else {
        out() += center ? "\\begin{center}\n" : "\\begin{flushleft}\n";
        if (tabularx_) {
            out() += "\\begin{tabularx}{\\linewidth}{" + preamble() + "}\n";
            end = "\\end{tabularx}\n";
        } else if (expand) {
            out() += "\\begin{tabular*}{\\linewidth}{" + preamble() + "}\n";
            end = "\\end{tabular*}\n";
        } else {
            out() += "\\begin{tabular}{" + preamble() + "}\n";
            end = "\\end{tabular}\n";
        }
        end += center ? "\\end{center}\n" : "\\end{flushleft}\n";
    }
    const char* frame = (flags_ & tree::TABLE_DOUBLEBOX) ? "\\hline\\hline\n"
                        : (flags_ & (tree::TABLE_BOX | tree::TABLE_ALLBOX)) ? "\\hline\n" : "";
    out() += frame;
    bool in_head = head;
    std::size_t last_data = 0;
    for (std::size_t r = 0; r < table_.children.size(); ++r)
        if (!rows_[r].empty()) last_data = r;
    for (std::size_t r = 0; r < table_.children.size(); ++r) {
        const Node& rn = *table_.children[r];
        if (rn.kind != Kind::Row) continue;
        if (in_head && !(rn.value2 & tree::ROW_HEAD) && rn.value != tree::ROW_SPACE) {
            out() += "\\endhead\n";
            in_head = false;
        }
        switch (rn.value) {
        case tree::ROW_RULE: out() += "\\hline\n"; continue;
        case tree::ROW_DOUBLE_RULE: out() += double_rule(r); continue;
        case tree::ROW_SPACE: {
            // After a row, as its \\'s space, which the vertical rules cross.
            std::string space = dimension(std::clamp(rn.value2, 0, 1000) / 10.0, "\\normalbaselineskip");
            if (out().ends_with(" \\\\\n")) {
                out().pop_back();
                out() += "[" + space + "]\n";
            } else {
                out() += "\\noalign{\\vspace{" + space + "}}\n";
            }
            continue;
        }
        default: break;
        }
        const auto& cells = rows_[r];
        if (cells.empty()) continue;
        if (is_rule_row(cells)) {
            rule_row(cells);
            continue;
        }
        row(cells);
        if ((flags_ & tree::TABLE_ALLBOX) && r < last_data) {
            std::size_t next = r + 1;
            while (next < rows_.size() && rows_[next].empty() && table_.children[next]->value == tree::ROW_SPACE) ++next;
            if (next < rows_.size() && !rows_[next].empty()) rule_between(next);
        }
    }
    if (in_head) out() += "\\endhead\n";
    out() += frame;
    out() += end;
    w_.line_has_text = false;
}

}  // namespace

void write_table(Writer& w, const tree::Node& table) { TableWriter(w, table).write(); }

}  // namespace kwilt::groff::latex
