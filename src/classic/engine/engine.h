// The translation engine: translate(), the per-call state it hands to the
// request, text and equation handlers, and what those share (the list
// environments, replaced bodies, diagnostics). The state, the byte classes,
// the readers and the output type have headers of their own, included here.
#pragma once

#include <string>

#include "classic/engine/bytes.h"
#include "classic/engine/messages.h"
#include "classic/engine/output.h"
#include "classic/engine/readers.h"
#include "classic/engine/state.h"

namespace kwilt::classic {

// What a call of translate is given.
struct Scope {
    bool requests;  // dot words at the start of a line are requests
    bool fragment;  // part of a document: open lists stay open at its end
};
constexpr Scope DOCUMENT{true, false};
// A line or a table cell, which may hold requests.
constexpr Scope FRAGMENT{true, true};
// An argument: a dot word in it is text.
constexpr Scope ARGUMENT{false, true};

// The state of one call of translate, fresh in every call. Request, text and
// equation handlers take it, append at out and move in forward.
struct Call {
    Call(TranslatorState& state, const char* input, std::string& output, Scope call_scope)
        : st(state), in(input), out(output), scope(call_scope) {}
    Call(TranslatorState& state, const char* input, Output& outer, Scope call_scope)
        : st(state), in(input), out(outer), scope(call_scope) {}

    TranslatorState& st;
    const char* in;  // current input position, never past the NUL
    Output out;
    Scope scope;
    bool at_start = true;  // nothing but white space read yet
    bool only_blanks = true;
    unsigned char prev_char = 0;
    unsigned char cur_char = 0;
    std::string word;
    std::string arg_buffer;
    std::string format_buffer;
    std::string spare_buffer;
    int current_font = 1;
    int previous_font = 1;
    int rs_depth = 0;
    bool floating_keep = false;
    int reference_count = 0;
    std::string eqno_text;
    bool over_after_script = false;
};

// Converts a NUL-terminated troff text into LaTeX, appended to out. The
// output written by this call starts at out.size() on entry; backward
// rewrites never reach before it.
void translate(TranslatorState& st, const char* in, std::string& out, Scope scope);
// The same, appended to the text of an enclosing call's output.
void translate(TranslatorState& st, const char* in, Output& out, Scope scope);

// The text rules for one token in text mode: LaTeX specials, backslash
// escapes, everything else copied.
void text_token(Call& c);

// Ends the open list environments, in the fixed order itemize, quotation,
// TPlist, each end followed by `after`.
void close_lists(TranslatorState& st, Output& out, std::string_view after = "");
// Records a list as open.
void mark_list_open(TranslatorState& st, ListEffect effect);
// What a request does to the lists: inside a .de body it is recorded on
// the macro being defined, whose calls do it; elsewhere it is done now.
void take_list_effect(Call& c, ListEffect effect);

// Rewrites the TeX commands in a document's finished LaTeX that would make
// TeX run a program or write a file (or could spell one), so that TeX
// prints them as text; each is reported.
void defuse_tex_commands(TranslatorState& st, std::string& latex);

// Writes the body of a replaced macro or define at one of its uses, charged
// to the document's EXPANSION_LIMIT; past it the run ends.
void emit_replaced_body(TranslatorState& st, Output& out, const std::string& body);

}  // namespace kwilt::classic
