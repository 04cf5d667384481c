// pic's lexer: it turns a picture's text into tokens and runs the
// statements that act on text (define, undef, macro calls). A problem with
// the picture is reported once and ends its reading by throwing GiveUp.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "groff/pic/pic.h"

namespace kwilt::groff::pic {

// Thrown once the picture's one message has been written: the picture is
// not drawn and its source is kept.
struct GiveUp {};

enum class TokenKind : std::uint8_t {
    End,        // the end of the picture
    BodyEnd,    // the end of a body being run (a loop's, a condition's, copy thru's)
    Separator,  // a newline or a semicolon
    Number,     // value
    String,     // text: between the quotes, \" made a quote
    Word,       // text: a name (keyword, variable, label)
    Dot,        // text: a name right after a dot (.ne, .x, .Caption)
    Ordinal,    // value: 1st, 2nd, 3rd, 4th ...
    Troff,      // text: a line that starts with a dot, for troff
    Op,         // text: + - * / % ^ ! && || == != < > <= >= = := , : ( ) [ ] { }
                // -> <- <-> ` 'th
};

struct Token {
    TokenKind kind = TokenKind::End;
    double value = 0;
    std::string text;
    std::uint32_t line = 0;
};

class Lexer {
public:
    Lexer(PicState& state, roff::Reader& reader, Position at);

    // The picture's own text, its first line at the position given above.
    void set_input(std::string text);

    const Token& peek(std::size_t ahead = 0);
    Token next();
    bool at(TokenKind kind) { return peek().kind == kind; }
    bool at_op(std::string_view op) { return peek().kind == TokenKind::Op && peek().text == op; }
    bool at_word(std::string_view word) { return peek().kind == TokenKind::Word && peek().text == word; }

    // The text of a body: between braces (nested braces kept) or between
    // two of a character that the text does not hold. Read from the input
    // as it stands: no token may have been looked at past the keyword
    // before it.
    std::string body(std::string_view what);
    // What copy thru runs for each line: a macro's body by its name, or a
    // body as above.
    std::string thru_body();
    // Runs text as input of its own: its tokens, then one BodyEnd.
    void run_body(std::string text, std::uint32_t line);
    // The next line of the input as it stands (copy thru without a file);
    // false at the end of the input.
    bool raw_line(std::string& line);

    // Reports at the line of the last token read and gives up.
    template <class... Args>
    [[noreturn]] void fail(MessageWith<sizeof...(Args)> id, const Args&... args) {
        reader.diagnostics().report(id, position(), args...);
        throw GiveUp{};
    }
    // Reports at the line of the last token read and goes on.
    template <class... Args>
    void warn(MessageWith<sizeof...(Args)> id, const Args&... args) {
        reader.diagnostics().report(id, position(), args...);
    }
    Position position() const { return {file_, line_}; }

    PicState& state;
    roff::Reader& reader;

private:
    enum class SourceKind : std::uint8_t { Input, Expansion, Body };
    struct Source {
        std::string text;
        std::size_t at = 0;
        std::uint32_t line = 0;
        SourceKind kind = SourceKind::Input;
        bool line_start = true;
        // A body's: the tokens read past the statement that runs it, which
        // come again after its end.
        std::deque<Token> after;
    };

    Token lex();
    void push(std::string text, std::uint32_t line, SourceKind kind);
    void charge(std::size_t bytes);
    int peek_char() const;
    int get_char();
    void skip_blanks();
    std::string word();
    void define();
    void expand(const std::string& body);
    std::vector<std::string> call_arguments();

    std::vector<Source> sources_;
    std::deque<Token> ahead_;
    std::deque<Token> pending_;  // tokens read before a body, due after it
    std::uint32_t file_ = 0;
    std::uint32_t line_ = 0;  // of the last token read
};

// Replaces $1 ... $n in body by the arguments (nothing for one not given).
std::string substitute(std::string_view body, const std::vector<std::string>& args);

}  // namespace kwilt::groff::pic
