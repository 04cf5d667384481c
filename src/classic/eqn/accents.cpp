// Accents are postfix in eqn ("x bar") and prefix in TeX ("\bar x"): the
// operand is found at the end of this call's output, cut away and written
// again behind the accent command. An operand is at most WORD_LIMIT bytes;
// a longer one stays where it is and the accent is written after it, so
// each accent costs a bounded scan however long the text before it.
#include "classic/eqn/eqn.h"

namespace kwilt::classic {

namespace {

struct Operand {
    std::size_t start;  // npos when the operand is too long to move
    std::string text;
};

// The operand ending the output: a control word, a brace group or a word.
// Whatever follows it in the same blank-free run is kept with it, the whole
// run then braced, so no translated text is dropped.
//
// The word is read from the output itself, not from the run: where the run
// is empty (the scan stopped at a "$" or "{" just before the blanks) or is a
// lone backslash, the word there is a single blank, and that blank is the
// operand ("$$\n" then "vec" accents the newline; "\ " stays a control
// space rather than becoming "\}" once the group closes).
Operand find_operand(const Call& c) {
    std::size_t end = c.out.end_without_blanks();
    std::size_t start = c.out.scan_back_operand(end, WORD_LIMIT);
    if (start == std::string::npos || end - start > static_cast<std::size_t>(WORD_LIMIT))
        return {std::string::npos, std::string()};
    const char* at = c.out.from(start);
    std::string_view run(at, end - start);
    std::string text;
    if (*at == '\\') {
        get_word(at + 1, text);
        text.insert(0, "\\");
    } else if (*at == '{') {
        copy_group(run, text);
    } else {
        get_word(at, text);
    }
    if (text.size() < run.size()) text = "{" + std::string(run) + "}";
    return {start, text};
}

}  // namespace

void copy_group(std::string_view text, std::string& dest) {
    dest.clear();
    int depth = 0;
    for (char ch : text) {
        dest.push_back(ch);
        if (ch == '{')
            ++depth;
        else if (ch == '}' && --depth == 0)
            break;
    }
}

void put_accent(Call& c, std::string_view accent) {
    Operand op = find_operand(c);
    if (op.start != std::string::npos) c.out.cut(op.start);
    c.out.append("\\");
    c.out.append(accent);
    if (op.start == std::string::npos) return;
    c.out.append(" ");
    c.out.append(op.text);
}

void put_double_accent(Call& c, std::string_view first, std::string_view second) {
    Operand op = find_operand(c);
    if (op.start != std::string::npos) c.out.cut(op.start);
    c.out.append("\\");
    c.out.append(first);
    c.out.append("{\\");
    c.out.append(second);
    if (op.start != std::string::npos) {
        c.out.append(" ");
        c.out.append(op.text);
    }
    c.out.append("}");
}

void eqn_accent(Call& c) {
    // Nothing before it in this call to put the accent on.
    if (c.at_start) {
        c.out.append("\\");
        c.out.append(c.word);
        return;
    }
    int blanks = skip_blanks(c.in);
    std::string next;
    int n = get_word(c.in + blanks, next);
    if (find_accent(next) >= 0) {
        c.in += blanks + n;
        put_double_accent(c, c.word, next);
    } else {
        put_accent(c, c.word);
    }
}

}  // namespace kwilt::classic
