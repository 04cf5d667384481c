// Escape sequences: how far each reaches, and a line's text as tokens
// (characters, glyphs, font and size changes, spaces, in-line equations).
// What cannot be shown (drawing, device control, colours) is dropped here.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

// Glyph definitions (.char) and translations that use each other stop here,
// and so does the text they give for one line, however they branch.
constexpr int MAX_GLYPH_NESTING = 16;
constexpr std::size_t MAX_GLYPH_EXPANSION = std::size_t(64) << 10;
// Escapes inside the delimited arguments of escapes (\w'\h'\w'...'''...).
constexpr int MAX_ESCAPE_NESTING = 32;
// A horizontal motion this wide or wider is a space on the page (0.4 em).
constexpr std::int64_t MIN_MOTION_SPACE = 4000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The bytes of the UTF-8 character that starts with c; 0 for a
// continuation byte.
std::size_t utf8_length(unsigned char c) {
    return c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
}

// The escapes whose argument is delimited: \h'1i', \w'text', \X'...'.
bool takes_delimited(char c) {
    return c && std::strchr("hvwoZXDlLbBARSHxCN", c) != nullptr;
}
// The escapes whose argument is a name: \fB, \f(CW, \f[BI].
bool takes_name(char c) { return c && std::strchr("*nfFgkmMYVO$", c) != nullptr; }

std::size_t name_end(std::string_view text, std::size_t j) {
    if (j >= text.size()) return text.size();
    if (text[j] == '(') return std::min(j + 3, text.size());
    if (text[j] == '[') {
        std::size_t close = text.find(']', j + 1);
        return close == std::string_view::npos ? text.size() : close + 1;
    }
    return j + 1;
}

std::size_t delimited_end(std::string_view text, std::size_t j, char escape, int depth, bool& closed);

std::size_t length_at(std::string_view text, std::size_t at, char escape, int depth) {
    const std::size_t n = text.size();
    if (at + 1 >= n) return n - at;
    const char c = text[at + 1];
    std::size_t j = at + 2;
    if (c == '(') return std::min(at + 4, n) - at;
    if (c == '[') return name_end(text, at + 1) - at;
    if (c == '$' && j < n && std::strchr("*@^#", text[j]) && text[j]) return j + 1 - at;
    if (c == 'n' && j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (takes_name(c)) return name_end(text, j) - at;
    if (c == 's') {
        std::string size;
        return j + read_size(text, j, escape, size) - at;
    }
    if (takes_delimited(c) && depth < MAX_ESCAPE_NESTING) {
        bool closed;
        return delimited_end(text, j, escape, depth, closed) - at;
    }
    // One character after the escape, a whole one when it is UTF-8.
    std::size_t k = at + 2;
    while (k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) ++k;
    return k - at;
}

// The end of the delimited argument whose delimiter is at text[j]; an
// argument left open runs to the end of the text.
std::size_t delimited_end(std::string_view text, std::size_t j, char escape, int depth, bool& closed) {
    closed = false;
    if (j >= text.size()) return text.size();
    const char delim = text[j];
    if (delim == escape) return j;
    std::size_t k = j + 1;
    while (k < text.size()) {
        if (text[k] == escape) {
            k += length_at(text, k, escape, depth + 1);
            continue;
        }
        if (text[k] == delim) {
            closed = true;
            return k + 1;
        }
        ++k;
    }
    return text.size();
}

struct Tokenizer {
    Reader::State& st;
    std::vector<Token> out;
    TokenSink* sink = nullptr;  // when set, tokens go there and not to out
    int nesting = 0;
    std::size_t expanded = 0;
    std::vector<std::string> reported;  // messages given for this text

    explicit Tokenizer(Reader::State& state) : st(state) {}

    // Reports a problem once for this text, however often definitions
    // repeat it.
    template <class... Args>
    void report(MessageWith<sizeof...(Args)> id, const Args&... args) {
        std::string text = format_message(id, args...);
        if (std::find(reported.begin(), reported.end(), text) != reported.end()) return;
        st.report(id, args...);
        reported.push_back(std::move(text));
    }

    void text(std::string_view s) {
        if (s.empty()) return;
        if (sink) sink->text(s);
        else if (!out.empty() && out.back().kind == TokenKind::Text) out.back().text += s;
        else out.push_back({TokenKind::Text, 0, std::string(s)});
    }
    void token(TokenKind k, std::int32_t value = 0, std::string s = {}) {
        if (sink) sink->token({k, value, std::move(s)});
        else out.push_back({k, value, std::move(s)});
    }
    // A character to print, after .tr and .char.
    void character(std::string_view c);
    // Tokenises a definition's text (or, not expanded, an escape's argument).
    void nested(std::string_view s, bool expansion = true) {
        if (!expansion) {
            if (nesting >= MAX_GLYPH_NESTING) return;
            ++nesting;
            run(s);
            --nesting;
            return;
        }
        if (nesting >= MAX_GLYPH_NESTING || expanded > MAX_GLYPH_EXPANSION) return;
        expanded += s.size() + 1;
        if (expanded > MAX_GLYPH_EXPANSION) {
            if (!st.glyph_limit_reported)
                st.report(Message::GlyphExpansion);
            st.glyph_limit_reported = true;
            return;
        }
        // What they give counts with the macros' expansion too.
        if (!st.charge(s.size() + 1)) return;
        ++nesting;
        run(s);
        --nesting;
    }
    void glyph(const std::string& name, std::string_view written);
    void run(std::string_view s);
    std::size_t escape(std::string_view s, std::size_t i);
    std::size_t unknown(std::string_view s, std::size_t i);
    void rule(std::string_view arg);
    void overstrike(std::string_view arg);
};

// The combining mark a spacing accent stands for when a letter is struck
// over with it (\o'e\'' is é); 0 for any other character.
std::uint32_t combining_mark(std::string_view accent) {
    struct Mark {
        std::string_view spacing;
        std::uint32_t combining;
    };
    static constexpr Mark marks[] = {
        {"\u00b4", 0x0301}, {"'", 0x0301}, {"`", 0x0300}, {"^", 0x0302}, {"~", 0x0303},
        {"\u00a8", 0x0308}, {"\"", 0x0308}, {"\u00b8", 0x0327}, {",", 0x0327}, {"\u02c7", 0x030c},
        {"\u00af", 0x0304}, {"\u02d8", 0x0306}, {"\u02d9", 0x0307}, {"\u00b0", 0x030a},
        {"\u02da", 0x030a},
    };
    for (const Mark& m : marks)
        if (m.spacing == accent) return m.combining;
    // A combining mark (\(aa is one) stands for itself.
    if (accent.size() == 2 && (accent[0] == '\xcc' || accent[0] == '\xcd')) {
        std::uint32_t cp = (static_cast<std::uint32_t>(accent[0] & 0x1F) << 6) | (accent[1] & 0x3F);
        if (cp >= 0x300 && cp < 0x370) return cp;
    }
    return 0;
}

// \o'...': a letter struck over with an accent is the accented letter; any
// other characters are set one after another.
void Tokenizer::overstrike(std::string_view arg) {
    Tokenizer inner(st);
    inner.nesting = nesting + 1;
    if (inner.nesting < MAX_GLYPH_NESTING) inner.run(arg);
    std::string chars;
    for (const Token& t : inner.out)
        if (t.kind == TokenKind::Text) chars += t.text;
    std::size_t first = chars.empty() ? 0 : std::max<std::size_t>(utf8_length(static_cast<unsigned char>(chars[0])), 1);
    if (first < chars.size()) {
        std::string_view a = std::string_view(chars).substr(0, first), b = std::string_view(chars).substr(first);
        std::uint32_t mark = combining_mark(b);
        std::string_view letter = a;
        if (!mark && (mark = combining_mark(a))) letter = b;
        std::string composed;
        if (mark && letter.size() == 1 && std::isalpha(static_cast<unsigned char>(letter[0]))) {
            char name[16];
            std::snprintf(name, sizeof name, "u%04X_%04X", static_cast<unsigned>(letter[0]), mark);
            if (composite_glyph(name, composed) && !composed.empty() && utf8_length(static_cast<unsigned char>(composed[0])) == composed.size()) {
                character(composed);
                return;
            }
        }
    }
    text(chars);
}

// \l'N' and \l'Nc': a length, then the character that fills it (a plain
// one or an escape), when the whole is no length.
void Tokenizer::rule(std::string_view arg) {
    constexpr std::int64_t MAX_RULE = 72000 * 100;  // a hundred inches
    std::int64_t length = 0;
    std::string_view fill;
    if (!evaluate_text(arg, 'm', length)) {
        std::size_t split = arg.size();
        for (std::size_t i = 0; i < arg.size();) {
            std::size_t n = arg[i] == st.escape ? escape_length(arg, i, st.escape)
                                                : std::max<std::size_t>(utf8_length(static_cast<unsigned char>(arg[i])), 1);
            if (i + n >= arg.size()) {
                split = i;
                break;
            }
            i += n;
        }
        fill = arg.substr(split);
        if (!evaluate_text(arg.substr(0, split), 'm', length)) return;
    }
    if (length <= 0) return;
    std::string drawn;
    if (!fill.empty()) {
        Tokenizer inner(st);
        inner.nesting = nesting + 1;
        if (inner.nesting < MAX_GLYPH_NESTING) inner.run(fill);
        for (const Token& t : inner.out)
            if (t.kind == TokenKind::Text) drawn += t.text;
        // An underscore (\(ru, \(ul) is the baseline rule itself.
        if (drawn == "_") drawn.clear();
    }
    token(TokenKind::Rule, static_cast<std::int32_t>(std::min(length, MAX_RULE)), std::move(drawn));
}

void Tokenizer::character(std::string_view c) {
    if (st.has_translations()) {
        const std::string* to = nullptr;
        if (c.size() == 1) {
            int k = st.byte_translation[static_cast<unsigned char>(c[0])];
            if (k) to = &st.translation_targets[static_cast<std::size_t>(k - 1)];
        } else if (!st.translations.empty()) {
            auto it = st.translations.find(c);
            if (it != st.translations.end()) to = &it->second;
        }
        if (to) {
            // .tr to a blank is an unbreakable space, as troff sets it.
            if (*to == " ") token(TokenKind::Space, SPACE_UNBREAKABLE);
            else if (to->find(st.escape) != std::string::npos) nested(*to);
            else text(*to);
            return;
        }
    }
    text(c);
}

// The text of a glyph name that is not defined by .char; false when the
// name is unknown.
bool builtin_glyph(std::string_view name, std::string& out) {
    if (const char* g = glyph_text(name)) {
        out = g;
        return true;
    }
    if (composite_glyph(name, out)) return true;
    if (name.size() > 4 && name.substr(0, 4) == "char") {
        int code = 0;
        for (std::size_t k = 4; k < name.size() && code >= 0; ++k)
            code = is_digit(name[k]) && code < 1000 ? code * 10 + (name[k] - '0') : -1;
        if (code >= 32 && code < 256 && code != 127) {
            append_utf8(out, static_cast<std::uint32_t>(code));
            return true;
        }
        return false;
    }
    // \[x] of one character beyond ASCII is that character; an ASCII one
    // must be in the table (\[-] is, \[+] is not).
    std::size_t n = name.empty() ? 0 : utf8_length(static_cast<unsigned char>(name[0]));
    if (n > 1 && n == name.size()) {
        out.assign(name);
        return true;
    }
    return false;
}

void Tokenizer::glyph(const std::string& name, std::string_view written) {
    auto user = st.glyph_defs.find(name);
    if (user != st.glyph_defs.end()) {
        nested(user->second);
        return;
    }
    std::string g;
    if (builtin_glyph(name, g)) {
        character(g);
        return;
    }
    // As troff does, an unknown glyph sets nothing; the message names it.
    report(Message::UnknownGlyph, written);
}

std::size_t Tokenizer::unknown(std::string_view s, std::size_t i) {
    std::size_t end = i + length_at(s, i, st.escape, MAX_ESCAPE_NESTING);
    std::string_view what = s.substr(i + 1, end - i - 1);
    report(Message::UnknownEscape, what);
    nested(what, false);  // a tab stays a tab
    return end;
}

// Handles the escape at s[i] (the escape character, or the E of \E); returns
// the index after it.
std::size_t Tokenizer::escape(std::string_view s, std::size_t i) {
    // \E is the escape character too.
    while (i + 2 < s.size() && s[i + 1] == 'E' && st.escape != 'E') ++i;
    if (i + 1 >= s.size()) return s.size();
    const char c = s[i + 1];
    const std::size_t at = i + 2;
    std::string name, arg;
    if (c == st.escape) {
        text(std::string_view(&st.escape, 1));
        return at;
    }
    switch (c) {
    case 'e': text(std::string_view(&st.escape, 1)); return at;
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
    case '&': case ')': case '/': case ',': case '%': case ':': case '{': case '}': case 'r':
    case 'z':  // the next character without width: it still prints
        return at;
    case 'c':
        // The rest of the line after \c is not read.
        token(TokenKind::Continue);
        return s.size();
    case 't':
    case 'a': token(TokenKind::Tab); return at;
    case 'p': token(TokenKind::Break); return at;
    case 'u': token(TokenKind::Up); return at;
    case 'd': token(TokenKind::Down); return at;
    case '"': case '#':
    case '!': case '?':  // transparent output: not for the page
        return s.size();
    case '(':
    case '[': {
        std::size_t end = name_end(s, i + 1);
        if (c == '(' ? end != i + 4 : (end == s.size() && s.back() != ']')) return unknown(s, i);
        name = std::string(s.substr(i + 2, end - i - 2 - (c == '[')));
        glyph(name, s.substr(i, end - i));
        return end;
    }
    case 'C':
    case 'N': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return unknown(s, i);
        if (c == 'C') glyph(arg, s.substr(i, at + used - i));
        else glyph("char" + arg, s.substr(i, at + used - i));
        return at + used;
    }
    case 'f': {
        std::size_t used = read_escape_name(s, at, name);
        if (!used) return s.size();
        token(TokenKind::Font, 0, name);
        return at + used;
    }
    case 's': {
        std::size_t used = read_size(s, at, st.escape, arg);
        if (!used) {
            report(Message::SizeWithoutValue);
            return at;
        }
        token(TokenKind::Size, 0, arg);
        return at + used;
    }
    case 'F': case 'm': case 'M': case 'Y': case 'k': case 'O':
        return name_end(s, at);
    case 'h': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return s.size();
        std::int64_t v = 0;
        if (evaluate_text(arg, 'm', v) && v >= MIN_MOTION_SPACE)
            token(TokenKind::Space, SPACE_MOTION, std::to_string(v));
        return at + used;
    }
    case 'v': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return s.size();
        std::int64_t v = 0;
        if (evaluate_text(arg, 'v', v) && v != 0)
            token(v < 0 ? TokenKind::Up : TokenKind::Down, 0, std::to_string(v));
        return at + used;
    }
    case 'o': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return s.size();
        overstrike(arg);
        return at + used;
    }
    case 'Z': {
        // Zero-width text prints its characters.
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return s.size();
        nested(arg, false);
        return at + used;
    }
    case 'l': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        if (!used) return s.size();
        rule(arg);
        return at + used;
    }
    case 'D': case 'L': case 'b': case 'X': case 'S': case 'H': case 'x': {
        std::size_t used = read_delimited(s, at, st.escape, arg);
        return used ? at + used : s.size();
    }
    case '*': case 'n': case '$': case 'w': case 'A': case 'B': case 'R': case 'V': case 'g': {
        // Met in macro arguments, which are read in copy mode.
        std::string value;
        std::size_t end = interpolate_escape(st, s, i, value);
        nested(value);
        return end;
    }
    default:
        return unknown(s, i);
    }
}

// Marks the bytes where a run of plain text stops, for the current escape
// character, eqn delimiter and translations.
const std::array<std::uint8_t, 256>& stop_bytes(Reader::State& st) {
    const bool eqn = st.eqn_delims.size() == 2;
    const std::uint64_t key = static_cast<unsigned char>(st.escape) | std::uint64_t(st.escapes_on) << 8 |
                              std::uint64_t(eqn ? static_cast<unsigned char>(st.eqn_delims[0]) : 0) << 9 |
                              std::uint64_t(st.translation_changes) << 17;
    if (key == st.stop_bytes_for) return st.stop_bytes;
    auto& stop = st.stop_bytes;
    stop.fill(0);
    for (int c = 0; c < 0x20; ++c) stop[c] = 1;
    stop[0x7F] = 1;
    if (st.escapes_on) stop[static_cast<unsigned char>(st.escape)] = 1;
    if (eqn) stop[static_cast<unsigned char>(st.eqn_delims[0])] = 1;
    if (st.has_translations()) {
        for (int c = 0; c < 256; ++c)
            if (st.byte_translation[c]) stop[c] = 1;
        // Characters of more than one byte are looked up by their first.
        if (!st.translations.empty())
            for (int c = 0xC0; c < 256; ++c) stop[c] = 1;
    }
    st.stop_bytes_for = key;
    return stop;
}

// The end of the run of plain bytes from i (those stop does not mark):
// eight bytes a step while none is marked, then one by one.
std::size_t plain_end(std::string_view s, std::size_t i, const std::array<std::uint8_t, 256>& stop) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    while (i + 8 <= n && !(stop[b[i]] | stop[b[i + 1]] | stop[b[i + 2]] | stop[b[i + 3]] | stop[b[i + 4]] |
                           stop[b[i + 5]] | stop[b[i + 6]] | stop[b[i + 7]]))
        i += 8;
    while (i < n && !stop[b[i]]) ++i;
    return i;
}

void Tokenizer::run(std::string_view s) {
    const bool escapes = st.escapes_on;
    const char e = st.escape;
    const bool eqn = st.eqn_delims.size() == 2;
    const char open = eqn ? st.eqn_delims[0] : '\0';
    const auto& stop = stop_bytes(st);
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (!stop[static_cast<unsigned char>(c)]) {
            // Runs of plain characters go in at once.
            std::size_t j = plain_end(s, i + 1, stop);
            text(s.substr(i, j - i));
            i = j;
            continue;
        }
        if (escapes && c == e) {
            i = escape(s, i);
            continue;
        }
        if (eqn && c == open) {
            std::size_t close = s.find(st.eqn_delims[1], i + 1);
            if (close != std::string_view::npos) {
                token(TokenKind::Equation, 0, std::string(s.substr(i + 1, close - i - 1)));
                i = close + 1;
                continue;
            }
        }
        const auto u = static_cast<unsigned char>(c);
        if (c == '\t') {
            token(TokenKind::Tab);
            ++i;
            continue;
        }
        if (c == '\n') {  // from a macro interpolated as a string
            text(" ");
            ++i;
            continue;
        }
        if (u < 0x20 || u == 0x7F) {  // other control characters print nothing
            ++i;
            continue;
        }
        // A character that may be translated.
        std::size_t n = std::max<std::size_t>(utf8_length(u), 1);
        if (i + n > s.size()) n = s.size() - i;
        character(s.substr(i, n));
        i += n;
    }
}

}  // namespace

std::size_t escape_length(std::string_view text, std::size_t at, char escape) {
    return length_at(text, at, escape, 0);
}

std::size_t read_escape_name(std::string_view text, std::size_t at, std::string& name) {
    name.clear();
    if (at >= text.size()) return 0;
    const char c = text[at];
    if (c == '(') {
        if (at + 3 > text.size()) return 0;
        name.assign(text.substr(at + 1, 2));
        return 3;
    }
    if (c == '[') {
        std::size_t close = text.find(']', at + 1);
        if (close == std::string_view::npos) return 0;
        name.assign(text.substr(at + 1, close - at - 1));
        return close - at + 1;
    }
    name.assign(1, c);
    return 1;
}

std::size_t read_delimited(std::string_view text, std::size_t at, char escape, std::string& arg) {
    arg.clear();
    bool closed;
    std::size_t end = delimited_end(text, at, escape, 0, closed);
    if (!closed) return 0;
    arg.assign(text.substr(at + 1, end - at - 2));
    return end - at;
}

std::size_t read_size(std::string_view text, std::size_t at, char escape, std::string& size) {
    size.clear();
    const std::size_t n = text.size();
    std::size_t k = at;
    if (k < n && (text[k] == '+' || text[k] == '-')) size += text[k++];
    if (k >= n) return 0;
    const char c = text[k];
    if (c == '(') {
        std::size_t j = k + 1;
        if (size.empty() && j < n && (text[j] == '+' || text[j] == '-')) size += text[j++];
        if (j + 2 > n || !is_digit(text[j]) || !is_digit(text[j + 1])) return 0;
        size.append(text.substr(j, 2));
        return j + 2 - at;
    }
    if (is_digit(c)) {
        // One digit; two when the first is 1, 2 or 3 and no sign came before
        // (\s10 to \s39, the old form). The next character is never eaten.
        size += c;
        if (size.size() == 1 && c >= '1' && c <= '3' && k + 1 < n && is_digit(text[k + 1])) {
            size += text[k + 1];
            return k + 2 - at;
        }
        return k + 1 - at;
    }
    std::string inside;
    std::size_t used = 0;
    if (c == '[') {
        std::size_t close = text.find(']', k + 1);
        if (close == std::string_view::npos) return 0;
        inside.assign(text.substr(k + 1, close - k - 1));
        used = close + 1 - k;
    } else if (c == '\'' || (!is_digit(c) && c != escape && c != ' ' && c != '\t' &&
                             text.find(c, k + 1) != std::string_view::npos)) {
        used = read_delimited(text, k, escape, inside);
        if (!used) return 0;
    } else {
        return 0;
    }
    if (!size.empty() && !inside.empty() && (inside[0] == '+' || inside[0] == '-')) return 0;
    size += inside;
    return k + used - at;
}

bool glyph_known(const Reader::State& st, std::string_view name) {
    std::string ignored;
    return st.glyph_defs.count(name) > 0 || builtin_glyph(name, ignored);
}

std::vector<Token> make_tokens(Reader::State& st, std::string_view text) {
    std::vector<Token> out;
    make_tokens(st, text, out);
    return out;
}

std::size_t plain_length(Reader::State& st, std::string_view text) {
    return plain_end(text, 0, stop_bytes(st));
}

void make_tokens(Reader::State& st, std::string_view text, TokenSink& sink) {
    Tokenizer t(st);
    t.sink = &sink;
    t.run(text);
}

void make_tokens(Reader::State& st, std::string_view text, std::vector<Token>& out) {
    Tokenizer t(st);
    t.out = std::move(out);
    t.out.clear();
    t.out.reserve(4);
    t.run(text);
    out = std::move(t.out);
}

}  // namespace kwilt::groff::roff
