// tbl for the -g reading: a .TS/.TE region read as tbl reads it (options,
// format, data) into plain data. tbl knows the roff layer (it evaluates
// widths and tells problems through the reader) and nothing of the tree or
// of the macro packages: the package layer makes the table's nodes from
// what it reads here, and runs the text blocks' lines itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "groff/roff/roff.h"

namespace kwilt::groff::tbl {

// Tables wider than this are kept as text: no page shows them, and every
// row is padded to the width.
constexpr std::size_t MAX_COLUMNS = 256;

// The options line's words that shape the table, and .TS H.
enum TableFlag : std::int32_t {
    TABLE_CENTER = 1,
    TABLE_EXPAND = 2,
    TABLE_BOX = 4,        // box, frame
    TABLE_ALLBOX = 8,
    TABLE_DOUBLEBOX = 16, // doublebox, doubleframe
    TABLE_MULTIPAGE = 32, // .TS H: a head repeated on each page
};

// The modifiers of a key letter that are flags.
enum EntryFlag : std::int32_t {
    ENTRY_EQUAL = 1,       // e
    ENTRY_EXPAND = 2,      // x
    ENTRY_ZERO_WIDTH = 4,  // z
    ENTRY_UP = 8,          // u
    ENTRY_TOP = 16,        // t
    ENTRY_BOTTOM = 32,     // d
};

struct Options {
    std::int32_t flags = 0;      // TableFlag
    std::string tab = "\t";      // what separates the items of a data line
    std::string delim;           // eqn delimiters, two characters, or empty
    std::string decimal_point = ".";
    bool nospaces = false;       // items lose their leading and trailing blanks
};

enum class Key : std::uint8_t { Left, Right, Center, Numeric, Alpha, Span, Down, Rule, DoubleRule };

// One key letter of a format line with its modifiers.
struct Entry {
    Key key = Key::Left;
    std::string font;            // b, i, f: the font's name
    std::string size;            // p: "8", "+2", "-1"
    std::string spacing;         // v: a text block's line spacing, "14", "+2"
    std::string macro;           // m: called at the start of a text block
    std::int64_t width = -1;     // w(): basic units
    std::int32_t flags = 0;      // EntryFlag
    std::int32_t gap = -1;       // column separation in ens after the column
};

// A format line: its entries, and the vertical rules (0-2) at each position
// between them, rules[k] before entry k, rules[entries.size()] after the last.
struct FormatRow {
    std::vector<Entry> entries;
    std::vector<std::int32_t> rules;
};

// What a region holds before its data, and where its parts are. Lines are
// indices into the region's body.
struct Table {
    Options options;
    // formats[0] is the first format, then one for each .T&; format_ends[k]
    // is the line after formats[k] (format_ends[0]: the first line of data).
    std::vector<std::vector<FormatRow>> formats;
    std::vector<std::size_t> format_ends;
    std::size_t columns = 0;     // the widest format line's entries
};

enum class Align : std::uint8_t { Left, Right, Center, Numeric, Alpha };
enum class Content : std::uint8_t {
    Text, Rule, DoubleRule, ShortRule, ShortDoubleRule, Repeat, SpannedDown, Block
};

// One cell of a row: its place in the format and the item it takes.
struct Cell {
    Entry entry;                 // its format line's entry (a span with nothing to span: l)
    std::size_t span = 1;        // columns it takes, from its own rightwards
    std::int32_t rules_left = 0, rules_right = 0;
    std::int32_t gap = -1;       // the gap after its last column
    Align align = Align::Left;
    Content content = Content::Text;
    // Text: the item as written, escapes and all (Repeat: what follows \R);
    // empty when the cell takes no item.
    std::string text;
    // Numeric: where the item aligns, npos when it is centred instead.
    std::size_t split = std::string::npos;
    // Block: the lines between T{ and T}, the first at body index first_line.
    std::vector<std::string> lines;
    std::size_t first_line = 0;
};

enum class RowKind : std::uint8_t { Data, Rule, DoubleRule };

struct Row {
    RowKind kind = RowKind::Data;
    bool head = false;           // repeated on each page (.TS H before .TH)
    bool excess = false;         // its line had items beyond its cells
    std::vector<Cell> cells;     // as many as the table has columns (Data)
};

// One line (or lines, with continuations and text blocks) of the data part.
struct Step {
    enum Kind { Data, Rule, DoubleRule, Format, HeadEnd, Request } kind = Data;
    std::size_t line = 0;        // body index of its first line
    // Data: rows of the format lines of rules alone that came due, then the
    // line's own; Rule, DoubleRule: the rule's row. Request: the line is the
    // request, left for the caller to run.
    std::vector<Row> rows;
    std::string request;         // Request: its name
};

// Reads the options and formats and goes through the data once, telling its
// problems through reader; false (after the message) when the region cannot
// be read as a table and should be kept as text.
bool read_table(const roff::Line& region, roff::Reader& reader, Table& table);

// Hands visit the data part a step at a time, in order, so that a long
// table is never held whole; a false from visit stops.
void read_rows(const roff::Line& region, roff::Reader& reader, const Table& table,
               const std::function<bool(const Step&)>& visit);

// Where the body line at index is in the document.
Position line_position(const roff::Line& region, std::size_t index);

}  // namespace kwilt::groff::tbl
