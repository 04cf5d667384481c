// The one place where text becomes LaTeX: special characters, ligatures
// troff does not make, and the characters beyond ASCII, as text commands or
// as mathematics.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "groff/latex/writer.h"
#include "groff/utf8.h"

namespace kwilt::groff::latex {

namespace {

// Text without a space this long may break after a comma, a bar or a slash.
constexpr std::size_t LONG_RUN = 24;

struct Symbol {
    char32_t cp;
    const char* text;  // in text mode; nullptr: math only
    const char* math;  // in math mode (and \ensuremath in text)
};

// Sorted by code point. Characters in neither column of a row below and
// within Latin-1 or Latin Extended-A go through as UTF-8: the T1 and TS1
// fonts hold them.
constexpr auto symbols = std::to_array<Symbol>({
    {0x00A0, "~", "~"},
    {0x00AC, "\\textlnot{}", "\\neg "},
    {0x00AD, "\\-", ""},
    {0x00B0, "\\textdegree{}", "^\\circ "},
    {0x00B1, "\\textpm{}", "\\pm "},
    {0x00B5, "\\textmu{}", "\\mu "},
    {0x00B7, "\\textperiodcentered{}", "\\cdot "},
    {0x00BD, "\\textonehalf{}", "\\frac12"},
    {0x00D7, "\\texttimes{}", "\\times "},
    {0x00F7, "\\textdiv{}", "\\div "},
    {0x0131, "\\i{}", "\\imath "},
    // Times's mathematics (mathptmx) has no \jmath, \coprod or \amalg.
    {0x0237, "\\j{}", "\\text{\\j}"},
    {0x02C6, "\\textasciicircum{}", "\\hat{}"},
    {0x02C7, "\\textasciicaron{}", "\\check{}"},
    {0x02D8, "\\textasciibreve{}", "\\breve{}"},
    {0x02D9, "\\.{}", "\\dot{}"},
    {0x02DA, "\\r{}", "\\mathring{}"},
    {0x02DB, "\\k{}", ""},
    {0x02DC, "\\textasciitilde{}", "\\tilde{}"},
    {0x02DD, "\\H{}", ""},
    {0x0391, nullptr, "\\mathrm{A}"},
    {0x0392, nullptr, "\\mathrm{B}"},
    {0x0393, nullptr, "\\Gamma "},
    {0x0394, nullptr, "\\Delta "},
    {0x0395, nullptr, "\\mathrm{E}"},
    {0x0396, nullptr, "\\mathrm{Z}"},
    {0x0397, nullptr, "\\mathrm{H}"},
    {0x0398, nullptr, "\\Theta "},
    {0x0399, nullptr, "\\mathrm{I}"},
    {0x039A, nullptr, "\\mathrm{K}"},
    {0x039B, nullptr, "\\Lambda "},
    {0x039C, nullptr, "\\mathrm{M}"},
    {0x039D, nullptr, "\\mathrm{N}"},
    {0x039E, nullptr, "\\Xi "},
    {0x039F, nullptr, "\\mathrm{O}"},
    {0x03A0, nullptr, "\\Pi "},
    {0x03A1, nullptr, "\\mathrm{P}"},
    {0x03A3, nullptr, "\\Sigma "},
    {0x03A4, nullptr, "\\mathrm{T}"},
    {0x03A5, nullptr, "\\Upsilon "},
    {0x03A6, nullptr, "\\Phi "},
    {0x03A7, nullptr, "\\mathrm{X}"},
    {0x03A8, nullptr, "\\Psi "},
    {0x03A9, nullptr, "\\Omega "},
    {0x03B1, nullptr, "\\alpha "},
    {0x03B2, nullptr, "\\beta "},
    {0x03B3, nullptr, "\\gamma "},
    {0x03B4, nullptr, "\\delta "},
    {0x03B5, nullptr, "\\varepsilon "},
    {0x03B6, nullptr, "\\zeta "},
    {0x03B7, nullptr, "\\eta "},
    {0x03B8, nullptr, "\\theta "},
    {0x03B9, nullptr, "\\iota "},
    {0x03BA, nullptr, "\\kappa "},
    {0x03BB, nullptr, "\\lambda "},
    {0x03BC, nullptr, "\\mu "},
    {0x03BD, nullptr, "\\nu "},
    {0x03BE, nullptr, "\\xi "},
    {0x03BF, nullptr, "o"},
    {0x03C0, nullptr, "\\pi "},
    {0x03C1, nullptr, "\\rho "},
    {0x03C2, nullptr, "\\varsigma "},
    {0x03C3, nullptr, "\\sigma "},
    {0x03C4, nullptr, "\\tau "},
    {0x03C5, nullptr, "\\upsilon "},
    {0x03C6, nullptr, "\\varphi "},
    {0x03C7, nullptr, "\\chi "},
    {0x03C8, nullptr, "\\psi "},
    {0x03C9, nullptr, "\\omega "},
    {0x03D1, nullptr, "\\vartheta "},
    {0x03D5, nullptr, "\\phi "},
    {0x03D6, nullptr, "\\varpi "},
    {0x03F5, nullptr, "\\epsilon "},
    {0x2002, "\\enspace{}", "\\enspace "},
    {0x2003, "\\quad{}", "\\quad "},
    {0x2007, "\\hphantom{0}", "\\hphantom{0}"},
    {0x2009, "\\,", "\\,"},
    {0x200A, "\\kern.08em{}", "\\kern.08em "},
    {0x200B, "\\hspace{0pt}", ""},
    {0x200C, "", ""},
    {0x200D, "", ""},
    {0x2010, "-", "-"},
    {0x2011, "\\mbox{-}", "-"},
    {0x2012, "\\textendash{}", "-"},
    {0x2013, "\\textendash{}", "\\mbox{--}"},
    {0x2014, "\\textemdash{}", "\\mbox{---}"},
    {0x2015, "\\textemdash{}", "\\mbox{---}"},
    {0x2016, "\\textbardbl{}", "\\Vert "},
    {0x2018, "`", "`"},
    {0x2019, "'", "'"},
    {0x201A, "\\quotesinglbase{}", ","},
    {0x201C, "``", "``"},
    {0x201D, "''", "''"},
    {0x201E, "\\quotedblbase{}", ",,"},
    {0x2020, "\\textdagger{}", "\\dagger "},
    {0x2021, "\\textdaggerdbl{}", "\\ddagger "},
    {0x2022, "\\textbullet{}", "\\bullet "},
    {0x2026, "\\dots{}", "\\ldots "},
    {0x2030, "\\textperthousand{}", "\\text{\\textperthousand}"},
    {0x2032, nullptr, "\\prime "},
    {0x2033, nullptr, "\\prime\\prime "},
    {0x2039, "\\guilsinglleft{}", "<"},
    {0x203A, "\\guilsinglright{}", ">"},
    {0x203E, "\\textasciimacron{}", "\\overline{}"},
    {0x2044, "\\textfractionsolidus{}", "/"},
    {0x20AC, "\\texteuro{}", "\\text{\\texteuro}"},
    {0x2102, nullptr, "\\mathbb{C}"},
    {0x210F, nullptr, "\\hslash "},
    {0x2111, nullptr, "\\Im "},
    {0x2113, nullptr, "\\ell "},
    {0x2115, nullptr, "\\mathbb{N}"},
    {0x2118, nullptr, "\\wp "},
    {0x211A, nullptr, "\\mathbb{Q}"},
    {0x211C, nullptr, "\\Re "},
    {0x211D, nullptr, "\\mathbb{R}"},
    {0x2122, "\\texttrademark{}", "\\text{\\texttrademark}"},
    {0x2124, nullptr, "\\mathbb{Z}"},
    {0x2135, nullptr, "\\aleph "},
    {0x2153, "1/3", "\\frac13"},
    {0x2154, "2/3", "\\frac23"},
    {0x215B, "1/8", "\\frac18"},
    {0x215C, "3/8", "\\frac38"},
    {0x215D, "5/8", "\\frac58"},
    {0x215E, "7/8", "\\frac78"},
    {0x2190, nullptr, "\\leftarrow "},
    {0x2191, nullptr, "\\uparrow "},
    {0x2192, nullptr, "\\rightarrow "},
    {0x2193, nullptr, "\\downarrow "},
    {0x2194, nullptr, "\\leftrightarrow "},
    {0x2195, nullptr, "\\updownarrow "},
    {0x21B5, nullptr, "\\hookleftarrow "},
    {0x21D0, nullptr, "\\Leftarrow "},
    {0x21D1, nullptr, "\\Uparrow "},
    {0x21D2, nullptr, "\\Rightarrow "},
    {0x21D3, nullptr, "\\Downarrow "},
    {0x21D4, nullptr, "\\Leftrightarrow "},
    {0x21D5, nullptr, "\\Updownarrow "},
    {0x2200, nullptr, "\\forall "},
    {0x2202, nullptr, "\\partial "},
    {0x2203, nullptr, "\\exists "},
    {0x2204, nullptr, "\\nexists "},
    {0x2205, nullptr, "\\emptyset "},
    {0x2207, nullptr, "\\nabla "},
    {0x2208, nullptr, "\\in "},
    {0x2209, nullptr, "\\notin "},
    {0x220B, nullptr, "\\ni "},
    {0x220F, nullptr, "\\prod "},
    {0x2210, nullptr, "\\kwiltcoprod "},
    {0x2211, nullptr, "\\sum "},
    {0x2212, "\\textminus{}", "-"},
    {0x2213, nullptr, "\\mp "},
    {0x2215, "/", "/"},
    {0x2217, nullptr, "\\ast "},
    {0x2218, nullptr, "\\circ "},
    {0x2219, nullptr, "\\bullet "},
    {0x221A, nullptr, "\\surd "},
    {0x221D, nullptr, "\\propto "},
    {0x221E, nullptr, "\\infty "},
    {0x2220, nullptr, "\\angle "},
    {0x2223, nullptr, "\\mid "},
    {0x2225, nullptr, "\\parallel "},
    {0x2227, nullptr, "\\wedge "},
    {0x2228, nullptr, "\\vee "},
    {0x2229, nullptr, "\\cap "},
    {0x222A, nullptr, "\\cup "},
    {0x222B, nullptr, "\\int "},
    {0x222C, nullptr, "\\iint "},
    {0x222E, nullptr, "\\oint "},
    {0x2234, nullptr, "\\therefore "},
    {0x2235, nullptr, "\\because "},
    {0x223C, nullptr, "\\sim "},
    {0x2243, nullptr, "\\simeq "},
    {0x2245, nullptr, "\\cong "},
    {0x2248, nullptr, "\\approx "},
    {0x2260, nullptr, "\\neq "},
    {0x2261, nullptr, "\\equiv "},
    {0x2264, nullptr, "\\leq "},
    {0x2265, nullptr, "\\geq "},
    {0x226A, nullptr, "\\ll "},
    {0x226B, nullptr, "\\gg "},
    {0x2282, nullptr, "\\subset "},
    {0x2283, nullptr, "\\supset "},
    {0x2284, nullptr, "\\not\\subset "},
    {0x2286, nullptr, "\\subseteq "},
    {0x2287, nullptr, "\\supseteq "},
    {0x2295, nullptr, "\\oplus "},
    {0x2297, nullptr, "\\otimes "},
    {0x22A2, nullptr, "\\vdash "},
    {0x22A3, nullptr, "\\dashv "},
    {0x22A4, nullptr, "\\top "},
    {0x22A5, nullptr, "\\perp "},
    {0x22C2, nullptr, "\\bigcap "},
    {0x22C3, nullptr, "\\bigcup "},
    {0x22C4, nullptr, "\\diamond "},
    {0x22C5, nullptr, "\\cdot "},
    {0x22EE, nullptr, "\\vdots "},
    {0x22EF, nullptr, "\\cdots "},
    {0x2308, nullptr, "\\lceil "},
    {0x2309, nullptr, "\\rceil "},
    {0x230A, nullptr, "\\lfloor "},
    {0x230B, nullptr, "\\rfloor "},
    {0x2329, nullptr, "\\langle "},
    {0x232A, nullptr, "\\rangle "},
    {0x23AA, "|", "|"},  // \(bv, the bar that pieces of braces stand on
    {0x2500, "-", "-"},
    {0x2502, "|", "|"},
    {0x250C, "+", "+"},
    {0x2510, "+", "+"},
    {0x2514, "+", "+"},
    {0x2518, "+", "+"},
    {0x251C, "+", "+"},
    {0x2524, "+", "+"},
    {0x252C, "+", "+"},
    {0x2534, "+", "+"},
    {0x253C, "+", "+"},
    {0x25A1, nullptr, "\\square "},
    {0x25CA, nullptr, "\\lozenge "},
    {0x25CB, "\\textopenbullet{}", "\\circ "},
    {0x25CF, "\\textbullet{}", "\\bullet "},
    // Pointing hands, check and ballot marks: the nearest shapes the
    // standard fonts have.
    {0x261A, nullptr, "\\Leftarrow "},
    {0x261B, nullptr, "\\Rightarrow "},
    {0x261C, nullptr, "\\Leftarrow "},
    {0x261E, nullptr, "\\Rightarrow "},
    {0x2660, nullptr, "\\spadesuit "},
    {0x2663, nullptr, "\\clubsuit "},
    {0x2665, nullptr, "\\heartsuit "},
    {0x2666, nullptr, "\\diamondsuit "},
    {0x2713, "\\checkmark{}", "\\checkmark "},
    {0x2714, "\\checkmark{}", "\\checkmark "},
    {0x2717, nullptr, "\\times "},
    {0x2718, nullptr, "\\times "},
    {0x27E8, nullptr, "\\langle "},
    {0x27E9, nullptr, "\\rangle "},
    {0xFB00, "ff", "ff"},
    {0xFB01, "fi", "fi"},
    {0xFB02, "fl", "fl"},
    {0xFB03, "ffi", "ffi"},
    {0xFB04, "ffl", "ffl"},
    {0xFEFF, "", ""},
});

static_assert(std::is_sorted(symbols.begin(), symbols.end(),
                             [](const Symbol& a, const Symbol& b) { return a.cp < b.cp; }));

// The accent command for a combining mark that follows a letter, or
// nullptr.
const char* combining_accent(char32_t cp) {
    switch (cp) {
    case 0x0300: return "\\`";
    case 0x0301: return "\\'";
    case 0x0302: return "\\^";
    case 0x0303: return "\\~";
    case 0x0304: return "\\=";
    case 0x0306: return "\\u";
    case 0x0307: return "\\.";
    case 0x0308: return "\\\"";
    case 0x030A: return "\\r";
    case 0x030B: return "\\H";
    case 0x030C: return "\\v";
    case 0x0327: return "\\c";
    case 0x0328: return "\\k";
    default: return nullptr;
    }
}

}  // namespace

bool unicode_to_latex(char32_t cp, bool math, std::string& out) {
    auto it = std::lower_bound(symbols.begin(), symbols.end(), cp,
                               [](const Symbol& s, char32_t c) { return s.cp < c; });
    if (it != symbols.end() && it->cp == cp) {
        if (math) {
            out += it->math;
        } else if (it->text) {
            out += it->text;
        } else {
            // The closing brace ends the command: a blank before it would be
            // set in typewriter lines, where every blank counts.
            std::string_view m = it->math;
            if (m.ends_with(' ')) m.remove_suffix(1);
            out += "\\ensuremath{";
            out += m;
            out += '}';
        }
        return true;
    }
    // Control codes and combining marks left without a letter show nothing.
    if ((cp >= 0x80 && cp < 0xA0) || (cp >= 0x300 && cp < 0x370)) return true;
    // Latin-1 and Latin Extended-A: the T1 and TS1 fonts hold them.
    if ((cp >= 0xA0 && cp <= 0x17F) && !math) {
        append_utf8(out, cp);
        return true;
    }
    if (cp >= 0xC0 && cp <= 0x17F && math) {
        out += "\\text{";
        append_utf8(out, cp);
        out += '}';
        return true;
    }
    return false;
}

void escape_url(std::string_view url, std::string& out) {
    static constexpr std::string_view kept = "-._~:/?[]@!$&'()*+,;=";
    static constexpr char hex[] = "0123456789ABCDEF";
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) continue;
        if (ch == '#' || ch == '%') {
            out += '\\';
            out += ch;
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                   kept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

namespace {

// Letters, digits and blanks stand for themselves, unless a letter has a
// combining mark after it.
constexpr std::array<bool, 256> plain_bytes = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                         (c >= '0' && c <= '9') || c == ' ';
    return t;
}();

bool plain_char(char c) { return plain_bytes[static_cast<unsigned char>(c)]; }

// What a run copies as it stands: the plain bytes and the punctuation that
// LaTeX takes as it is in every mode. A point breaks a URL (EscapeMode::url),
// so there it is not one of them.
// Bytes rather than bools, so that eight of them are tested with one &.
using ByteSet = std::array<std::uint8_t, 256>;
constexpr ByteSet copied_bytes(bool url) {
    ByteSet t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = plain_bytes[c];
    for (char c : std::string_view(";:()[]=+*@")) t[static_cast<unsigned char>(c)] = 1;
    if (!url) t['.'] = 1;
    return t;
}
constexpr ByteSet copied_in_text = copied_bytes(false);
constexpr ByteSet copied_in_urls = copied_bytes(true);

// The end of the run of copied bytes from i: eight bytes a step while they
// all are, then one by one.
std::size_t copied_run_end(std::string_view s, std::size_t i, const ByteSet& copied) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    while (i + 8 <= n && (copied[b[i]] & copied[b[i + 1]] & copied[b[i + 2]] & copied[b[i + 3]] &
                          copied[b[i + 4]] & copied[b[i + 5]] & copied[b[i + 6]] & copied[b[i + 7]]))
        i += 8;
    while (i < n && copied[b[i]]) ++i;
    return i;
}

bool combining_lead_byte(char c) { return c == '\xCC' || c == '\xCD'; }

// A hyphen inside a name (git-config, not the dashes of --all) where the
// usual break after it is forbidden.
bool hyphen_joins_words(std::string_view s, std::size_t at, const EscapeMode& mode) {
    return mode.hyphen_breaks && at >= 1 && plain_char(s[at - 1]) && s[at - 1] != ' ';
}

}  // namespace

void escape_text(std::string_view s, std::string& out, EscapeMode mode) {
    std::size_t run = mode.run ? *mode.run : 0;  // bytes since the last space
    const auto& copied = mode.url ? copied_in_urls : copied_in_text;
    for (std::size_t i = 0; i < s.size();) {
        // Most text is a run of plain characters, copied in one piece.
        std::size_t end = copied_run_end(s, i, copied);
        // A letter followed by a combining mark is left for the accent below.
        if (end > i && end < s.size() && combining_lead_byte(s[end])) --end;
        if (end > i) {
            out.append(s, i, end - i);
            std::size_t space = s.substr(i, end - i).rfind(' ');
            run = space == std::string_view::npos ? run + (end - i) : end - i - space - 1;
            i = end;
            continue;
        }
        char c = s[i];
        char next = i + 1 < s.size() ? s[i + 1] : '\0';
        run = c == ' ' || c == '\t' ? 0 : run + 1;
        if (static_cast<unsigned char>(c) < 0x80) {
            // A letter with a combining mark after it: the accented letter.
            if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && !mode.unicode_engine &&
                (next == '\xCC' || next == '\xCD')) {
                std::size_t k = i + 1;
                if (const char* accent = combining_accent(decode_utf8(s, k))) {
                    out += accent;
                    out += '{';
                    out += c;
                    out += '}';
                    i = k;
                    continue;
                }
            }
            ++i;
            switch (c) {
            case '\\': out += "\\textbackslash{}"; break;
            case '{': out += "\\{"; break;
            case '}': out += "\\}"; break;
            case '$': out += "\\$"; break;
            case '&': out += "\\&"; break;
            case '#': out += "\\#"; break;
            case '%': out += "\\%"; break;
            case '_': out += "\\_"; break;
            case '^': out += "\\textasciicircum{}"; break;
            case '~': out += "\\textasciitilde{}"; break;
            // Kept lines (alltt) make no ligatures and show quotes as typed.
            case '-':
                out += next == '-' && !mode.kept_lines ? "-{}" : "-";
                break;
            case '<':
            case '>':
                out += c;
                if (next == c && !mode.kept_lines) out += "{}";
                break;
            case '!':
            case '?':
                out += c;
                if (next == '`' && !mode.kept_lines) out += "{}";
                break;
            case ',':
                out += next == ',' && !mode.kept_lines ? ",{}" : ",";
                break;
            case '\'':
                if (mode.kept_lines) out += "\\textquotesingle{}";
                else out += next == '\'' ? "'{}" : "'";
                break;
            case '`':
                if (mode.kept_lines) out += "\\textasciigrave{}";
                else out += next == '`' ? "`{}" : "`";
                break;
            case '"': out += "\\textquotedbl{}"; break;
            case '|': out += "\\textbar{}"; break;
            case '\t':
            case '\n':
            case '\r': out += ' '; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
                break;
            }
            if (mode.url && (c == '/' || c == '.') && next != '/' && next != '\0')
                out += "\\allowbreak{}";
            // A list or path without spaces longer than a line could hold
            // breaks after its commas, bars and slashes rather than run off
            // the page, and after its hyphens where the usual break there is
            // forbidden.
            else if (!mode.kept_lines && run >= LONG_RUN &&
                     (c == ',' || c == '|' || c == '/' || (c == '-' && hyphen_joins_words(s, i - 1, mode))) &&
                     next != c && next != ' ' && (next != '\0' || c == '-'))
                out += "\\allowbreak{}";
            continue;
        }
        char32_t cp = decode_utf8(s, i);
        // Only ASCII bytes may become LaTeX's special characters, and they
        // are escaped above; a decoded character below 0x80 (which the
        // decoder never gives) would pass unescaped, so it is set by its code.
        if (cp < 0x80) cp = 0xFFFD;
        if (cp == 0xA0 && mode.kept_lines) {
            out += ' ';
            continue;
        }
        // Typewriter lines keep columns on a grid that a sixth or a twelfth
        // of an em would break.
        if ((cp == 0x2009 || cp == 0x200A) && mode.kept_lines) continue;
        if (cp == 0x2002) {
            // A run of en spaces (a tab's): blanks of the typewriter grid, or
            // one skip that no line start discards.
            int count = 1;
            while (s.substr(i).starts_with("\u2002") && count < 400) {
                i += 3;
                ++count;
            }
            if (mode.grid) {
                out.append(static_cast<std::size_t>(count), ' ');
            } else {
                out += "\\hspace*{" + std::to_string(count / 2) + (count % 2 ? ".5em}" : ".0em}");
            }
            continue;
        }
        if (mode.unicode_engine && cp >= 0x3000) {
            append_utf8(out, cp);
            continue;
        }
        if (!unicode_to_latex(cp, false, out)) {
            if (mode.unicode_engine) {
                append_utf8(out, cp);
            } else {
                // Nothing known: shown by its code, never a LaTeX error.
                char code[16];
                std::snprintf(code, sizeof code, "[U+%04X]", static_cast<unsigned>(cp));
                out += code;
            }
        }
    }
    if (mode.run) *mode.run = run;
}

}  // namespace kwilt::groff::latex
