// What the eqn builder's files share: the lexer, which turns an equation's
// text into tokens, runs the statements (define, delim, gsize ...) and
// expands defines; the word tables; and the parser's entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "groff/eqn/eqn.h"

namespace kwilt::groff::eqn {

// Defines expanded in one equation, and the bytes they bring in, in one
// equation and in the whole document, at most: a define that grows without
// end stops here with a message.
constexpr std::size_t EQN_MAX_EXPANSIONS = 10000;
constexpr std::size_t EQN_MAX_EXPANSION_BYTES = std::size_t(256) << 10;
constexpr std::size_t EQN_MAX_DOCUMENT_EXPANSION_BYTES = std::size_t(4) << 20;
// Constructs nested inside each other (braces, fractions, scripts, fonts,
// piles ...): deeper input is kept as text.
constexpr int EQN_MAX_NESTING = 40;
// The nodes one equation makes: the rest of a larger one is kept as text.
// The document's tree is bounded line by line, and an equation is one line
// to it. Real equations make a few hundred; defines grown to their limit
// make a few hundred thousand.
constexpr std::size_t EQN_MAX_NODES = std::size_t(1) << 20;

enum class TokenKind : std::uint8_t {
    End,
    Word,    // text: the word, escapes still in it
    Quoted,  // text: between the double quotes, \" made a quote
    Open,    // {
    Close,   // }
    Space,   // text: "~", "^" or a tab
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::uint32_t line = 0;
};

class Lexer {
public:
    // text is the equation; at the position of its first line.
    Lexer(EqnState& state, roff::Reader& reader, Position at, std::string_view text);

    Token next();
    // The parser looks ahead at every step: defined here, where it is
    // inlined.
    const Token& peek() {
        if (!has_peeked_) {
            peeked_ = lex();
            has_peeked_ = true;
        }
        return peeked_;
    }
    // Where the last token read came from.
    Position position() const { return {file_, line_}; }
    template <class... Args>
    void report(MessageWith<sizeof...(Args)> id, const Args&... args) const {
        reader.diagnostics().report(id, position(), args...);
    }
    // The input not yet read, as it stands, for text kept after an error.
    std::string rest_as_text();

    EqnState& state;
    roff::Reader& reader;

private:
    struct Frame {
        std::string text;
        std::size_t at = 0;
        // The defines whose body this is: the one expanded, and those whose
        // bodies ended with its name; empty for the equation itself.
        std::vector<std::string> defines;
    };

    void leave_finished_frames();
    bool frame_ended() const;
    int peek_char();
    int get_char();
    void skip_blanks();
    Token lex();
    std::string raw_word();
    std::string delimited_body(std::string_view word, std::string_view name);
    void read_escape(std::string& word);
    bool statement(const std::string& word);
    bool expand(const std::string& name, const std::vector<std::string>* args);
    bool call_arguments(std::vector<std::string>& args);

    std::vector<Frame> frames_;
    Token peeked_;
    bool has_peeked_ = false;
    std::uint32_t file_ = 0;
    std::uint32_t line_ = 0;      // of the last token
    std::uint32_t cur_line_ = 0;  // where reading is in the equation's own text
    std::uint32_t last_line_ = 0; // of the last character that was no blank
    std::size_t expansions_ = 0;
    std::size_t expanded_bytes_ = 0;
    bool expansion_stopped_ = false;
};

// The word tables (words.cpp).
// A word eqn knows as a whole (Greek, special names, function names) as its
// node, or nullptr.
std::unique_ptr<tree::Node> special_word(std::string_view word);
// Plain text as math atoms: letters, numbers, operators, each as eqn sets
// them; one node, or a MathRow of several.
std::unique_ptr<tree::Node> text_atoms(std::string_view text);

// The parser (parser.cpp): the whole equation as one math node, or nullptr
// when it holds nothing to show.
std::unique_ptr<tree::Node> parse_equation(Lexer& lexer);

}  // namespace kwilt::groff::eqn
