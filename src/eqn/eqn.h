// Equation translation: eqn text into TeX math.
#pragma once

#include "engine/engine.h"

namespace kwilt {

// Translates one token while math_mode is set.
void math_step(Call& c);

}  // namespace kwilt
