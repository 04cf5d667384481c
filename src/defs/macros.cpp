// .de macros and eqn defines.
#include "defs/defs.h"

namespace kwilt {

void define_statement(Call& c) { emit(c.out, c.word); }
bool expand_define(Call&, const std::string&) { return false; }
void define_macro(Call& c) { emit(c.out, c.word); }
bool call_macro_by_word(Call&) { return false; }
bool call_macro_by_word_and_token(Call&) { return false; }

}  // namespace kwilt
