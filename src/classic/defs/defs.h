// Definitions and tables: .de macros, eqn defines and tbl tables.
#pragma once

#include <string>

#include "classic/engine/engine.h"

namespace kwilt::classic {

// Definition names: the name at `in` (up to a blank, at most 250 bytes) is
// copied into name; illegal is set when it cannot be a TeX control word.
int read_definition_name(const char* in, std::string& name, bool& illegal);
int find_tex_primitive(const std::string& name);
int find_define(const TranslatorState& st, const std::string& name);
int find_macro(const TranslatorState& st, const std::string& name);

// eqn `define`: the statement (c.word is "define"), and the expansion of a
// stored define tried for every equation word. `rest` is the rest of the
// word's blank-delimited token, read ahead and not consumed. Returns whether
// the word was a define and has been written.
void define_statement(Call& c);
int read_define_body(TranslatorState& st, const char* in, std::string& dest);
bool expand_define(Call& c, const std::string& rest);

// .de and the calls of stored macros. The call functions return whether
// the request word named a macro (and the call has been written).
void define_macro(Call& c);
// Appends the translation of every body line to dest; returns where the
// input continues (on the second byte of the ".." line, or at the NUL).
const char* collect_macro_body(TranslatorState& st, const char* in, std::string& dest);
bool call_macro_by_word(Call& c);
bool call_macro_by_word_and_token(Call& c);

// .TS (c.in just after the request name) and a .TE met outside a table.
void table_begin(Call& c);
void table_end_outside(Call& c);
// Translates a table body starting at the line after .TS; count receives
// the number of input bytes consumed.
void translate_table(TranslatorState& st, const char* in, Output& out, int& count);

}  // namespace kwilt::classic
