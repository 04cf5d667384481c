// The -g reading as the driver runs it: standard input and the files read
// as groff reads them, as one input, into one document tree written as one
// LaTeX2e document on standard output.
#pragma once

#include <string>

#include "driver/options.h"

namespace kwilt::groff {

// Writes the usage text of -g when options.help is set; otherwise reads
// standard input (when asked) and the files. Returns the exit status.
int run(const Options& options);

// A loaded document as the -g reading takes it: UTF-8 as it is (stray
// bytes as Latin-1), EUC-JP and Shift-JIS converted to UTF-8, anything
// else read as a single-byte code.
std::string input_text(std::string bytes);

}  // namespace kwilt::groff
