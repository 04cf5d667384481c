// The one reading of the command line. Options are letters grouped behind
// one '-' (-m -j -h -g, or together as -gm); -g adds long options of its
// own (--sandbox). Every argument that does not start with '-' names a
// document.
#include "driver/options.h"

#include <cstring>
#include <string_view>

namespace kwilt {

namespace {

// A 'g' among the letters of any group asks for the -g reading, wherever
// it stands; the translation is known before the options are read, since
// the two read -h and "--" differently.
bool asks_for_groff_reading(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '-' && std::strchr(argv[i] + 1, 'g')) return true;
    return false;
}

// The long options of the -g reading.
// groff's -m followed by a package's name, the rest of a group: -me, -ms,
// -man, -mdoc. NONE for any other letters, which stay options of their own
// (-mj is -m and -j).
GroffMacros groff_package(std::string_view rest) {
    if (rest == "e") return GroffMacros::ME;
    if (rest == "s") return GroffMacros::MS;
    if (rest == "an" || rest == "doc" || rest == "andoc") return GroffMacros::MAN;
    return GroffMacros::NONE;
}

void read_groff_long_option(Options& o, std::string_view arg) {
    if (arg == "--sandbox")
        o.groff.sandbox = true;
    else
        o.unknown.push_back({false, std::string(arg)});
}

}  // namespace

Options read_command_line(int argc, char** argv) {
    Options o;
    if (asks_for_groff_reading(argc, argv)) o.translation = Translation::GROFF;
    const bool groff = o.translation == Translation::GROFF;
    o.read_stdin = argc <= 1 || argv[argc - 1][0] == '-';
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with('-')) {
            o.files.emplace_back(arg);
            continue;
        }
        // -g's -T takes a value, joined (-Ttree) or as the next argument;
        // a command line ending in it ends in an option.
        if (groff) {
            std::size_t t = arg.find('T', 1);
            if (t != std::string_view::npos && !arg.starts_with("--")) {
                std::string_view value = arg.substr(t + 1);
                if (value.empty() && i + 1 < argc) {
                    value = argv[++i];
                    if (i == argc - 1) o.read_stdin = true;
                }
                if (value == "latex") o.groff.written = Written::LATEX;
                else if (value == "tree") o.groff.written = Written::TREE;
                else if (value == "lines") o.groff.written = Written::LINES;
                else o.groff.bad_written = value.empty() ? "-T" : std::string(value);
                arg = arg.substr(0, t);
                if (arg.size() == 1) continue;
            }
        }
        // The classic translation has no long options: "--x" is a group
        // of the letters '-' and 'x'.
        if (groff && arg.starts_with("--")) {
            read_groff_long_option(o, arg);
            continue;
        }
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const char c = arg[k];
            switch (c) {
            case 'm':
                if (groff && groff_package(arg.substr(k + 1)) != GroffMacros::NONE) {
                    o.groff.macros = groff_package(arg.substr(k + 1));
                    k = arg.size();
                    break;
                }
                o.man_mode = true;
                break;
            case 'j': o.japanese = true; break;
            case 'h':
            case '?':
                o.help = true;
                // The classic translation writes its usage at the first -h
                // and looks at nothing after it.
                if (!groff) return o;
                break;
            case 'g':
                if (groff) break;
                // A 'g' in a classic run stands in a "--" argument.
                [[fallthrough]];
            default: o.unknown.push_back({true, std::string{'-', c}}); break;
            }
        }
    }
    return o;
}

}  // namespace kwilt
