// tbl for the -g reading: a .TS/.TE region read as tbl reads it (options,
// format, data) into a Table node of the document tree.
#pragma once

#include "groff/roff/roff.h"

namespace kwilt::groff::format {
class Formatter;
}

namespace kwilt::groff::tbl {

// Adds the table the region holds to the formatter's current container
// (cell text becomes inlines through the formatter); a region that cannot be
// read is reported and kept as text.
void build_table(format::Formatter& formatter, const roff::Line& block);

}  // namespace kwilt::groff::tbl
