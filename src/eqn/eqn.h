// Equation translation: eqn text into TeX math, in the same single pass as
// the text. While math_mode is set every token goes to math_step.
#pragma once

#include "engine/engine.h"

namespace kwilt {

// Translates one token while math_mode is set.
void math_step(Call& c);

// The .EQ request (c.in just after the name).
void eqn_begin(Call& c);

}  // namespace kwilt
