// Helpers for the -g tests: run one layer on a text and print what it made,
// so that each test is a table of { input, expected dump }.
#pragma once

#include <string>
#include <vector>

#include "groff/format/format.h"
#include "groff/roff/roff.h"
#include "groff/tree/node.h"

namespace kwilt::groff::test {

struct Output {
    std::string text;                   // the dump or the LaTeX
    std::vector<std::string> messages;  // "kwilt: FILE:LINE: ..." without the newline
};

// The roff layer's lines, one a line: "Text \"...\"", "Call NAME \"arg\" ...",
// "Block TS 3" (the number of body lines).
Output roff_lines(const std::string& input);
// The tree dump of a document read with a package (file name "in").
Output tree_of(const std::string& input, format::Package package = format::Package::Man);
// The LaTeX between \begin{document} and \end{document}, exclusive.
Output latex_body(const std::string& input, format::Package package = format::Package::Man);

}  // namespace kwilt::groff::test
