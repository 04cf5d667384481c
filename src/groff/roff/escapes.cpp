// A line's text as tokens: plain characters, glyphs by name, font and size
// changes, the spaces and motions, and in-line equations. What cannot be
// shown (drawing, device control, colours) is dropped here, never printed.
#include <cstdio>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

// Glyph definitions (.char) that use each other stop here.
constexpr int MAX_GLYPH_NESTING = 16;

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// \[u00E9] and composites \[u0065_0301]: each part a hexadecimal code point.
bool unicode_glyph(std::string_view name, std::string& out) {
    if (name.size() < 5 || name[0] != 'u') return false;
    std::string text;
    std::size_t i = 1;
    while (i < name.size()) {
        std::uint32_t cp = 0;
        std::size_t start = i;
        while (i < name.size() && name[i] != '_') {
            char c = name[i];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0 || cp > 0x10FFFF) return false;
            cp = cp * 16 + static_cast<std::uint32_t>(d);
            ++i;
        }
        if (i - start < 4 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        append_utf8(text, cp);
        if (i < name.size()) ++i;
    }
    out += text;
    return true;
}

struct Tokenizer {
    Reader::State& st;
    std::vector<Token> out;
    int glyph_nesting = 0;
    bool in_equation = false;

    void text(std::string_view s) {
        if (s.empty()) return;
        if (!out.empty() && out.back().kind == TokenKind::Text) out.back().text += s;
        else out.push_back({TokenKind::Text, 0, std::string(s)});
    }
    void token(TokenKind k, std::int32_t value = 0, std::string s = {}) {
        out.push_back({k, value, std::move(s)});
    }
    void character(std::string_view c) {
        if (!st.translations.empty()) {
            auto it = st.translations.find(std::string(c));
            if (it != st.translations.end()) {
                const std::string& to = it->second;
                if (!to.empty() && to[0] == st.escape && glyph_nesting < MAX_GLYPH_NESTING) {
                    ++glyph_nesting;
                    run(to);
                    --glyph_nesting;
                } else {
                    text(to);
                }
                return;
            }
        }
        text(c);
    }
    void glyph(const std::string& name);
    void run(std::string_view s);
    std::size_t escape(std::string_view s, std::size_t i);
};

void Tokenizer::glyph(const std::string& name) {
    auto user = st.glyph_defs.find(name);
    if (user != st.glyph_defs.end() && glyph_nesting < MAX_GLYPH_NESTING) {
        ++glyph_nesting;
        run(user->second);
        --glyph_nesting;
        return;
    }
    if (const char* g = glyph_text(name)) {
        character(g);
        return;
    }
    std::string u;
    if (unicode_glyph(name, u)) {
        character(u);
        return;
    }
    if (name.size() > 4 && name.compare(0, 4, "char") == 0) {
        int code = 0;
        for (std::size_t k = 4; k < name.size() && code < 256; ++k) {
            if (name[k] < '0' || name[k] > '9') { code = -1; break; }
            code = code * 10 + (name[k] - '0');
        }
        if (code >= 32 && code < 256) {
            std::string c;
            append_utf8(c, static_cast<std::uint32_t>(code));
            character(c);
            return;
        }
    }
    st.report("unknown glyph \\[" + name + "]");
    text(name);
}

// Handles the escape at s[i] (the escape character); returns the index after it.
std::size_t Tokenizer::escape(std::string_view s, std::size_t i) {
    if (i + 1 >= s.size()) return s.size();
    const char c = s[i + 1];
    std::size_t at = i + 2;
    std::string name, arg;
    switch (c) {
    case '\\':
        if (st.escape == '\\') { text("\\"); return at; }
        break;
    case 'e':
    case 'E':
        text(std::string(1, st.escape == '\\' ? '\\' : st.escape));
        return at;
    case '-': text("-"); return at;
    case '.': text("."); return at;
    case '\'': text("\u00b4"); return at;
    case '`': text("`"); return at;
    case '_': text("_"); return at;
    case ' ':
    case '~': token(TokenKind::Space, SPACE_UNBREAKABLE); return at;
    case '0': token(TokenKind::Space, SPACE_DIGIT); return at;
    case '|': token(TokenKind::Space, SPACE_THIN); return at;
    case '^': token(TokenKind::Space, SPACE_HAIR); return at;
    case '&': case ')': case '/': case ',': case '%': case ':': case '{': case '}':
    case 'r':
        return at;
    case 'c': token(TokenKind::Continue); return at;
    case 't': token(TokenKind::Tab); return at;
    case 'a': token(TokenKind::Tab); return at;
    case 'p': token(TokenKind::Break); return at;
    case 'u': token(TokenKind::Up); return at;
    case 'd': token(TokenKind::Down); return at;
    case '"': case '#': return s.size();
    case '!': case '?': return s.size();  // transparent output: not for the page
    case '(':
    case '[': {
        std::size_t used = read_escape_name(s, i + 1, name);
        if (!used) return s.size();
        glyph(name);
        return i + 1 + used;
    }
    case 'C': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return s.size();
        glyph(arg);
        return at + used;
    }
    case 'N': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return s.size();
        glyph("char" + arg);
        return at + used;
    }
    case 'f': {
        std::size_t used = read_escape_name(s, at, name);
        if (!used) return s.size();
        token(TokenKind::Font, 0, name);
        return at + used;
    }
    case 'F': case 'm': case 'M': case 'Y': case 'k': case 'g': case 'V': case 'O': case 'j': {
        std::size_t used = read_escape_name(s, at, name);
        return used ? at + used : s.size();
    }
    case 's': {
        std::string size;
        std::size_t k = at;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) size += s[k++];
        if (k < s.size() && (s[k] == '(' || s[k] == '[' || s[k] == '\'')) {
            std::size_t used = s[k] == '\'' ? read_delimited(s, k, st.escape, arg)
                                            : read_escape_name(s, k, arg);
            if (!used) return s.size();
            k += used;
            if (!arg.empty() && (arg[0] == '+' || arg[0] == '-') && size.empty()) size = arg;
            else size += arg;
        } else if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
            // One digit, or two when the first is 1, 2 or 3 (an old form).
            size += s[k++];
            if (size.back() >= '1' && size.back() <= '3' && k < s.size() && s[k] >= '0' && s[k] <= '9')
                size += s[k++];
        }
        token(TokenKind::Size, 0, size);
        return k;
    }
    case 'h': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return s.size();
        std::int64_t v = 0;
        if (evaluate_expression(st, arg, 'm', v) && v >= 4000)
            token(TokenKind::Space, SPACE_MOTION, std::to_string(v));
        return at + used;
    }
    case 'v': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return s.size();
        std::int64_t v = 0;
        if (evaluate_expression(st, arg, 'v', v) && v != 0)
            token(v < 0 ? TokenKind::Up : TokenKind::Down, 0, std::to_string(v));
        return at + used;
    }
    case 'z':
        return at;  // the next character prints without width: print it
    case 'Z':
    case 'o': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return s.size();
        // Overstrikes print their characters; the first is what a reader sees.
        run(arg);
        return at + used;
    }
    case 'w': case 'A': case 'B': case 'D': case 'H': case 'l': case 'L': case 'R': case 'S':
    case 'X': case 'x': case 'b': case 'T': case 'U': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        return used ? at + used : s.size();
    }
    case '*':
    case 'n':
    case '$': {
        // Interpolation happened before; what is left came in through a
        // string that named itself: nothing more to print.
        std::size_t used = read_escape_name(s, at, name);
        return used ? at + used : s.size();
    }
    default:
        break;
    }
    st.report(std::string("unknown escape \\") + c);
    text(std::string(1, c));
    return at;
}

void Tokenizer::run(std::string_view s) {
    const bool escapes = st.escapes_on;
    const char e = st.escape;
    const bool eqn = st.eqn_delims.size() == 2;
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (escapes && c == e) {
            i = escape(s, i);
            continue;
        }
        if (eqn && c == st.eqn_delims[0]) {
            std::size_t close = s.find(st.eqn_delims[1], i + 1);
            if (close != std::string_view::npos) {
                token(TokenKind::Equation, 0, std::string(s.substr(i + 1, close - i - 1)));
                i = close + 1;
                continue;
            }
        }
        if (c == '\t') {
            token(TokenKind::Tab);
            ++i;
            continue;
        }
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {  // other control characters print nothing
            ++i;
            continue;
        }
        std::size_t n = u < 0x80 ? 1 : u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC0 ? 2 : 1;
        if (i + n > s.size()) n = s.size() - i;
        if (st.translations.empty()) {
            // Runs of plain characters go in at once.
            std::size_t j = i + n;
            while (j < s.size()) {
                char d = s[j];
                if ((escapes && d == e) || d == '\t' || static_cast<unsigned char>(d) < 0x20 ||
                    (eqn && d == st.eqn_delims[0]))
                    break;
                ++j;
            }
            text(s.substr(i, j - i));
            i = j;
            continue;
        }
        character(s.substr(i, n));
        i += n;
    }
}

}  // namespace

std::vector<Token> make_tokens(Reader::State& st, std::string_view text) {
    Tokenizer t{st, {}};
    t.run(text);
    return std::move(t.out);
}

}  // namespace kwilt::groff::roff
