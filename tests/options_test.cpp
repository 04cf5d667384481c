// The one reading of the command line: which translation it asks for, and
// the few places where the classic translation and -g read it differently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/options.h"

namespace {

using kwilt::Options;
using kwilt::Translation;

Options read(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("kwilt")};
    for (std::string& a : args) argv.push_back(a.data());
    return kwilt::read_command_line(static_cast<int>(argv.size()), argv.data());
}

// The unknown options as "-x" for a letter, "long --name" for a long option.
std::vector<std::string> unknown_of(const Options& o) {
    std::vector<std::string> shown;
    for (const kwilt::UnknownOption& u : o.unknown)
        shown.push_back(u.letter ? u.spelled : "long " + u.spelled);
    return shown;
}

TEST(Options, CommandLines) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        Translation translation;
        bool man_mode, japanese, help, read_stdin, sandbox;
        std::vector<std::string> files;
        std::vector<std::string> unknown;
    };
    constexpr auto C = Translation::CLASSIC;
    constexpr auto G = Translation::GROFF;
    const Case cases[] = {
        {"no arguments read standard input", {}, C, false, false, false, true, false, {}, {}},
        {"files in order", {"a", "-m", "b"}, C, true, false, false, false, false, {"a", "b"}, {}},
        {"a last option reads standard input too", {"a", "-j"}, C, false, true, false, true, false, {"a"},
         {}},
        {"a lone dash is no file", {"a", "-"}, C, false, false, false, true, false, {"a"}, {}},
        {"an empty argument names a file", {""}, C, false, false, false, false, false, {""}, {}},
        {"grouped letters, g anywhere", {"-mg", "a"}, G, true, false, false, false, false, {"a"}, {}},
        {"-g after the files", {"a", "-jg"}, G, false, true, false, true, false, {"a"}, {}},
        {"unknown letters in order", {"-xm", "-y", "a"}, C, true, false, false, false, false, {"a"},
         {"-x", "-y"}},
        // The classic translation looks at nothing after its first -h.
        {"classic stops at -h", {"-xhy", "-m", "a"}, C, false, false, true, false, false, {}, {"-x"}},
        {"-g reads on after -h", {"-g", "-xhy", "-m", "a"}, G, true, false, true, false, false, {"a"},
         {"-x", "-y"}},
        // Long options are -g's; the classic translation reads the letters.
        {"--sandbox with -g", {"-g", "--sandbox", "--nosuch"}, G, false, false, false, true, true, {},
         {"long --nosuch"}},
        {"--sandbox without -g", {"--sandbox"}, C, false, false, false, true, false, {},
         {"--", "-s", "-a", "-n", "-d", "-b", "-o", "-x"}},
        {"a g in a long option is no -g", {"--g", "a"}, C, false, false, false, false, false, {"a"},
         {"--", "-g"}},
        {"-- with -g", {"-g", "--"}, G, false, false, false, true, false, {}, {"long --"}},
        {"a dash among -g's letters", {"-g", "-m-"}, G, true, false, false, true, false, {}, {"--"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options o = read(c.args);
        EXPECT_EQ(o.translation, c.translation);
        EXPECT_EQ(o.man_mode, c.man_mode);
        EXPECT_EQ(o.japanese, c.japanese);
        EXPECT_EQ(o.help, c.help);
        EXPECT_EQ(o.read_stdin, c.read_stdin);
        EXPECT_EQ(o.groff.sandbox, c.sandbox);
        EXPECT_EQ(o.files, c.files);
        EXPECT_EQ(unknown_of(o), c.unknown);
    }
}

// groff's names of the macro packages are -g's: the rest of the group
// after -m names the package; any other letters after -m stay letters.
TEST(Options, GroffPackageNames) {
    using kwilt::GroffMacros;
    struct Case {
        std::vector<std::string> args;
        GroffMacros macros;
        bool man_mode, japanese;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {{"-g", "-me"}, GroffMacros::ME, false, false, {}},
        {{"-gme"}, GroffMacros::ME, false, false, {}},
        {{"-g", "-ms"}, GroffMacros::MS, false, false, {}},
        {{"-g", "-man"}, GroffMacros::MAN, false, false, {}},
        {{"-g", "-mdoc"}, GroffMacros::MAN, false, false, {}},
        {{"-g", "-me", "-ms"}, GroffMacros::MS, false, false, {}},
        {{"-g", "-m"}, GroffMacros::NONE, true, false, {}},
        {{"-g", "-mj"}, GroffMacros::NONE, true, true, {}},
        {{"-g", "-mex"}, GroffMacros::NONE, true, false, {"-e", "-x"}},
        // The classic translation has no package names: -me is -m and -e.
        {{"-me"}, GroffMacros::NONE, true, false, {"-e"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        Options o = read(c.args);
        EXPECT_EQ(o.groff.macros, c.macros);
        EXPECT_EQ(o.man_mode, c.man_mode);
        EXPECT_EQ(o.japanese, c.japanese);
        EXPECT_EQ(unknown_of(o), c.unknown);
    }
}

}  // namespace
