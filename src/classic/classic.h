// The classic translation as the driver runs it: every document loaded
// whole (32 KB at most), translated in one forward pass and written inside
// one LaTeX 2.09 frame on standard output.
#pragma once

#include "driver/options.h"

namespace kwilt::classic {

// Writes the usage text when options.help is set; otherwise translates
// standard input (when asked) and the files. Returns the exit status.
int run(const Options& options);

}  // namespace kwilt::classic
