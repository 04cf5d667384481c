// The roff layer of the -g reading: what troff does before any macro
// package. It reads the input files line by line, runs the requests that
// define and control input (.de .ds .nr .if .ie .el .while .so .ig ...),
// interpolates strings, registers and macro arguments, expands user macros,
// and hands every other line to the macro-package layer as a Line. Escapes
// inside a line's text become Tokens on request. It knows nothing of the
// document tree or of LaTeX.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "groff/diagnostics.h"

namespace kwilt::groff::roff {

enum class LineKind : std::uint8_t {
    Text,   // a text line: text holds it, escapes still in it
    Call,   // a request or macro this layer does not run: name, args
    Block,  // a preprocessor region (.TS/.TE, .EQ/.EN, .PS/.PE): name is
            // "TS", "EQ" or "PS", args the opening line's arguments, body the
            // lines between as the file has them
};

struct Line {
    LineKind kind = LineKind::Text;
    Position pos;
    std::string name;
    std::vector<std::string> args;   // escapes kept; quotes removed
    std::string text;                // Text: the line without its newline
    std::vector<std::string> body;   // Block: raw lines
    bool flyback = false;            // Block: a picture ended by .PF, not .PE
    bool no_break = false;           // Call: made with the no-break control character
};

enum class TokenKind : std::uint8_t {
    Text,       // text: characters to print, UTF-8, glyphs resolved
    Font,       // text: the font as named: "B", "I", "R", "BI", "CW", "P" or ""
                // (previous), a digit for a mounting position
    Size,       // text: "+2", "-2", "12", "0" or "" (previous)
    Space,      // value: SpaceKind
    Tab,        // a tab character or \t
    Continue,   // \c: the next line continues this one without a space
    Up,         // \u, or \v with a negative amount (text: the amount of \v in
                // basic units)
    Down,       // \d, or \v with a positive amount (text: as for Up)
    Break,      // \p, or a request-like break inside text
    Equation,   // text: an in-line eqn source between the delimiters
    Rule,       // \l: value: its length in basic units; text: the character
                // it is drawn with, empty for the baseline rule
};

enum SpaceKind : std::int32_t {
    SPACE_UNBREAKABLE = 0,  // "\ " and \~: a word space that does not break
    SPACE_DIGIT = 1,        // \0: the width of a digit
    SPACE_THIN = 2,         // \|: a sixth of an em
    SPACE_HAIR = 3,         // \^: a twelfth of an em
    SPACE_MOTION = 4,       // \h with a positive amount: value2 unused, see text
};

struct Token {
    TokenKind kind = TokenKind::Text;
    std::int32_t value = 0;
    std::string text;
};

// Takes a text's tokens one by one as they are read, instead of a list.
// Text comes in pieces: those with no other token between them are one
// Text token of the list.
class TokenSink {
public:
    virtual void text(std::string_view text) = 0;
    virtual void token(Token token) = 0;

protected:
    ~TokenSink() = default;
};

struct Options {
    // The limits that turn runaway input into a message rather than a hang or
    // exhausted memory; see the reader for what each bounds.
    std::size_t max_macro_depth = 1000;    // macros, loops and files open at once
    // Text produced by macros, strings, macro arguments and registers: this
    // much, plus 16 bytes for each byte of input, so that a large document
    // may use its macros fully.
    // Each byte of it may become fifty of tree (equations, tables), so the
    // base stays well below the memory a run may take.
    std::size_t max_expansion_bytes = std::size_t(16) << 20;
    std::size_t max_loop_iterations = 100000;  // passes of one .while
    // False keeps .so from opening files (the fuzzer must not read the
    // machine's files); the request then reports the file as missing.
    bool read_files = true;
    // For documents nobody vouches for: .so (and every other request that
    // reads a file) reads only regular files below the folder of the
    // document that names them, by a relative name without "..".
    bool sandbox = false;
};

// Why a file that a request or a region names was not read.
enum class FileProblem : std::uint8_t {
    None,
    NotAllowed,     // Options::read_files is off
    NotRegular,     // a folder, a device, a FIFO
    TooLarge,       // over 64 MB
    OutsideFolder,  // the sandbox keeps it out
    System,         // the system's error, in code
};
struct FileError {
    FileProblem problem = FileProblem::None;
    int code = 0;  // errno, for FileProblem::System
};

class Reader {
public:
    Reader(Diagnostics& diag, Options options = {});
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Queues a document (UTF-8 text) to be read after those queued before.
    // dir is its folder, where .so looks after the current one.
    void add_document(std::string name, std::string text, std::string dir = ".");

    // True when the document asked for groff's macro file of this name
    // (.mso pic.tmac).
    bool macro_file_loaded(std::string_view name) const;

    // True when a limit (expansion, loop passes) stopped the expansion of
    // macros: the translation is not the whole document.
    bool stopped_by_limit() const;

    // The next line for the macro-package layer; false at the end of input.
    bool next(Line& out);

    // Puts a line back to be read again by the next call of next(): a macro
    // that takes "the next line" may find it is a request instead.
    void unread(Line line);

    // The escapes of a line's text (or an argument) as tokens, in the current
    // escape character, translations and eqn delimiters.
    std::vector<Token> tokens(std::string_view text, Position at);
    // The same into out, which is cleared first: a caller keeps its room
    // from one text to the next.
    void tokens(std::string_view text, Position at, std::vector<Token>& out);
    // The same handed to sink as they are read.
    void tokens(std::string_view text, Position at, TokenSink& sink);
    // How many bytes at the start of text are plain characters, which would
    // become one Text token as they stand: no escape, tab, control
    // character, eqn delimiter or translated character among them.
    std::size_t plain_length(std::string_view text);

    // Text that a preprocessor cut out and hands on (a table cell) with its
    // strings, registers and arguments interpolated, as on an input line.
    std::string interpolate(std::string_view text, Position at);

    // Reads lines cut out of a region (a table's text block, a request
    // between its rows) as input of their own, the first at position at:
    // until end_inset(), next() returns what they make and then false, as
    // at the end of the input. False when insets are nested too deeply to
    // open another.
    bool begin_inset(const std::vector<std::string>& lines, Position at);
    void end_inset();

    // Reads a file that a preprocessor's region names (pic's copy "file")
    // as .so would read it: by the same names, only regular files of a
    // bounded size, and with the sandbox only below the document's folder.
    // False with what went wrong in error.
    bool read_file(const std::string& name, std::string& text, FileError& error);

    // Registers and strings that macro packages read or set (ms's PS, LH ...).
    bool has_string(std::string_view name) const;
    std::string string_value(std::string_view name) const;
    void set_string(std::string_view name, std::string value);
    // A number that changes whenever a macro or string is defined, changed
    // or removed: what a caller read of them holds while it stays the same.
    std::uint64_t definitions_version() const;
    // The same for one name's string or macro alone; 0 when there is none.
    std::uint64_t string_version(std::string_view name) const;
    bool has_register(std::string_view name) const;
    std::int64_t register_value(std::string_view name) const;
    void set_register(std::string_view name, std::int64_t value);
    // With the step that \n+ and \n- apply (.nr name value increment).
    void set_register(std::string_view name, std::int64_t value, std::int64_t increment);
    // True when the document defined a macro of this name itself: its own
    // definition then wins over the package's.
    bool is_macro(std::string_view name) const;
    // Forgets the document's own macro of this name (the package defines
    // it afresh); a string of the name stays.
    void remove_macro(std::string_view name);
    // The macros the macro package provides (in place of those given
    // before): conditions (.if d NAME) find them defined, as they would be
    // in groff with the package loaded.
    void set_package_macros(const std::vector<std::string_view>& names);

    // Evaluates a numeric expression as troff does (left to right, scale
    // indicators, parentheses); a number without an indicator is in
    // default_unit. Returns false when the text is no expression. The
    // result is in basic units: 1i = 72000, 1p = 1000, 1m = 10000, 1n = 5000,
    // 1v = 12000.
    bool evaluate(std::string_view expr, char default_unit, std::int64_t& result) const;

    // The bytes of the documents and files read so far.
    std::size_t input_bytes() const;

    Diagnostics& diagnostics() { return diag_; }

    struct State;

private:
    Diagnostics& diag_;
    std::unique_ptr<State> st_;
};

// The preprocessor regions this layer cuts out of the files as Block lines:
// the macro that opens one, the one that ends it, and another that may end
// it too (pic's .PF, which also moves back to where the picture began).
struct Region {
    std::string_view start, end, other_end;
    bool ends_with(std::string_view name) const {
        return name == end || (!other_end.empty() && name == other_end);
    }
};
inline constexpr Region regions[] = {{"TS", "TE", ""}, {"EQ", "EN", ""}, {"PS", "PE", "PF"}};
// The region a macro of this name opens, or nullptr.
constexpr const Region* region_opened_by(std::string_view name) {
    for (const Region& r : regions)
        if (r.start == name) return &r;
    return nullptr;
}

// The troff requests this layer hands up as calls instead of running them,
// one table for every layer that asks: the formatter sets the Layout ones
// (breaks, space, fill, fonts, indents, titles) and accepts the Silent ones
// with nothing to show; conditions (.if d) find them all defined; a table
// region leaves all but those that print (Prints) to the page around it.
enum class Handling : std::uint8_t { Layout, Prints, Silent };
struct HandedUpRequest {
    std::string_view name;
    Handling handling;
};
const HandedUpRequest* find_handed_up(std::string_view name);
std::span<const HandedUpRequest> handed_up_requests();

// The UTF-8 text of a named glyph (\(xx, \[name], \C'name'), or nullptr
// when the name is unknown. \[uXXXX] forms are handled by the caller.
const char* glyph_text(std::string_view name);

// Splits a request's argument text into arguments as troff does: blanks
// separate, double quotes group ("" inside quotes is one quote).
std::vector<std::string> split_args(std::string_view text);

// The debug dump of a line, as `kwilt -g -T lines` prints it, with its
// newline: Text "...", Call NAME "arg" ... (Call 'NAME when made with the
// no-break control character), Block TS 3 (the number of body lines).
// Quotes and backslashes in the text are escaped with a backslash.
std::string dump_line(const Line& line);
// The tokens of a text on one line, quoted as dump_line quotes: "text"
// \f[B] \s[+2] <~> <0> <|> <^> <h:N> <tab> <c> <up> <down> <br> <eqn:...>
// <l:LENGTH:CHARACTER>.
std::string dump_tokens(const std::vector<Token>& tokens);

}  // namespace kwilt::groff::roff
