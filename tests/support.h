// Shared helpers for the tests: translating a text with a fresh state, and
// running the built kwilt binary in a scratch directory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace kwilt_test {

struct Translation {
    std::string out;
    std::string diagnostics;
};

// Translates text as a whole document, in a fresh TranslatorState.
Translation translate_text(const std::string& text, bool man_mode = false);

// Translates text with the given state, capturing its diagnostics.
Translation translate_with(kwilt::TranslatorState& st, const std::string& text,
                           kwilt::Scope scope = kwilt::DOCUMENT);

// One whole document and the exact output and messages it gives.
struct TranslationCase {
    std::string input;
    std::string out;
    std::string diagnostics;
};

// Checks each case in a fresh state; failures name the input.
void expect_translations(const std::vector<TranslationCase>& cases, bool man_mode = false);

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

// Runs the kwilt binary with args in a fresh directory holding files; stdin
// is fed from `input` (empty when null). Extra environment entries in env.
RunResult run_cli(const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& files = {},
                  const std::string* input = nullptr,
                  const std::map<std::string, std::string>& env = {},
                  const Streams& streams = {});

std::string read_file(const std::string& path);

}  // namespace kwilt_test
