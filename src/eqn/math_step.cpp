// The math-mode step.
#include "eqn/eqn.h"

namespace kwilt {

void math_step(Call& c) { emit(c.out, c.word); }
void eqn_begin(Call& c) { emit(c.out, c.word); }

}  // namespace kwilt
