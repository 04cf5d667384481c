// Math nodes as TeX mathematics: one case per kind of math node, symbols
// through the same character table as text.
#include "groff/latex/writer.h"

namespace kwilt::groff::latex {

using tree::Kind;
using tree::Node;

namespace {

void math_text(Writer& w, std::string_view s, bool roman) {
    if (roman) w.out += "\\mathrm{";
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            // One character beyond ASCII: the symbol table's math form.
            std::size_t n = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : 2;
            std::string one(s.substr(i, n));
            char32_t cp = 0;
            cp = u >= 0xF0 ? u & 0x07 : u >= 0xE0 ? u & 0x0F : u & 0x1F;
            for (std::size_t k = 1; k < one.size(); ++k) cp = (cp << 6) | (one[k] & 0x3F);
            if (!unicode_to_latex(cp, true, w.out)) w.out += '?';
            i += n - 1;
            continue;
        }
        switch (c) {
        case '\\': w.out += "\\backslash "; break;
        case '{': w.out += "\\{"; break;
        case '}': w.out += "\\}"; break;
        case '$': w.out += "\\$"; break;
        case '&': w.out += "\\&"; break;
        case '#': w.out += "\\#"; break;
        case '%': w.out += "\\%"; break;
        case '_': w.out += "\\_"; break;
        case '^': w.out += "\\hat{}"; break;
        case '~': w.out += "\\sim "; break;
        default:
            if (u >= 0x20 && u != 0x7F) w.out += c;
            break;
        }
    }
    if (roman) w.out += '}';
}

}  // namespace

void write_math(Writer& w, const Node& n) {
    switch (n.kind) {
    case Kind::MathRow:
        for (const auto& c : n.children) {
            write_math(w, *c);
            w.out += ' ';
        }
        break;
    case Kind::MathIdent: math_text(w, n.text, n.style.italic == false && n.style.bold); break;
    case Kind::MathNumber:
    case Kind::MathSymbol: math_text(w, n.text, false); break;
    case Kind::MathText: math_text(w, n.text, true); break;
    default:
        for (const auto& c : n.children) write_math(w, *c);
        break;
    }
}

}  // namespace kwilt::groff::latex
