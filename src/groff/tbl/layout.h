// What the tbl files share: a table's options and format as read from the
// region's first lines, before any data. Internal to tbl/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "groff/roff/roff.h"
#include "groff/tree/node.h"

namespace kwilt::groff::tbl {

// Tables wider than this are kept as text: no page shows them, and every
// row is padded to the width.
constexpr std::size_t MAX_COLUMNS = 256;

struct Options {
    std::int32_t flags = 0;      // tree::TableFlags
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
    std::int32_t flags = 0;      // tree::CellFlags
    std::int32_t gap = -1;       // column separation in ens after the column
};

// A format line: its entries, and the vertical rules (0-2) at each position
// between them, rules[k] before entry k, rules[entries.size()] after the last.
struct FormatRow {
    std::vector<Entry> entries;
    std::vector<std::int32_t> rules;
};

// Where reading the first lines of a region ended, and what went wrong.
struct LayoutResult {
    std::size_t next_line = 0;          // index of the first line after the part read
    std::optional<HeldMessage> error;   // none when the part was read
    std::size_t error_line = 0;         // index of the line the error is on
};

// Reads the options line(s) at lines[from] if there are any (they end with
// a semicolon); unknown options are reported through reader, at base line.
LayoutResult read_options(const std::vector<std::string>& lines, std::size_t from, Options& options,
                          roff::Reader& reader, Position at);
// Reads format lines from lines[from] up to the one with the closing
// period, into rows (appended). Widths are interpolated and evaluated
// through reader, lines[0] being at position at.
LayoutResult read_format(const std::vector<std::string>& lines, std::size_t from,
                         std::vector<FormatRow>& rows, roff::Reader& reader, Position at);

}  // namespace kwilt::groff::tbl
