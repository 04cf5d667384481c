// The roff layer's internal state, shared by its files and by no one else:
// the input stack, definitions, registers, and the conditional scopes.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "groff/roff/roff.h"

namespace kwilt::groff::roff {

// A macro or string: groff keeps both in one name space.
struct Definition {
    std::vector<std::string> lines;
    bool is_string = false;
};

struct Register {
    std::int64_t value = 0;
    std::int64_t increment = 0;
};

enum class FrameKind : std::uint8_t { File, Macro, Loop };

// One level of the input stack. A file frame reads physical lines from its
// text; macro and loop frames replay stored lines.
struct Frame {
    FrameKind kind = FrameKind::File;
    std::shared_ptr<const std::string> text;  // File
    std::size_t offset = 0;                    // File: next byte to read
    std::uint32_t file = 0;                    // File: name index
    std::uint32_t line = 0;                    // File: lines read so far
    std::string dir;                           // File: folder, for .so
    std::shared_ptr<const Definition> body;    // Macro, Loop
    std::size_t index = 0;                     // Macro, Loop: next line
    std::vector<std::string> args;             // Macro: \$1 ...; Loop: the caller's
    std::string name;                          // Macro: \$0
    std::string condition;                     // Loop: tested before each pass
    std::size_t iterations = 0;                // Loop
};

struct Reader::State {
    Diagnostics& diag;
    Options options;

    struct Pending {
        std::string name, text, dir;
    };
    std::deque<Pending> pending;
    std::vector<Frame> stack;
    std::deque<Line> unread;
    // Open insets: the stack depth below which their reading stops, and the
    // lines put back before they opened.
    struct Inset {
        std::size_t floor;
        std::deque<Line> unread;
    };
    std::vector<Inset> insets;

    std::unordered_map<std::string, std::shared_ptr<Definition>> defs;
    std::unordered_map<std::string, Register> registers;
    std::unordered_map<std::string, std::string> glyph_defs;   // .char
    std::unordered_map<std::string, std::string> translations;  // .tr: one char to text

    char escape = '\\';
    bool escapes_on = true;
    char control = '.';
    char no_break_control = '\'';

    std::vector<bool> ie_results;   // .ie pushes, .el pops
    int open_scopes = 0;            // \{ scopes being read (true branches)
    std::string eqn_delims;         // two characters when in-line eqn is on

    std::size_t expanded_bytes = 0;
    bool stopped = false;           // a limit ended the input
    Position pos;                   // the line being processed

    State(Diagnostics& d, Options o) : diag(d), options(o) {}

    void report(std::string_view message) { diag.report(pos, message); }
    // Counts text produced by expansion; ends the input past the limit.
    bool charge(std::size_t bytes);
    const std::vector<std::string>* current_args() const;
};

// interpolate.cpp: copy mode and the interpolation pass run on every line.
// In copy mode (macro bodies, strings) \\ becomes \ and \" comments go;
// both modes interpolate \* \n \$ and the numeric escapes.
enum class Mode : std::uint8_t { Copy, Input };
std::string interpolate(Reader::State& st, std::string_view text, Mode mode,
                        const std::vector<std::string>* args);
// The value of a string (with arguments, for \*[name args]).
std::string string_text(const Reader::State& st, const Definition& def);
// Reads an escape's name after the escape letter: x, (xx or [name]; returns
// the bytes used, 0 when the text ends.
std::size_t read_escape_name(std::string_view text, std::size_t at, std::string& name);
// Reads a delimited argument 'text' at the position of its delimiter;
// returns the bytes used (0 when no closing delimiter).
std::size_t read_delimited(std::string_view text, std::size_t at, char escape, std::string& arg);

// expressions.cpp
bool evaluate_expression(const Reader::State& st, std::string_view expr, char default_unit,
                         std::int64_t& result, std::size_t* used = nullptr);
// Evaluates the condition at the start of text; sets used to the bytes it
// took (with the blanks after it).
bool evaluate_condition(Reader::State& st, std::string_view text, std::size_t& used);
std::int64_t register_value(const Reader::State& st, std::string_view name);

// requests.cpp: runs a request of this layer; false when name is none.
// A request may make a line for the macro-package layer (.nop, a condition's
// body): it then fills out and sets produced.
bool run_request(Reader::State& st, const std::string& name, std::string_view rest,
                 std::string_view raw_rest, Line& out, bool& produced, int depth);
// Runs one input line (after interpolation) as troff would: a request, a
// macro call (pushed), or a line for the macro-package layer.
// interpolated tells that the text has been through interpolation already
// (the body of a condition, read with its request line).
bool process_line(Reader::State& st, std::string_view text, Line& out, int depth,
                  bool interpolated = false);
// Pushes a macro or string as a macro call with its arguments.
void call_macro(Reader::State& st, const std::string& name,
                std::shared_ptr<const Definition> def, std::vector<std::string> args);
// Opens a file named by .so (the current folder, then the including
// document's); false when there is none.
bool push_sourced_file(Reader::State& st, const std::string& name);
// Counts the \{ and \} of a raw line, for skipping and collecting blocks.
void count_braces(const Reader::State& st, std::string_view text, int& opens, int& closes);
// Removes the \} of a line, closing as many open scopes.
std::string strip_scope_ends(Reader::State& st, std::string_view text);
// Text as UTF-8: valid UTF-8 stays, other bytes are taken as Latin-1.
std::string as_utf8(std::string_view bytes);
// Reads the next physical line from the input stack, joining escaped
// newlines. raw_from_file tells whether it came from a file (where the
// preprocessors see it). False at the end of all input.
bool read_raw_line(Reader::State& st, std::string& line, bool& raw_from_file);

// escapes.cpp
std::vector<Token> make_tokens(Reader::State& st, std::string_view text);

}  // namespace kwilt::groff::roff
