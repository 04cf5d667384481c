// The roff layer's internal state, shared by its files and by no one else:
// the input stack, definitions, registers, the conditional scopes, and the
// helpers that read escapes, interpolate and evaluate.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "groff/roff/roff.h"
#include "groff/utf8.h"

namespace kwilt::groff::roff {

// A macro or string: groff keeps both in one name space.
struct Definition {
    std::vector<std::string> lines;
    bool is_string = false;
    std::uint64_t version = 0;  // the count of changes (defs_changes) at its last
};

// Macro, string and register names are a few bytes: a plain byte hash beats
// the library's, and lookups take a string_view without building a string.
// (The library's own hash makes small maps compare every key in turn.)
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        std::uint64_t h = 14695981039346656037ull;
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};
template <class V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

struct Register {
    std::int64_t value = 0;
    std::int64_t increment = 0;
    std::string format;  // .af: "1" (or empty), "001", "i", "I", "a", "A"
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
    std::vector<std::string> args;             // Macro: \$1 ...
    std::string name;                          // Macro: \$0
    Position call;                             // Macro, Loop: where it was called
    std::string condition;                     // Loop: tested before each pass
    std::size_t passes = 0;                    // Loop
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
    // A raw line to be read again before the input stack (the line that
    // ends a .de with a named end macro is also a call of that macro).
    std::string pushed_back;
    bool has_pushed_back = false;
    std::string raw;  // the line being read, kept to reuse its memory

    NameMap<std::shared_ptr<Definition>> defs;
    std::uint64_t defs_changes = 0;  // counts changes of defs, for those who keep what they read
    NameMap<Register> registers;
    NameMap<std::string> glyph_defs;  // .char
    // .tr: a character (as UTF-8, glyphs by their text) to the text it
    // becomes; single bytes go through a table, the rest through the map.
    std::array<std::int16_t, 256> byte_translation{};  // index + 1, 0: none
    std::vector<std::string> translation_targets;
    NameMap<std::string> translations;
    std::uint32_t translation_changes = 0;  // counts changes, for stop_bytes
    std::string hyphenation_char;           // .hc: translated to nothing
    std::vector<std::string> field_chars;   // .fc: delimiter, padding; the same
    // The bytes where the tokens stop a run of plain text (escape, control
    // characters, eqn delimiter, translated characters), and what they were
    // made for.
    std::array<std::uint8_t, 256> stop_bytes{};
    std::uint64_t stop_bytes_for = ~std::uint64_t(0);
    // Macros the macro package provides: .if d finds them.
    NameSet package_macros;
    // Other names for them (.als new TP, .rn TP old): calls go up by the
    // package's name.
    NameMap<std::string> package_aliases;

    char escape = '\\';
    char saved_escape = '\\';  // .ecs / .ecr
    bool escapes_on = true;
    char control = '.';
    char no_break_control = '\'';

    std::vector<bool> ie_results;  // .ie pushes, .el pops
    std::string eqn_delims;        // two characters when in-line eqn is on
    // .it: the macro called after this many more text lines (0: none set).
    std::int64_t input_trap_lines = 0;
    std::string input_trap_macro;

    // The folder of the document being read: with Options::sandbox, .so
    // reads only below it.
    std::string document_dir = ".";
    // Files that .so has read (device and inode): the first reading of
    // each widens the expansion limit as a document's bytes do, later ones
    // only count against it.
    std::set<std::pair<std::uint64_t, std::uint64_t>> sourced_files;

    // Open diversions (.di .da .box .boxa), innermost last: the lines read
    // while one is open go into its macro instead of onto the page.
    std::vector<std::string> diversions;
    // Text lines and widest line of the last diversion closed, for dn and dl.
    std::int64_t diverted_lines = 0, diverted_width = 0;

    std::size_t input_bytes = 0;      // of the documents and files opened
    NameSet macro_files;              // named by .mso
    std::size_t expanded_bytes = 0;
    std::size_t expansion_limit = 0;  // options' base and a share of the input
    std::size_t loop_passes = 0;      // all .while passes of the document
    bool stopped = false;             // a limit stopped all expansion
    bool glyph_limit_reported = false;
    Position pos;                     // the line being processed

    State(Diagnostics& d, Options o) : diag(d), options(o), expansion_limit(o.max_expansion_bytes) {}

    template <class... Args>
    void report(MessageWith<sizeof...(Args)> id, const Args&... args) {
        diag.report(id, pos, args...);
    }
    // Notes a change of a definition (removing one only counts).
    void changed(Definition& def) { def.version = ++defs_changes; }
    // Counts text produced by expansion; ends the input past the limit.
    // False when the text is not to be made: past the limit, or after
    // any stop.
    bool charge(std::size_t bytes);
    // The same for the text of an argument or a register, which only the
    // limit refuses: the line that stopped expansion still has them.
    bool charge_text(std::size_t bytes);
    // Ends all input after a limit was hit.
    template <class... Args>
    void stop(MessageWith<sizeof...(Args)> id, const Args&... args) {
        if (stopped) return;
        report(id, args...);
        // Macro and loop frames go when the next line is read (the line
        // being run may still refer to them); the files are read on.
        stopped = true;
    }
    const std::vector<std::string>* current_args() const;
    const Frame* current_macro() const;
    bool has_translations() const { return !translation_targets.empty(); }
};

// ---- escapes.cpp: reading escape sequences, and a line's tokens.

// The length in bytes of the escape sequence at text[at] (the escape
// character) with its name or argument: \(xx, \[name], \f(CW, \s-2, \h'1i'
// and so on; never past the end of text.
std::size_t escape_length(std::string_view text, std::size_t at, char escape);
// Reads an escape's name after the escape letter: x, (xx or [name]; returns
// the bytes used, 0 when the text ends first.
std::size_t read_escape_name(std::string_view text, std::size_t at, std::string& name);
// Reads a delimited argument 'text' at the position of its delimiter, the
// escapes inside it (with their own delimiters) skipped whole; returns the
// bytes used, 0 when there is no closing delimiter.
std::size_t read_delimited(std::string_view text, std::size_t at, char escape, std::string& arg);
// Reads the argument of \s at text[at] (after the s): the size as written
// ("+2", "12", "-(12" gives "-12"); returns the bytes used, 0 when it is
// no size.
std::size_t read_size(std::string_view text, std::size_t at, char escape, std::string& size);
std::vector<Token> make_tokens(Reader::State& st, std::string_view text);
// The same into out, cleared first (its room is kept).
void make_tokens(Reader::State& st, std::string_view text, std::vector<Token>& out);
void make_tokens(Reader::State& st, std::string_view text, TokenSink& sink);
// The bytes at the start of text that the tokenizer copies as they are.
std::size_t plain_length(Reader::State& st, std::string_view text);
// True when a glyph of this name exists (.if c): defined by .char, named by
// groff, a Unicode or composite name, or one character.
bool glyph_known(const Reader::State& st, std::string_view name);

// ---- interpolate.cpp: copy mode and input mode.
// Both interpolate \* \n \$ and drop comments. Copy mode (macro bodies,
// string values, macro arguments) turns \\ into \; input mode (text lines,
// request arguments) keeps \\ for the tokens, and also evaluates \w \B \A
// \R and drops \V.
enum class Mode : std::uint8_t { Copy, Input };
void interpolate(Reader::State& st, std::string_view text, Mode mode,
                 const std::vector<std::string>* args, std::string& out);
std::string interpolate(Reader::State& st, std::string_view text, Mode mode,
                        const std::vector<std::string>* args);
// Interpolates the one escape at text[at] in input mode into out; returns the
// index after it. For the tokens, which meet such escapes in macro arguments.
std::size_t interpolate_escape(Reader::State& st, std::string_view text, std::size_t at,
                               std::string& out);
// The value of a string, or a macro's lines joined.
std::string string_text(const Definition& def);
// The width \w gives to a text, roughly.
std::int64_t approximate_width(std::string_view text, char escape);

// ---- expressions.cpp: numeric expressions, conditions, registers.
// The characters of a line as far as a parser reads them; a line read
// lazily interpolates its escapes only as far as it is read, so that the
// body of a condition that is not taken is never interpolated.
class LineSource {
public:
    // A text taken as it is.
    explicit LineSource(std::string_view text) : raw_(text), plain_(true) {}
    // A raw line interpolated in input mode as it is read.
    LineSource(Reader::State& st, std::string_view raw) : st_(&st), raw_(raw) {}
    // The character at i, '\0' past the end.
    char at(std::size_t i) {
        if (plain_) return i < raw_.size() ? raw_[i] : '\0';
        while (i >= buf_.size() && more()) {}
        return i < buf_.size() ? buf_[i] : '\0';
    }
    // True when the character at i is a blank; an escape at i is not read.
    bool blank_at(std::size_t i);
    // The text from i on, as a raw line to be read again: what was
    // interpolated of it already and the raw rest. A part of the raw line
    // where it can be, else made in storage; empty past the expansion limit.
    std::string_view rest_from(std::size_t i, std::string& storage);
    std::string_view read(std::size_t from, std::size_t to);  // [from, to) as read

private:
    bool more();
    struct Segment {
        std::size_t out_start, out_end, raw_start, raw_end;
        bool literal;
    };
    Reader::State* st_ = nullptr;
    std::string_view raw_;
    bool plain_ = false;
    std::size_t raw_pos_ = 0;
    std::string buf_;
    std::vector<Segment> segments_;
};

// Evaluates a numeric expression from src at i as troff does (left to
// right, scale indicators, parentheses, blanks only inside parentheses);
// i moves past it. False when there is no expression there.
bool evaluate_expression(LineSource& src, std::size_t& i, char default_unit, std::int64_t& result);
// A whole text as an expression (blanks around it allowed).
bool evaluate_text(std::string_view text, char default_unit, std::int64_t& result);
// Evaluates the condition of .if/.ie/.while at src[i]; i moves past it and
// the blanks after it.
bool evaluate_condition(Reader::State& st, LineSource& src, std::size_t& i);
// A register's value; false when there is no such register.
bool find_register(const Reader::State& st, std::string_view name, std::int64_t& value,
                   const std::vector<std::string>* args);
// A register's value as \n prints it (in its .af format).
std::string register_text(const Reader::State& st, std::string_view name,
                          const std::vector<std::string>* args);

// ---- lines.cpp: running lines.
// Runs one raw input line as troff would: a request, a macro call
// (pushed), or a line for the macro-package layer (then true, out filled).
bool process_line(Reader::State& st, std::string_view raw, Line& out, int depth);
// Splits arguments as troff does for a macro call (blanks separate, double
// quotes group, an escape sequence or an in-line equation is never split).
std::vector<std::string> split_arguments(const Reader::State& st, std::string_view text);
// Pushes a macro or string as a macro call with its arguments.
void call_macro(Reader::State& st, const std::string& name, std::shared_ptr<const Definition> def,
                std::vector<std::string> args);

// ---- requests.cpp: runs a request of this layer on the rest of its line
// (raw: not interpolated); false when name is none. A request may make a
// line for the macro-package layer (.nop, a condition's body): it then
// fills out and sets produced.
bool run_request(Reader::State& st, std::string_view name, std::string_view raw_rest, Line& out,
                 bool& produced, int depth);
// True when name is a request of troff (run here or by the formatter).
bool is_request(std::string_view name);

// ---- reader.cpp: the input stack.
// Reads the next physical line from the input stack into line, joining
// escaped newlines and \# comments. from_file tells whether it came from a
// file (where the preprocessors see it). False at the end of all input.
bool read_raw_line(Reader::State& st, std::string& line, bool& from_file);
// Reads a file named by .so or .nx (the current folder, then the including
// file's; with Options::sandbox only below the document's folder) onto the
// input stack. Reports why a file was not read; request names the request.
void push_sourced_file(Reader::State& st, std::string_view request, const std::string& name);
// Text as UTF-8: valid UTF-8 stays, other bytes are taken as Latin-1.
std::string as_utf8(std::string_view bytes);

// ---- glyphs.cpp
// The text of \[u0041_0300] forms and composites \[e aa]; false when the
// name is neither.
bool composite_glyph(std::string_view name, std::string& out);

}  // namespace kwilt::groff::roff
