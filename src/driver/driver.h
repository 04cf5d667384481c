// The command driver: reads the command line once and runs the translation
// it asks for, the classic one or the -g reading.
#pragma once

namespace kwilt {

// Runs kwilt with the given arguments; returns the exit status.
int run_kwilt(int argc, char** argv);

}  // namespace kwilt
