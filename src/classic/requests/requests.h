// Request translation: the dispatcher that takes a dot word standing at the
// start of a line, the request table, and the handlers of the font, list,
// spacing and header requests. Each handler returns whether it took the
// request; the dispatcher tries them in a fixed order.
#pragma once

#include <string>
#include <string_view>

#include "engine/engine.h"

namespace kwilt {

// c.word is a request name standing at the start of a line.
void dispatch_request(Call& c);

// Applies the line-start apostrophe rule when c.word is a single
// apostrophe; returns whether it did.
bool line_start_apostrophe(Call& c);

// The request table.
struct RequestEntry {
    std::string_view troff_name;
    const char* tex_text;
    int arg_kind;
    int closes_lists;
};
int find_request(const std::string& name, std::string& tex_text, int& arg_kind,
                 int& closes_lists);
bool table_request(Call& c);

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

// Font requests.
bool single_font_request(Call& c);
bool alternating_font_request(Call& c);
bool box_request(Call& c);
void alternate_fonts(TranslatorState& st, const char* in, Output& out,
                     const std::string& name);

// Lists, displays and indentation.
bool abstract_request(Call& c);
bool indented_paragraph(Call& c);
bool keep_request(Call& c);
bool quoted_paragraph(Call& c);
bool relative_indent(Call& c);
bool reference_request(Call& c);
bool tagged_paragraph(Call& c);
const char* take_reference(TranslatorState& st, const char* request_rest, std::string& dest);

// Spacing.
void parse_amount(const std::string& text, int& sign, float& number, int& unit_letter,
                  TranslatorState& st);
void set_dimension(TranslatorState& st, const std::string& arg, DimensionSetting& setting);
bool spacing_request(Call& c);

// Page headers and titles.
bool title_request(Call& c);
bool string_definition(Call& c);

}  // namespace kwilt
