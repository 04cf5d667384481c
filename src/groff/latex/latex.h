// The LaTeX writer of the -g reading: walks the document tree and writes a
// LaTeX2e document that loads the companion styles. All escaping of text for
// LaTeX happens here, in one function; nothing of the input reaches the
// output as a command.
#pragma once

#include <string>
#include <string_view>

#include "groff/tree/node.h"

namespace kwilt::groff::latex {

struct WriterOptions {
    bool japanese = false;  // a Japanese class (see the README for the engine)
};

// The whole document, preamble to \end{document}, appended to out.
void write_document(const tree::Document& doc, const WriterOptions& options, std::string& out);

// Where escaped text goes: lines kept as they are (an alltt block, where
// blanks and line ends count), and whether the engine reads any Unicode
// (upLaTeX, LuaLaTeX) rather than what pdfLaTeX's fonts hold.
struct EscapeMode {
    bool kept_lines = false;
    // Kept lines in typewriter type, where every blank is a cell of the
    // grid: en spaces (a tab's) are set as blanks.
    bool grid = false;
    bool unicode_engine = false;
    bool url = false;  // a URL shown as text: lines may break after its slashes
    // Long runs may break after their hyphens: manual pages forbid the
    // usual break there.
    bool hyphen_breaks = false;
    // Where set, the count of bytes since the last space is carried from one
    // call to the next: a name set in several fonts is one run.
    std::size_t* run = nullptr;
};

// Text as LaTeX: every character LaTeX treats specially is escaped, no two
// characters form a ligature troff would not make (--, <<, ?`), and
// characters outside what the fonts hold become commands.
void escape_text(std::string_view utf8, std::string& out, EscapeMode mode = {});

// A link's target as \href takes it: characters outside those a URI may
// hold are percent-encoded, and # and % are escaped as \href reads them.
void escape_url(std::string_view url, std::string& out);

}  // namespace kwilt::groff::latex
