// Font requests: a font for one argument or for the text that follows,
// the man-page requests that alternate two fonts over their arguments, and
// the boxed argument. None of them touches the font memory of the \f escapes.
#include "requests/requests.h"

namespace kwilt {

namespace {

const char* font_of_request(const std::string& name) {
    if (same_word(name, ".B") || same_word(name, ".bf")) return "bf";
    if (same_word(name, ".I") || same_word(name, ".it")) return "it";
    if (same_word(name, ".R") || same_word(name, ".rm")) return "rm";
    return nullptr;
}

const char* font_of_letter(char letter) {
    switch (letter) {
    case 'B': return "\\bf";
    case 'I': return "\\it";
    default: return "\\rm";
    }
}

bool is_alternating(const std::string& name) {
    return same_word(name, ".BR") || same_word(name, ".BI") || same_word(name, ".IR") ||
           same_word(name, ".IB") || same_word(name, ".RI") || same_word(name, ".RB");
}

}  // namespace

bool single_font_request(Call& c) {
    const char* font = font_of_request(c.word);
    if (!font) return false;
    c.in += get_arg(c.st, c.in, c.arg_buffer, Read::TRANSLATED);
    if (c.arg_buffer.empty())
        c.out.appendf("\\%s", font);
    else
        c.out.appendf("{\\%s %s}", font, c.arg_buffer.c_str());
    return true;
}

void alternate_fonts(TranslatorState& st, const char* in, Output& out,
                     const std::string& name) {
    const char* fonts[2] = {font_of_letter(name[1]), font_of_letter(name[2])};
    std::string arg;
    for (int which = 0; *in && *in != '\n'; which ^= 1) {
        int n = get_arg(st, in, arg, Read::TRANSLATED);
        if (n == 0) break;
        in += n;
        out.appendf("{%s %s}", fonts[which], arg.c_str());
        while (*in == ' ' || *in == '\t') ++in;
    }
}

bool alternating_font_request(Call& c) {
    if (!c.st.man_mode || !is_alternating(c.word)) return false;
    alternate_fonts(c.st, c.in, c.out, c.word);
    c.in = skip_line(c.in);
    c.out.append("\n");
    return true;
}

bool box_request(Call& c) {
    if (!same_word(c.word, ".BX")) return false;
    c.in += get_arg(c.st, c.in, c.arg_buffer, Read::TRANSLATED);
    c.out.appendf("\\fbox{%s}", c.arg_buffer.c_str());
    return true;
}

}  // namespace kwilt
