// The readers every handler uses to take words, tokens, arguments and
// lines from the input. Each collects at most its limit (WORD_LIMIT or
// LINE_LIMIT bytes), never splits a two-byte character, never consumes the
// terminating NUL, and returns the bytes it consumed.
#pragma once

#include <string>

#include "classic/engine/state.h"

namespace kwilt::classic {

// What an argument reader hands back: the input bytes as they stand, or
// their translation by a nested call of translate.
enum class Read : unsigned char { RAW, TRANSLATED };

int skip_blanks(const char* in);
const char* skip_line(const char* in);
int get_word(const char* in, std::string& dest);
int get_token(const char* in, std::string& dest);
// The rest of the line, without its newline, at most LINE_LIMIT bytes.
int get_line_arg(TranslatorState& st, const char* in, std::string& dest, Read mode);
// Appends the translation of the whole line at `in` (up to, not including,
// its newline) to dest: a line longer than a line argument is cut there and
// the rest translated as further pieces, so none of it is lost. Returns the
// bytes consumed.
int append_translated_line(TranslatorState& st, const char* in, std::string& dest);
// One argument: a quoted or braced text, or a word; translated without
// requests.
int get_arg(TranslatorState& st, const char* in, std::string& dest, Read mode);
// A line argument, or the quoted text that opens the line.
int get_quoted_line_arg(TranslatorState& st, const char* in, std::string& dest, Read mode);

}  // namespace kwilt::classic
