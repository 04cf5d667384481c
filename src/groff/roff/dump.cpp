// The roff layer's debug dump: what it hands the macro packages, a line a
// line, and the tokens of a text. `kwilt -g -T lines` prints the lines and
// the tests pin the layer with both.
#include "groff/roff/roff.h"

namespace kwilt::groff::roff {

namespace {

// Wraps s in double quotes and puts a backslash before each quote or backslash inside, so a"b is
// written "a\"b" and quoted text stays unambiguous.
void quote_into(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

// Builds one newline-ended line per Line; a Block shows only its name and how many body lines it
// holds, not the lines themselves.
std::string dump_line(const Line& line) {
    std::string out;
    switch (line.kind) {
    case LineKind::Text:
        out += "Text ";
        quote_into(out, line.text);
        break;
    case LineKind::Call:
        out += "Call ";
        // The leading apostrophe marks a call made without a break, as in 'br.
        if (line.no_break) out += '\'';
        out += line.name;
        for (const std::string& a : line.args) {
            out += ' ';
            quote_into(out, a);
        }
        break;
    case LineKind::Block:
        out += "Block " + line.name + " " + std::to_string(line.body.size());
        break;
    }
    return out + "\n";
}

std::string dump_tokens(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& t : tokens) {
        // Tokens are separated by single spaces; text is quoted, and tokens without text appear in
        // angle brackets.
        if (!out.empty()) out += ' ';
        switch (t.kind) {
        case TokenKind::Text: quote_into(out, t.text); break;
        case TokenKind::Font: out += "\\f[" + t.text + "]"; break;
        case TokenKind::Size: out += "\\s[" + t.text + "]"; break;
        case TokenKind::Space:
            switch (t.value) {
            case SPACE_UNBREAKABLE: out += "<~>"; break;
            case SPACE_DIGIT: out += "<0>"; break;
            case SPACE_THIN: out += "<|>"; break;
            case SPACE_HAIR: out += "<^>"; break;
            // Any other space kind, such as a wide \h motion, shows its text, e.g. <h:4000>.
            default: out += "<h:" + t.text + ">"; break;
            }
            break;
        case TokenKind::Tab: out += "<tab>"; break;
        case TokenKind::Continue: out += "<c>"; break;
        case TokenKind::Up: out += "<up>"; break;
        case TokenKind::Down: out += "<down>"; break;
        case TokenKind::Break: out += "<br>"; break;
        case TokenKind::Equation: out += "<eqn:" + t.text + ">"; break;
        // Gives the length, then the fill text, which is empty for a plain rule: <l:7200:>.
        case TokenKind::Rule: out += "<l:" + std::to_string(t.value) + ":" + t.text + ">"; break;
        }
    }
    return out;
}

}  // namespace kwilt::groff::roff
