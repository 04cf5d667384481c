// The command line, read once into what the run asks for: which
// translation, its options and the documents. The driver hands the result
// to the classic translation or to the -g reading; neither reads argv.
#pragma once

#include <string>
#include <vector>

namespace kwilt {

enum class Translation { CLASSIC, GROFF };

// An option kwilt does not know, as each translation reports it: a letter
// of an option group, or a long option of -g.
struct UnknownOption {
    bool letter;          // true: "-x" from a group; false: "--name"
    std::string spelled;  // "-x" or "--name"
};

// What a -g run writes: the LaTeX, or what one of its layers made (-T).
enum class Written { LATEX, TREE, LINES };
// A macro package named as groff names them (-me, -ms, -man, -mdoc).
enum class GroffMacros { NONE, MAN, MS, ME };

// The options of the -g reading alone.
struct GroffOptions {
    bool sandbox = false;  // --sandbox
    Written written = Written::LATEX;  // -T latex|tree|lines
    // A -T value that names nothing written ("-T" itself when none came).
    std::string bad_written;
    // The package of the last -me, -ms, -man or -mdoc; NONE without one
    // (then -m alone asks for man).
    GroffMacros macros = GroffMacros::NONE;
};

struct Options {
    // GROFF when a 'g' stands among the letters of an option group (an
    // argument that starts with '-' but not with "--").
    Translation translation = Translation::CLASSIC;
    bool man_mode = false;  // -m
    bool japanese = false;  // -j
    bool help = false;      // -h or -?
    // Standard input is read first: when there is no argument, or when the
    // last one starts with '-' ("-" among them).
    bool read_stdin = false;
    // The arguments that do not start with '-', in order.
    std::vector<std::string> files;
    // In the order met. The classic translation reads no option past -h,
    // so for it the list (and files) stop there.
    std::vector<UnknownOption> unknown;
    GroffOptions groff;
};

// Reads argv[1] to argv[argc - 1].
Options read_command_line(int argc, char** argv);

}  // namespace kwilt
