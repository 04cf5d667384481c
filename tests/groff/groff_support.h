// Helpers for the -g tests: run one layer on a text and print what it made,
// so that each test is a table of { input, expected dump }.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "groff/format/format.h"
#include "groff/roff/roff.h"
#include "groff/tree/node.h"

namespace kwilt::groff {

// A message in a test's failure, by its text.
inline void PrintTo(Message id, std::ostream* out) { *out << '"' << message_row(id).text << '"'; }

}  // namespace kwilt::groff

namespace kwilt::groff::test {

struct Output {
    std::string text;                   // the dump or the LaTeX
    std::vector<std::string> messages;  // "kwilt: FILE:LINE: ..." without the newline
    std::vector<Message> ids;           // the same messages by name
};

// The roff layer's lines, as roff::dump_line prints them.
Output roff_lines(const std::string& input);
// The same with the reader's limits set, the document in folder dir.
Output roff_lines(const std::string& input, const roff::Options& options, const std::string& dir = ".");
// The lines with their text as tokens, one line a line: text lines as
// roff::dump_tokens prints them, other lines as roff_lines does.
Output roff_tokens(const std::string& input);
// The tree dump of a document read with a package (file name "in").
Output tree_of(const std::string& input, format::Package package = format::Package::Man);
// The geometry of each picture of a paper, one dump after another
// (tree::dump_picture), read with the reader's options, the document in
// folder dir.
Output picture_dumps(const std::string& input, const roff::Options& options = {},
                     const std::string& dir = ".");
// The whole LaTeX document, the page head included.
// With japanese, as -g -j writes it (for upLaTeX).
Output whole_latex(const std::string& input, format::Package package = format::Package::Man,
                   bool japanese = false);
// The LaTeX between \begin{document} and \end{document}, exclusive.
Output latex_body(const std::string& input, format::Package package = format::Package::Man);
// The same cut out of a whole LaTeX document; a manual page's \manpage
// line (its heads and feet) is left out too.
std::string body_of(const std::string& latex);

// A case of the roff layer's tests: an input, the tokens it gives (as
// roff_tokens prints them) and its messages. Cases of its lines are golden
// cases (tests/groff/regress/roff).
struct LineCase {
    const char* input;
    const char* expected;
    std::vector<std::string> messages;
};
void expect_tokens(const std::vector<LineCase>& cases);

}  // namespace kwilt::groff::test
