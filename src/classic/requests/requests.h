// Request translation: the request table, in the order the rows are tried
// for a dot word standing at the start of a line, and the handlers it
// names (fonts, lists, spacing, headers). The rows that carry no handler
// write a fixed LaTeX text and take their argument as the row says.
#pragma once

#include <string>
#include <string_view>

#include "classic/engine/engine.h"

namespace kwilt::classic {

// c.word is a request name standing at the start of a line: the first row
// of the request table that takes it translates it; a word no row takes is
// reported and kept as a LaTeX comment.
void dispatch_request(Call& c);

// Applies the line-start apostrophe rule when c.word is a single
// apostrophe; returns whether it did.
bool line_start_apostrophe(Call& c);

// How a row of the request table takes the word.
enum class Match : unsigned char {
    NAME,             // the word is the row's name
    MACRO,            // the word names a .de macro
    MACRO_AND_TOKEN,  // the word and the token after it name a .de macro
};

// Whether a row takes its name outside manual pages (-m).
enum class Mode : unsigned char { ANY, MAN_ONLY };

// What a fixed-text row takes after its name.
enum class ArgKind : unsigned char {
    OWN,      // the row has a handler, which reads what it needs
    NONE,     // nothing: the rest of the line is dropped
    LINE,     // the rest of the line, or the quoted text that opens it
    BLOCK,    // the following lines, up to one that starts with a dot and a capital
    COUNTED,  // as many following lines as the argument says (1 when there is none)
};

struct Request {
    std::string_view name;
    void (*handle)(Call&);  // null in a fixed-text row
    Mode mode;
    ArgKind args;
    ListEffect lists;  // CLOSE: a fixed-text row ends the open lists first
    const char* text;  // the LaTeX a fixed-text row writes
    Match match;
};

// A fixed-text row: its text, then its argument in braces.
void fixed_text(Call& c, const Request& row);

// Collect the lines that follow the request line (request_rest is on it)
// into dest, each translated, joined by " \\\\\n"; they return the position
// the caller's input moves to. take_block stops at a line that begins with
// a dot and a capital, take_lines after count lines.
// The common walk: lines joined by separator while keep_going accepts each
// line start, at most max_lines of them.
const char* collect_lines(TranslatorState& st, const char* request_rest, int max_lines,
                          const char* separator, bool (*keep_going)(const char* line),
                          std::string& dest);
const char* take_block(TranslatorState& st, const char* request_rest, std::string& dest);
const char* take_lines(TranslatorState& st, const char* request_rest, int count,
                       std::string& dest);

// Control lines nothing else takes: the lone dot (a troff comment or an
// unknown one-letter line) and the last resort for unknown requests.
void lone_dot(Call& c);
void untranslated_request(Call& c);

// Font requests.
void bold_request(Call& c);
void italic_request(Call& c);
void roman_request(Call& c);
void alternating_fonts(Call& c);
void box_request(Call& c);

// Lists, displays and indentation.
void abstract_request(Call& c);
void indented_paragraph(Call& c);
void tagged_paragraph(Call& c);
void quoted_paragraph(Call& c);
void keep_end(Call& c);
void floating_keep(Call& c);
void indent_more(Call& c);
void indent_less(Call& c);
void reference_request(Call& c);

// Spacing.
void source_file(Call& c);
void space_request(Call& c);
void indent_request(Call& c);
void line_spacing_request(Call& c);
void temporary_indent_request(Call& c);
void vertical_spacing_request(Call& c);

// Page headers and titles.
void title_request(Call& c);
void string_definition(Call& c);

}  // namespace kwilt::classic
