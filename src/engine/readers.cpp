// The readers every handler uses to take words, tokens and arguments from
// the input. Each collects at most its limit (250 or 500 bytes), never
// splits a two-byte character and never consumes the terminating NUL; the
// argument readers hand what they collected to translate() in translated
// mode.
#include "engine/engine.h"

namespace kwilt {

namespace {

unsigned char at(const char* in, int n) { return static_cast<unsigned char>(in[n]); }

bool is_word_byte(unsigned char b) { return is_letter(b) || is_digit(b) || b == '.'; }

// Delivers the collected text into dest, raw or translated as a fragment.
void deliver(TranslatorState& st, const std::string& text, std::string& dest, int mode,
             int no_requests) {
    dest.clear();
    if (mode == TRANSLATED)
        translate(st, text.c_str(), dest, no_requests, 1);
    else
        dest = text;
}

// Copies bytes up to the NUL, a newline or `stop`, at most LINE_LIMIT of
// them; returns the count.
int collect_line(const char* in, std::string& text, unsigned char stop) {
    text.clear();
    int n = 0;
    while (n < LINE_LIMIT) {
        unsigned char b = at(in, n);
        if (b == 0 || b == '\n' || b == stop) break;
        text.push_back(static_cast<char>(b));
        ++n;
    }
    return n;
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
    dest.clear();
    int n = 0;
    for (;;) {
        unsigned char b = at(in, n);
        if (is_two_byte_lead(b)) {
            if (n >= WORD_LIMIT) break;
            dest.push_back(static_cast<char>(b));
            ++n;
            // The second byte comes along without a new limit test.
            if (at(in, n) != 0) {
                dest.push_back(in[n]);
                ++n;
            }
        } else if (is_word_byte(b)) {
            if (n >= WORD_LIMIT) break;
            dest.push_back(static_cast<char>(b));
            ++n;
        } else {
            break;
        }
    }
    if (n == 0 && at(in, 0) != 0) {
        dest.push_back(in[0]);
        n = 1;
    }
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

int get_line_arg(TranslatorState& st, const char* in, std::string& dest, int mode) {
    std::string text;
    int n = collect_line(in, text, '\n');
    deliver(st, text, dest, mode, 0);
    return n;
}

int get_arg(TranslatorState& st, const char* in, std::string& dest, int mode) {
    std::string text;
    int n = 0;
    while (at(in, n) == ' ' || at(in, n) == '\t') ++n;
    unsigned char open = at(in, n);
    if (open == '{' || open == '"') {
        unsigned char close = open == '{' ? '}' : '"';
        ++n;
        for (;;) {
            unsigned char b = at(in, n);
            if (b == 0) break;
            if (b == close) {
                ++n;
                break;
            }
            if (static_cast<int>(text.size()) >= WORD_LIMIT) {
                ++n;  // the byte read at the limit is dropped
                break;
            }
            // A quoted blank becomes a LaTeX control space.
            if (close == '"' && b == ' ') text.push_back('\\');
            text.push_back(static_cast<char>(b));
            ++n;
            if (is_two_byte_lead(b) && at(in, n) != 0) {
                text.push_back(in[n]);
                ++n;
            }
        }
    } else {
        for (;;) {
            unsigned char b = at(in, n);
            if (b == 0 || b == ' ' || b == '\t' || b == '\n' || b == '$' || b == '}') break;
            if (st.math_mode && b == '~') break;
            if (static_cast<int>(text.size()) >= WORD_LIMIT) break;
            text.push_back(static_cast<char>(b));
            ++n;
            if (is_two_byte_lead(b) && at(in, n) != 0) {
                text.push_back(in[n]);
                ++n;
            }
        }
    }
    deliver(st, text, dest, mode, 1);
    return n;
}

int get_quoted_line_arg(TranslatorState& st, const char* in, std::string& dest, int mode) {
    if (at(in, 0) != '"') return get_line_arg(st, in, dest, mode);
    std::string text;
    int n = 1 + collect_line(in + 1, text, '"');
    // Whatever follows the closing quote on its line is dropped.
    while (at(in, n) != 0 && at(in, n) != '\n') ++n;
    deliver(st, text, dest, mode, 0);
    return n;
}

}  // namespace kwilt
