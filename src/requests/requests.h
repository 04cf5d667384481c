// Request translation: the dispatcher that takes a dot word at the start of
// a line, and the line-start apostrophe rule.
#pragma once

#include "engine/engine.h"

namespace kwilt {

// c.word is a request name standing at the start of a line.
void dispatch_request(Call& c);

// Applies the line-start apostrophe rule when c.word is a single
// apostrophe; returns whether it did.
bool line_start_apostrophe(Call& c);

}  // namespace kwilt
