// Shared helpers for the tests: translating a text with a fresh state, and
// running the built kwilt binary in a scratch directory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "classic/engine/engine.h"

namespace kwilt_test {

struct Translation {
    std::string out;
    std::string diagnostics;
};

// Translates text as a whole document, in a fresh TranslatorState.
Translation translate_text(const std::string& text, bool man_mode = false);

// Translates text with the given state, capturing its diagnostics.
Translation translate_with(kwilt::classic::TranslatorState& st, const std::string& text,
                           kwilt::classic::Scope scope = kwilt::classic::DOCUMENT);

// What a case's input is translated as, each in a fresh state.
enum class Mode {
    DOCUMENT,    // a whole document
    MAN_PAGE,    // a whole document with -m
    EQUATION,    // a fragment in equation mode
    TABLE_BODY,  // the lines after .TS, through translate_table
};

// One input and the exact output and messages it gives.
struct Case {
    std::string input;
    std::string out;
    std::string messages = "";
    // TABLE_BODY: the input the table leaves for the main loop.
    std::string rest = "";
};

// Checks each case; failures name the input. Bytes follow the NUL that
// ends each input, so a reader that went past it would show in the output.
void check(const std::vector<Case>& cases, Mode mode = Mode::DOCUMENT);

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;
    std::string body;      // stdout after the preamble, when it had one
    bool preamble_ok = false;
    std::string style_line;  // the \documentstyle line, without newline
};

// Where the child's standard streams go when not to the files run_cli
// makes, and the address space it may use.
struct Streams {
    bool close_stdin = false;
    std::string stdin_path;   // opened for reading instead of the input text
    bool close_stdout = false;
    std::string stdout_path;  // opened for writing instead of a capture file
    std::size_t address_space = 0;  // RLIMIT_AS of the child when nonzero
};

// Runs the kwilt binary with args in a fresh directory holding files (a name
// may have folders in it); stdin
// is fed from `input` (empty when null). Extra environment entries in env.
RunResult run_cli(const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& files = {},
                  const std::string* input = nullptr,
                  const std::map<std::string, std::string>& env = {},
                  const Streams& streams = {});

std::string read_file(const std::string& path);

}  // namespace kwilt_test
