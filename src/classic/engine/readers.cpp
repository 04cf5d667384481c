// The readers every handler uses to take words, tokens and arguments from
// the input. Each collects at most its limit (250 or 500 bytes), never
// splits a two-byte character and never consumes the terminating NUL; the
// argument readers hand what they collected to translate() in translated
// mode.
#include "classic/engine/readers.h"

#include "classic/engine/engine.h"

namespace kwilt::classic {

namespace {

unsigned char at(const char* in, int n) { return static_cast<unsigned char>(in[n]); }

constexpr bool is_word_byte(unsigned char b) { return is_letter(b) || is_digit(b) || b == '.'; }

// What each byte is to the word reader, looked up once per byte.
enum WordByte : unsigned char { NOT_WORD, WORD_BYTE, LEAD_BYTE };

struct WordClasses {
    WordByte of[256];
    constexpr WordClasses() : of() {
        for (int b = 0; b < 256; ++b) {
            auto u = static_cast<unsigned char>(b);
            of[b] = is_two_byte_lead(u) ? LEAD_BYTE : is_word_byte(u) ? WORD_BYTE : NOT_WORD;
        }
    }
};
constexpr WordClasses word_classes;

// Delivers the collected text into dest, copied raw or translated as a
// fragment.
void deliver(TranslatorState& st, std::string_view text, std::string& dest, Read mode,
             Scope scope) {
    if (mode == Read::TRANSLATED) {
        // translate takes a NUL-terminated text of its own.
        std::string fragment(text);
        dest.clear();
        translate(st, fragment.c_str(), dest, scope);
    } else {
        dest.assign(text.data(), text.size());
    }
}

// The number of bytes before the NUL, a newline or `stop`, at most
// LINE_LIMIT.
int line_length(const char* in, unsigned char stop) {
    int n = 0;
    while (n < LINE_LIMIT) {
        unsigned char b = at(in, n);
        if (b == 0 || b == '\n' || b == stop) break;
        ++n;
    }
    return n;
}

// A delimited argument after its opening delimiter: the text up to the
// closing delimiter (consumed), the NUL, or WORD_LIMIT collected bytes (the
// byte read then is consumed and dropped). Returns the bytes consumed.
int delimited_arg(const char* in, unsigned char close, std::string& text) {
    int n = 0;
    for (;;) {
        unsigned char b = at(in, n);
        if (b == 0) return n;
        if (b == close || static_cast<int>(text.size()) >= WORD_LIMIT) return n + 1;
        // A quoted blank becomes a LaTeX control space.
        if (close == '"' && b == ' ') text.push_back('\\');
        text.push_back(static_cast<char>(b));
        ++n;
        if (is_two_byte_lead(b) && at(in, n) != 0) {
            text.push_back(in[n]);
            ++n;
        }
    }
}

// A plain argument: the run up to a blank, "$", "}" (and "~" in equation
// mode), at most WORD_LIMIT bytes and a two-byte character whole. Returns
// its length.
int plain_arg_length(const TranslatorState& st, const char* in) {
    int n = 0;
    for (;;) {
        unsigned char b = at(in, n);
        if (b == 0 || b == ' ' || b == '\t' || b == '\n' || b == '$' || b == '}') return n;
        if ((st.math_mode && b == '~') || n >= WORD_LIMIT) return n;
        ++n;
        if (is_two_byte_lead(b) && at(in, n) != 0) ++n;
    }
}

}  // namespace

int skip_blanks(const char* in) {
    int n = 0;
    while (is_blank(at(in, n))) ++n;
    return n;
}

const char* skip_line(const char* in) {
    while (*in && *in != '\n') ++in;
    return *in ? in + 1 : in;
}

int get_word(const char* in, std::string& dest) {
    // Measure the word first and copy it once: this runs for every token.
    int n = 0;
    for (;;) {
        WordByte kind = word_classes.of[at(in, n)];
        if (kind == NOT_WORD || n >= WORD_LIMIT) break;
        ++n;
        // The second byte comes along without a new limit test.
        if (kind == LEAD_BYTE && at(in, n) != 0) ++n;
    }
    if (n == 0 && at(in, 0) != 0) n = 1;
    dest.clear();
    dest.append(in, static_cast<std::size_t>(n));
    return n;
}

int get_token(const char* in, std::string& dest) {
    dest.clear();
    int n = 0;
    while (n < WORD_LIMIT) {
        unsigned char b = at(in, n);
        if (b == 0 || b == ' ' || b == '\n' || b == '\t') break;
        dest.push_back(static_cast<char>(b));
        ++n;
    }
    return n;
}

int get_line_arg(TranslatorState& st, const char* in, std::string& dest, Read mode) {
    int n = line_length(in, '\n');
    deliver(st, std::string_view(in, static_cast<std::size_t>(n)), dest, mode, FRAGMENT);
    return n;
}

int append_translated_line(TranslatorState& st, const char* in, std::string& dest) {
    std::string piece;
    const char* p = in;
    do {
        p += get_line_arg(st, p, piece, Read::TRANSLATED);
        dest += piece;
    } while (*p && *p != '\n');
    return static_cast<int>(p - in);
}

int get_arg(TranslatorState& st, const char* in, std::string& dest, Read mode) {
    int n = 0;
    while (at(in, n) == ' ' || at(in, n) == '\t') ++n;
    unsigned char open = at(in, n);
    if (open == '{' || open == '"') {
        std::string text;
        n += 1 + delimited_arg(in + n + 1, open == '{' ? '}' : '"', text);
        deliver(st, text, dest, mode, ARGUMENT);
        return n;
    }
    int length = plain_arg_length(st, in + n);
    deliver(st, std::string_view(in + n, static_cast<std::size_t>(length)), dest, mode, ARGUMENT);
    return n + length;
}

int get_quoted_line_arg(TranslatorState& st, const char* in, std::string& dest, Read mode) {
    if (at(in, 0) != '"') return get_line_arg(st, in, dest, mode);
    int length = line_length(in + 1, '"');
    std::string_view text(in + 1, static_cast<std::size_t>(length));
    int n = 1 + length;
    // Whatever follows the closing quote on its line is dropped.
    while (at(in, n) != 0 && at(in, n) != '\n') ++n;
    deliver(st, text, dest, mode, FRAGMENT);
    return n;
}

}  // namespace kwilt::classic
