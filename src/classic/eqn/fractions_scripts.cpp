// over and the scripts (sup, to, sub, from): infix and postfix in eqn, so
// they rewrite the end of this call's output. Denominators and script
// arguments are read ahead and translated by nested calls in equation mode.
#include "classic/eqn/eqn.h"

namespace kwilt::classic {

namespace {

// Blanks and "$" bound the run of text an over takes as numerator.
constexpr std::string_view RUN_STOPS = " \t\n$";

bool is_font_word(const std::string& word) {
    return word == "roman" || word == "bold" || word == "italic";
}

bool next_word_is_over(const char* in) {
    std::string next;
    get_word(in + skip_blanks(in), next);
    return next == "over";
}

// Rewrites the end of the output so that a "{" opens the fraction before
// its numerator; the blanks after the numerator are kept.
void over_numerator(Call& c) {
    std::size_t end = c.out.end_without_blanks();
    std::string blanks = c.out.cut(end);
    if (end > c.out.start() && c.out.at(end - 1) == '}' && !c.over_after_script) {
        // The group's own "{" opens the fraction.
        c.out.cut(end - 1);
        c.out.append(" ");
    } else {
        std::string run = c.out.cut(c.out.scan_back_to(end, RUN_STOPS));
        c.out.append("{");
        c.out.append(run);
        c.over_after_script = false;
    }
    c.out.append(blanks);
}

}  // namespace

// With nothing before over in this call no "{" is written, so no "}" is
// either: a braced denominator keeps its own braces and a plain one is left
// open, which keeps every call's output balanced.
void eqn_over(Call& c) {
    if (!c.at_start) over_numerator(c);
    c.out.append("\\over");
    c.in += skip_blanks(c.in);
    c.out.append(" ");
    if (*c.in == '{') {
        // Its closing brace, written as it stands, closes the fraction.
        if (!c.at_start) ++c.in;
        return;
    }
    c.in = read_denominator(c.st, c.in, c.spare_buffer);
    c.out.append(c.spare_buffer);
    if (!c.at_start) c.out.append("}");
}

// A word and the sub and sup pairs after it. A pair that would take the
// text past WORD_LIMIT is left in the input and translated after the
// fraction, so nothing is dropped.
const char* read_denominator(TranslatorState& st, const char* in, std::string& dest) {
    std::string word;
    in += get_word(in, word);
    std::string text = word + " ";
    in += skip_blanks(in);
    int n = get_word(in, word);
    while (word == "sub" || word == "sup") {
        const char* after = in + n;
        after += skip_blanks(after);
        std::string arg;
        int m = get_word(after, arg);
        if (text.size() + word.size() + arg.size() + 2 > static_cast<std::size_t>(WORD_LIMIT))
            break;
        text += word + " " + arg + " ";
        in = after + m;
        in += skip_blanks(in);
        n = get_word(in, word);
    }
    dest.clear();
    translate(st, text.c_str(), dest, FRAGMENT);
    return in;
}

void eqn_script(Call& c) {
    // The script attaches to what precedes it.
    c.out.cut(c.out.end_without_blanks());
    bool sup = c.word == "sup" || c.word == "to";
    c.out.append(sup ? "^" : "_");
    c.in += skip_blanks(c.in);
    int n = read_script_arg(c.st, c.in, c.spare_buffer);
    c.in = advance(c.in, n);
    if (n <= 1) {
        c.out.append(c.spare_buffer);
        return;
    }
    c.out.appendf("{%s}", c.spare_buffer.c_str());
    if (next_word_is_over(c.in)) c.over_after_script = true;
}

// The argument runs to a blank, "$", "}" or "~". A font word takes its own
// argument with it, so that the font applies inside the script.
int read_script_arg(TranslatorState& st, const char* in, std::string& dest) {
    const char* p = in;
    while (*p == ' ' || *p == '\t') ++p;
    std::string text;
    while (text.size() < static_cast<std::size_t>(WORD_LIMIT)) {
        unsigned char b = static_cast<unsigned char>(*p);
        if (b == 0 || is_blank(b) || b == '$' || b == '}' || b == '~') break;
        text.push_back(*p++);
        if (is_two_byte_lead(b) && *p) text.push_back(*p++);
    }
    if (is_font_word(text) && *p) {
        text.push_back(*p++);
        std::string arg;
        p += get_arg(st, p, arg, Read::RAW);
        text += arg;
    }
    dest.clear();
    translate(st, text.c_str(), dest, FRAGMENT);
    return static_cast<int>(p - in);
}

}  // namespace kwilt::classic
