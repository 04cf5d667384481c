// Equation translation: eqn text into TeX math, in the same single pass as
// the text. While math_mode is set every token goes to math_step, which
// tries the defines, then its own words and tables, then the constructs.
#pragma once

#include <string>
#include <string_view>

#include "classic/engine/engine.h"

namespace kwilt::classic {

// Translates one token while math_mode is set (c.in is past the token).
void math_step(Call& c);

// The .EQ request (c.in just after the name).
void eqn_begin(Call& c);

// The word tables, searched in their fixed order.
bool is_math_word(std::string_view word);
bool is_cap_greek(std::string_view word);
// The TeX command of a capital Greek word: "DELTA" gives "\Delta".
void cap_greek_command(std::string_view word, std::string& dest);
// Index of an accent word (0 to 6), or -1.
int find_accent(std::string_view word);
// Index of a pair word, or -1; when found dest receives its replacement.
int find_eqn_pair(std::string_view word, std::string& dest);

// Quoted text: in is just after the opening quote. dest receives the text
// with braces escaped; returns the input bytes copied (without the close).
int read_eqn_quote(const char* in, std::string& dest);

// Accents applied to the operand at the end of this call's output.
void put_accent(Call& c, std::string_view accent);
void put_double_accent(Call& c, std::string_view first, std::string_view second);
// Copies the brace group that text begins with, braces included; stops at
// the end of text when the group is not closed.
void copy_group(std::string_view text, std::string& dest);

// Handlers of the constructs that take operands or arguments; each is
// entered with c.word holding the construct word, already consumed.
void eqn_font(Call& c);          // bold, roman, italic
void eqn_skip_line(Call& c);     // gsize, gfont
void eqn_size(Call& c);          // size
void eqn_left_right(Call& c);    // left, right
void eqn_over(Call& c);          // over
void eqn_script(Call& c);        // sup, to, sub, from
void eqn_motion(Call& c);        // up, down, fwd, back
void eqn_accent(Call& c);        // a word of the accent table

// The denominator of over: dest receives its translation; returns the new
// input position.
const char* read_denominator(TranslatorState& st, const char* in, std::string& dest);
// A script argument: dest receives its translation; returns the input
// bytes it accounts for.
int read_script_arg(TranslatorState& st, const char* in, std::string& dest);

// Value of the leading digits of word, 0 when there are none; held to the
// 16-bit range.
int motion_amount(std::string_view word);

}  // namespace kwilt::classic
