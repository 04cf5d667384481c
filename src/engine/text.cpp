// Text-mode characters and backslash escapes.
#include "engine/engine.h"

namespace kwilt {

void text_token(Call& c) { emit(c.out, c.word); }

}  // namespace kwilt
