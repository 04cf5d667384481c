// tbl tables: the body between .TS and .TE becomes a tabular environment
// in one forward pass (an options line, one format line, rows of cells), or
// LaTeX comment lines when no usable format line follows .TS. Cells and
// commented lines are translated as fragments, so they may hold requests.
#include "classic/defs/defs.h"

namespace kwilt::classic {

namespace {

// A raw cell is cut at this many bytes; the byte after the cut is stepped
// over as if it were the separator.
constexpr int CELL_LIMIT = 250;

constexpr const char* ROW_END = "\\\\\n";
constexpr const char* TABLE_CLOSE = "\\end{tabular}\n\\par\n";

// The state of one table; nothing survives from one table to the next.
struct Table {
    Table(TranslatorState& state, const char* input, Output& output)
        : st(state), in(input), out(output) {}

    TranslatorState& st;
    const char* in;
    Output out;
    unsigned char tab_char = '\t';
    int column_count = 0;
    std::string column_spec;
    bool row_written = false;
};

// Copies bytes up to the NUL, the separator or CELL_LIMIT bytes; the
// stopping byte is neither copied nor counted.
int read_table_cell(const char* in, std::string& dest, unsigned char separator) {
    dest.clear();
    int n = 0;
    while (n < CELL_LIMIT) {
        unsigned char b = static_cast<unsigned char>(in[n]);
        if (b == 0 || b == separator) break;
        dest.push_back(static_cast<char>(b));
        ++n;
    }
    return n;
}

// The whole line at in, without its newline. The options and format lines
// are judged by their real last byte, however long they are.
std::string whole_line(const char* in) {
    const char* end = in;
    while (*end && *end != '\n') ++end;
    return std::string(in, end);
}

bool word_at_is(const char* in, const char* wanted) {
    std::string word;
    get_word(in, word);
    return word == wanted;
}

// A first line ending in ";" holds the options; only "tab" is used, and
// the separator is its fifth byte, as in tab(:).
void read_options(Table& t) {
    std::string line = whole_line(t.in);
    if (line.empty() || line.back() != ';') return;
    // "tab;" has no fifth byte: the separator stays the tab.
    if (line.compare(0, 3, "tab") == 0 && line.size() >= 5)
        t.tab_char = static_cast<unsigned char>(line[4]);
    t.in = skip_line(t.in);
}

// A line ending in "." is the format: every byte before the dot that is not
// white space is a column of its own. The input stays on its newline.
void read_format(Table& t) {
    if (!*t.in) return;
    std::string line = whole_line(t.in);
    if (line.empty() || line.back() != '.') return;
    t.in += line.size();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(line[i]);
        if (is_white(b)) continue;
        ++t.column_count;
        t.column_spec.push_back(b == 'l' || b == 'r' ? static_cast<char>(b) : 'c');
    }
}

// Reads one cell up to the separator, steps over both and writes the
// cell's translation.
void emit_cell(Table& t, unsigned char separator) {
    std::string raw;
    int n = read_table_cell(t.in, raw, separator);
    t.in = advance(t.in, n + 1);
    translate(t.st, raw.c_str(), t.out, FRAGMENT);
}

// .TE where a cell of a non-last column was expected: the table ends. The
// row end of the last row is taken back, so the table closes on a newline.
void end_at_table_end(Table& t, int column) {
    t.in = advance(t.in, 4);
    std::size_t row_end = std::char_traits<char>::length(ROW_END);
    if (column == 0 && t.row_written) t.out.cut(t.out.size() - row_end);
    t.out.append("\n");
    t.out.append(TABLE_CLOSE);
}

// The input ended inside the table body.
void end_unfinished(Table& t) {
    report(t.st, Message::TABLE_UNFINISHED);
    t.out.append(TABLE_CLOSE);
}

// One row of cells; returns whether the table is finished.
bool translate_row(Table& t) {
    int column = 0;
    std::string word;
    while (column < t.column_count - 1) {
        get_word(t.in, word);
        // Blank lines and rules between rows go one byte at a time; when
        // they end the input, no empty row follows them.
        if (column == 0 && (same_word(word, "\n") || same_word(word, "_"))) {
            t.in = advance(t.in, 1);
            if (!*t.in) {
                end_unfinished(t);
                return true;
            }
            continue;
        }
        if (same_word(word, ".TE")) {
            end_at_table_end(t, column);
            return true;
        }
        emit_cell(t, t.tab_char);
        t.out.append(" & ");
        ++column;
    }
    if (word_at_is(t.in, ".TE")) {
        report(t.st, Message::TABLE_UNEXPECTED_END);
        t.in = advance(t.in, 4);
        t.out.append(TABLE_CLOSE);
        return true;
    }
    emit_cell(t, '\n');
    t.out.append(ROW_END);
    t.row_written = true;
    if (!*t.in) {
        end_unfinished(t);
        return true;
    }
    return false;
}

// Without a format line each line up to .TE is translated and kept behind
// "%". A line longer than a line argument goes on as a comment line of its
// own rather than losing the byte at the cut.
void translate_commented(Table& t) {
    report(t.st, Message::TABLE_NO_FORMAT);
    std::string text;
    bool continuation = false;
    while (*t.in) {
        if (!continuation && word_at_is(t.in, ".TE")) {
            t.in = advance(t.in, 4);
            return;
        }
        int n = get_line_arg(t.st, t.in, text, Read::TRANSLATED);
        t.out.append("%");
        t.out.append(text);
        t.out.append("\n");
        t.in += n;
        continuation = *t.in && *t.in != '\n';
        if (*t.in == '\n') ++t.in;
    }
}

void translate_body(Table& t) {
    read_options(t);
    read_format(t);
    if (t.column_count == 0) {
        translate_commented(t);
        return;
    }
    t.out.appendf("\\par\n\\begin{tabular}{%s}\n", t.column_spec.c_str());
    if (!*t.in) {
        end_unfinished(t);
        return;
    }
    while (!translate_row(t)) {
    }
}

}  // namespace

void table_begin(Call& c) {
    report(c.st, Message::TABLE_WARNING);
    c.in = skip_line(c.in);
    int count = 0;
    translate_table(c.st, c.in, c.out, count);
    c.in = advance(c.in, count);
}

void table_end_outside(Call& c) { report(c.st, Message::TABLE_END_OUTSIDE); }

void translate_table(TranslatorState& st, const char* in, Output& out, int& count) {
    Table t(st, in, out);
    translate_body(t);
    count = static_cast<int>(t.in - in);
}

}  // namespace kwilt::classic
