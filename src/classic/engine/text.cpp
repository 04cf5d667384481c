// Text-mode characters and backslash escapes: LaTeX specials are protected,
// troff escapes become their LaTeX forms or are reported and dropped, and
// every other token is copied as it stands. An escape never consumes the NUL
// that ends the input.
#include "classic/engine/engine.h"

namespace kwilt::classic {

namespace {

unsigned char next_byte(const Call& c) { return static_cast<unsigned char>(*c.in); }

void step(Call& c) {
    if (*c.in) ++c.in;
}

// The font escape: c.in is on the font byte.
void font_escape(Call& c) {
    unsigned char n = next_byte(c);
    if (n == 0) return;
    step(c);
    int font;
    bool back = false;
    switch (n) {
    case '1': case 'R': font = 1; break;
    case '2': case 'I': font = 2; break;
    case '3': case 'B': font = 3; break;
    case 'P':
        font = c.previous_font;
        back = true;
        break;
    default:
        report(c.st, Message::FONT_UNKNOWN, {n});
        return;
    }
    if (!back) c.previous_font = c.current_font;
    c.current_font = font;
    unsigned char after = next_byte(c);
    // The font text begins or ends with a comment, which would swallow the
    // word break a blank made.
    if (after == ' ' || after == '\t' || after == '\n' || after == '\f') {
        c.out.append(" ");
        step(c);
    }
    static const char* const explicit_text[] = {"", "%\n\\rm ", "%\n\\it ", "%\n\\bf "};
    static const char* const back_text[] = {"", "\\rm%\n", "\\it%\n", "\\bf%\n"};
    c.out.append(back ? back_text[font] : explicit_text[font]);
}

// The string escape, used for accents: c.in is on the byte after "*".
void string_escape(Call& c) {
    unsigned char x = next_byte(c);
    if (x == 0) return;
    step(c);
    switch (x) {
    case '(':
        report(c.st, Message::STRING_ESCAPE);
        step(c);
        step(c);
        return;
    case ':': c.out.append("\\\""); break;
    case 'C': c.out.append("\\v"); break;
    case ',': c.out.append("\\c"); break;
    default: c.out.appendf("\\%c", x); break;
    }
    // Cut short by the end of the input (a tag or argument line that ends
    // with the string): the accent still gets its braces, or it would take
    // the caller's closing "}" or "]" as its argument.
    unsigned char y = next_byte(c);
    if (y == 0) {
        c.out.append("{}");
        return;
    }
    step(c);
    c.out.appendf("{%c}", y);
}

// The special-character escape: c.in is on the byte after "(".
void special_char(Call& c) {
    unsigned char x = next_byte(c);
    unsigned char y = byte_at(c.in, 1);
    step(c);
    step(c);
    if (x == 'e' && y == 'm')
        c.out.append("---");
    else if (x == 'd' && y == 'e')
        c.out.append("$^\\circ$");
    else if (y != 0)
        report(c.st, Message::SPECIAL_CHARACTER, {std::string{char(x), char(y)}});
    else if (x != 0)  // cut short by the end of the input
        report(c.st, Message::SPECIAL_CHARACTER, {std::string(1, char(x))});
}

// c.in is just after the backslash.
void escape(Call& c) {
    unsigned char b = next_byte(c);
    if (b == 0) return;
    switch (b) {
    case '`':
    case '\'':
        // The accent stays in the input and is copied as the next token.
        return;
    default: break;
    }
    step(c);
    switch (b) {
    case ' ': case '\t': case '\n':
        c.out.append("\\");
        c.out.append(static_cast<char>(b));
        return;
    case '-': c.out.append("--"); return;
    case '~': case '^': c.out.append("\\/"); return;
    case '0': c.out.append("\\ "); return;
    case 'e': c.out.append("\\bs "); return;
    case '\\':
        if (next_byte(c) == '$' && in_macro_body(c.st)) {
            // troff's copy-mode argument reference inside a macro body.
            step(c);
            ++c.st.macro_param_counter;
            c.out.append("#");
        } else {
            c.out.append("\\bs ");
        }
        return;
    case '"': {
        int n = get_line_arg(c.st, c.in, c.arg_buffer, Read::RAW);
        c.in += n;
        c.out.append("%");
        c.out.append(c.arg_buffer);
        return;
    }
    case '|': c.out.append("\\,"); return;
    case '&': return;
    case '(': special_char(c); return;
    case 's':
        // A size change is dropped with the two bytes after the "s".
        step(c);
        step(c);
        return;
    case '*': string_escape(c); return;
    case 'f': font_escape(c); return;
    default: report(c.st, Message::ESCAPE_UNKNOWN, {b}); return;
    }
}

}  // namespace

void text_token(Call& c) {
    const std::string& w = c.word;
    if (w.size() == 1) {
        switch (w[0]) {
        case '#': case '&': case '{': case '}': case '%': case '_':
            c.out.append("\\");
            c.out.append(w);
            return;
        case '~': case '^':
            c.out.appendf("\\%s{}", w.c_str());
            return;
        case '>': case '<': case '|':
            c.out.appendf("$%s$", w.c_str());
            return;
        case '\\':
            escape(c);
            return;
        default: break;
        }
    }
    c.out.append(w);
}

}  // namespace kwilt::classic
