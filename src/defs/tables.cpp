// tbl tables.
#include "defs/defs.h"

namespace kwilt {

// Copies the current word to the output unchanged.
void table_begin(Call& c) { emit(c.out, c.word); }
void table_end_outside(Call& c) { emit(c.out, c.word); }
// Leaves dest as it is and sets count to zero.
void translate_table(TranslatorState&, const char*, std::string&, int& count) { count = 0; }

}  // namespace kwilt
