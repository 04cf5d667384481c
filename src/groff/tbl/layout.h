// The reading of a table's options and format from the region's first
// lines, before any data. Internal to tbl/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "groff/roff/roff.h"
#include "groff/tbl/tbl.h"

namespace kwilt::groff::tbl {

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
