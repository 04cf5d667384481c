// Font requests: a font for one argument or for the text that follows,
// the man-page requests that alternate two fonts over their arguments, and
// the boxed argument. None of them touches the font memory of the \f escapes.
#include "classic/requests/requests.h"

namespace kwilt::classic {

namespace {

const char* font_of_letter(char letter) {
    switch (letter) {
    case 'B': return "\\bf";
    case 'I': return "\\it";
    default: return "\\rm";
    }
}

// The font for one argument, or for the text that follows when there is
// none.
void single_font(Call& c, const char* font) {
    c.in += get_arg(c.st, c.in, c.arg_buffer, Read::TRANSLATED);
    if (c.arg_buffer.empty())
        c.out.appendf("\\%s", font);
    else
        c.out.appendf("{\\%s %s}", font, c.arg_buffer.c_str());
}

// The arguments in the fonts of the request name's two letters by turns.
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

}  // namespace

void bold_request(Call& c) { single_font(c, "bf"); }
void italic_request(Call& c) { single_font(c, "it"); }
void roman_request(Call& c) { single_font(c, "rm"); }

void alternating_fonts(Call& c) {
    alternate_fonts(c.st, c.in, c.out, c.word);
    c.in = skip_line(c.in);
    c.out.append("\n");
}

void box_request(Call& c) {
    c.in += get_arg(c.st, c.in, c.arg_buffer, Read::TRANSLATED);
    c.out.appendf("\\fbox{%s}", c.arg_buffer.c_str());
}

}  // namespace kwilt::classic
