// The eqn constructs that read what follows them and write at once: fonts,
// the size words that are dropped, left and right brackets, and the local
// motions. Arguments are translated by nested calls, in equation mode.
#include <cstdint>

#include "classic/eqn/eqn.h"

namespace kwilt::classic {

namespace {

struct FontWord {
    const char* word;
    const char* format;
};

constexpr FontWord font_words[] = {
    {"bold", "{\\bf %s}"},
    {"roman", "{\\rm %s}"},
    {"italic", "{\\it %s}"},
};

struct Motion {
    const char* word;
    const char* command;
    const char* unit;
};

// Amounts are in hundredths of the unit.
constexpr Motion motions[] = {
    {"up", "\\raise", "ex"},
    {"down", "\\lower", "ex"},
    {"fwd", "\\kern", "em"},
    {"back", "\\kern-", "em"},
};
constexpr double MOTION_DIVISOR = 100.0;

}  // namespace

void eqn_font(Call& c) {
    int n = get_arg(c.st, c.in, c.arg_buffer, Read::TRANSLATED);
    c.in = advance(c.in, n);
    for (const FontWord& f : font_words)
        if (c.word == f.word) c.out.appendf(f.format, c.arg_buffer.c_str());
}

// Point sizes and fonts of the whole equation are not carried over.
void eqn_skip_line(Call& c) { c.in = skip_line(c.in); }

void eqn_size(Call& c) {
    int n = get_arg(c.st, c.in, c.arg_buffer, Read::RAW);
    c.in = advance(c.in, n);
}

void eqn_left_right(Call& c) {
    bool left = c.word == "left";
    c.out.append(left ? "\\left" : "\\right");
    c.in += skip_blanks(c.in);
    std::string next;
    int n = get_word(c.in, next);
    if (next == "floor") {
        c.in += n;
        c.out.append(left ? "\\lfloor" : "\\rfloor");
    } else if (next == "nothing" || next == "\"") {
        c.in += n;
        c.out.append(".");
        // The second quote of an empty string.
        if (next == "\"") c.in = advance(c.in, 1);
    } else if (next == "{" || next == "}") {
        // The brace itself is written as the next token.
        c.out.append("\\");
    }
}

int motion_amount(std::string_view word) {
    int n = 0;
    for (char ch : word) {
        if (!is_digit(static_cast<unsigned char>(ch))) break;
        n = n * 10 + (ch - '0');
        // Held at the top of the 16-bit range: a longer digit string never
        // overflows and never turns negative.
        if (n > INT16_MAX) n = INT16_MAX;
    }
    return n;
}

void eqn_motion(Call& c) {
    for (const Motion& m : motions) {
        if (c.word != m.word) continue;
        c.out.append(m.command);
        c.in += skip_blanks(c.in);
        std::string amount;
        c.in += get_word(c.in, amount);
        c.out.appendf("%4.2f%s", motion_amount(amount) / MOTION_DIVISOR, m.unit);
        return;
    }
}

}  // namespace kwilt::classic
