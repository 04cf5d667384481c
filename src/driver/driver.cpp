// The driver: the process's standard descriptors made safe, the command
// line read into Options, and the run handed to one translation. Each
// translation loads its documents and writes its output itself.
#include "driver/driver.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "classic/classic.h"
#include "driver/options.h"
#include "groff/groff.h"

namespace kwilt {

namespace {

// A standard descriptor the caller closed is given to /dev/null, opened so
// that using it fails as using the closed one would (input opened for
// writing, output for reading). Otherwise the scratch file or an input file
// would take its number, and kwilt would read its own copy as standard
// input or write its output into it.
void hold_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) close(held);
    }
}

}  // namespace

int run_kwilt(int argc, char** argv) {
    hold_closed_standard_descriptors();
    const Options options = read_command_line(argc, argv);
    if (options.translation == Translation::GROFF) return groff::run(options);
    return classic::run(options);
}

}  // namespace kwilt
