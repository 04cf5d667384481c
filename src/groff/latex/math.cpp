// Math nodes as TeX mathematics (amsmath): one case per kind of math node,
// characters through the same table as text, quoted text through
// escape_text. Displays are equation* when centred, flush-left blocks when
// .EQ L or I asked for it, and the style's mark/lineup commands when eqn's
// mark and lineup line successive displays up.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "groff/latex/writer.h"
#include "groff/utf8.h"

namespace kwilt::groff::latex {

using tree::Kind;
using tree::Node;

namespace {

// The builder nests far less; this bounds the recursion for any tree.
constexpr int MAX_MATH_DEPTH = 400;
// Some amsmath commands set their argument several times over (\boldsymbol,
// \overrightarrow, nested accents); past this many around each other the
// plain forms are used, so that TeX's work stays linear.
constexpr int MAX_COSTLY_NESTING = 3;

bool one_character(std::string_view s) {
    if (s.empty()) return false;
    std::size_t i = 0;
    decode_utf8(s, i);
    return i == s.size();
}

// Functions TeX knows by name; the others eqn sets upright go through
// \operatorname, and and/if/for are plain words.
constexpr std::string_view tex_functions[] = {
    "cos", "cosh", "det", "exp", "lim", "ln", "log", "max", "min", "sin", "sinh", "tan", "tanh",
};

// Delimiters TeX can grow, by the character eqn was given.
struct Fence {
    std::string_view text;
    const char* tex;
};

constexpr Fence fences[] = {
    {"(", "("},         {")", ")"},          {"[", "["},          {"]", "]"},
    {"{", "\\{"},       {"}", "\\}"},        {"|", "|"},          {"||", "\\|"},
    {"\u2016", "\\|"},  {"<", "\\langle"},   {">", "\\rangle"},  {"\u27e8", "\\langle"},
    {"\u27e9", "\\rangle"}, {"\u2329", "\\langle"}, {"\u232a", "\\rangle"},
    {"\u230a", "\\lfloor"}, {"\u230b", "\\rfloor"}, {"\u2308", "\\lceil"}, {"\u2309", "\\rceil"},
    {"/", "/"},         {"\\", "\\backslash"}, {"\u2191", "\\uparrow"}, {"\u2193", "\\downarrow"},
};

// The first or last node of a row, rows inside it opened.
const Node& edge(const Node& n, bool first) {
    const Node* e = &n;
    while (e->kind == Kind::MathRow && !e->children.empty())
        e = first ? e->children.front().get() : e->children.back().get();
    return *e;
}

bool is_prime(const Node& n) { return n.kind == Kind::MathSymbol && n.text == "\u2032"; }

// What ends in ^ or _ of \limits, where a prime would be a second one.
bool has_superscript(const Node& n) {
    switch (n.kind) {
    case Kind::MathScripts: {
        const Node& sup = *n.children.back();
        return !(sup.kind == Kind::MathRow && sup.children.empty());
    }
    case Kind::MathLimits: return true;
    case Kind::MathAccent: return n.text.empty() || n.text == "utilde";
    default: return false;
    }
}

struct MathWriter {
    std::string& out;
    bool display;
    int depth = 0;
    int scripts = 0;       // inside a subscript, superscript or limit
    int costly = 0;        // costly amsmath commands around
    bool bold = false;     // inside a bold font already
    tree::Style font{};    // the font quoted text is set in
    bool font_named = false;

    void node(const Node& n);
    void children(const Node& n) {
        std::vector<const Node*> nodes;
        for (const auto& c : n.children) nodes.push_back(c.get());
        row(nodes);
    }
    void row(const std::vector<const Node*>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Node& c = *nodes[i];
            if (i && is_prime(edge(c, true))) {
                // A prime is a superscript to TeX: it joins what is before
                // it (' ' would be two), unless that has one already.
                if (has_superscript(edge(*nodes[i - 1], false))) out += "{}";
            } else if (i && !out.empty() && out.back() != ' ') {
                out += ' ';
            }
            node(c);
        }
    }
    void group(const Node& n) {
        out += '{';
        node(n);
        out += '}';
    }
    void character(std::string_view utf8);
    void characters(std::string_view s) {
        for (std::size_t i = 0; i < s.size();) {
            std::size_t start = i;
            decode_utf8(s, i);
            character(s.substr(start, i - start));
        }
    }
    void text(const Node& n);
    void scripts_of(const Node& n);
    // A scripts or limits node's lower and upper parts (children 1 and 2),
    // each only when it is there.
    void lower_and_upper(const Node& n);
    void limits(const Node& n);
    void fence(const Node& n);
    void array(const Node& n);
    void accent(const Node& n);
    void font_change(const Node& n);
    void in_box(const Node& body, const char* before, const std::string& after);
    void space(int hundredths);
    bool large_operator(const Node& n) const;
    bool simple(const Node& n) const;
};

void MathWriter::character(std::string_view c) {
    if (c.size() == 1) {
        char ch = c[0];
        switch (ch) {
        case '\\': out += "\\backslash "; return;
        case '{': out += "\\{"; return;
        case '}': out += "\\}"; return;
        case '$': out += "\\$"; return;
        case '&': out += "\\&"; return;
        case '#': out += "\\#"; return;
        case '%': out += "\\%"; return;
        case '_': out += "\\_"; return;
        case '^': out += "\\hat{}"; return;
        case '~': out += "\\sim "; return;
        case '"': out += "\\text{\\textquotedbl}"; return;
        default:
            if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) out += ch;
            return;
        }
    }
    // A prime is TeX's ' so that it sits as a superscript does.
    if (c == "\u2032") {
        out += '\'';
        return;
    }
    std::size_t i = 0;
    char32_t cp = decode_utf8(c, i);
    if (unicode_to_latex(cp, true, out)) return;
    // Nothing known of it: as text, which shows its code.
    out += "\\text{";
    escape_text(c, out);
    out += '}';
}

// Quoted text keeps its spaces: set as text in the font around it.
void MathWriter::text(const Node& n) {
    if (n.text.empty()) {
        out += "{}";
        return;
    }
    const char* open = "\\textit{";
    const char* close = "}";
    if (n.value == 1 || (font_named && !font.bold && !font.italic && !font.mono)) {
        open = "\\textnormal{";
    } else if (font_named && font.mono) {
        open = "\\texttt{";
    } else if (font_named && font.bold) {
        open = font.italic ? "\\textbf{\\textit{" : "\\textbf{\\textup{";
        close = "}}";
    }
    out += open;
    escape_text(n.text, out);
    out += close;
}

bool MathWriter::large_operator(const Node& n) const {
    if (n.kind == Kind::MathSymbol) return n.value == 1;
    if (n.kind == Kind::MathFunction)
        return n.text != "and" && n.text != "if" && n.text != "for";
    return false;
}

// A base that takes scripts without braces, and an accent's narrow form.
bool MathWriter::simple(const Node& n) const {
    switch (n.kind) {
    case Kind::MathIdent:
    case Kind::MathNumber:
    case Kind::MathSymbol: return one_character(n.text);
    default: return false;
    }
}

void MathWriter::lower_and_upper(const Node& n) {
    ++scripts;
    for (int k : {1, 2}) {
        const Node& s = *n.children[static_cast<std::size_t>(k)];
        if (s.kind == Kind::MathRow && s.children.empty()) continue;
        out += k == 1 ? "_" : "^";
        group(s);
    }
    --scripts;
}

void MathWriter::scripts_of(const Node& n) {
    const Node& base = *n.children[0];
    if (large_operator(base)) {
        node(base);
        // eqn sets a script beside the operator, as on any other base.
        out += "\\nolimits";
    } else if (simple(base) && base.text != "\u2032") {
        node(base);
    } else if (base.kind == Kind::MathText && base.text.empty()) {
        out += "{}";
    } else {
        group(base);
    }
    lower_and_upper(n);
}

void MathWriter::limits(const Node& n) {
    const Node& base = *n.children[0];
    if (large_operator(base)) {
        node(base);
    } else {
        // As amsmath's \overset does, without setting the base twice.
        out += "\\mathop{\\kern0pt ";
        node(base);
        out += '}';
    }
    out += "\\limits";
    lower_and_upper(n);
}

void MathWriter::fence(const Node& n) {
    auto find = [](std::string_view d) -> const Fence* {
        for (const Fence& f : fences)
            if (f.text == d) return &f;
        return nullptr;
    };
    const Fence* l = find(n.text);
    const Fence* r = find(n.text2);
    out += "\\left";
    out += l ? l->tex : ".";
    out += ' ';
    if (!l && !n.text.empty()) {
        characters(n.text);
        out += ' ';
    }
    for (const auto& c : n.children) node(*c);
    if (!r && !n.text2.empty()) {
        out += ' ';
        characters(n.text2);
    }
    out += " \\right";
    out += r ? r->tex : ".";
}

char align_letter(std::int32_t a) {
    return a == tree::MATH_LEFT ? 'l' : a == tree::MATH_RIGHT ? 'r' : 'c';
}

// A pile, or a matrix column by column: an array row by row.
void MathWriter::array(const Node& n) {
    std::vector<const Node*> columns;
    if (n.kind == Kind::MathPile) columns.push_back(&n);
    else
        for (const auto& c : n.children) columns.push_back(c.get());
    std::size_t rows = 0;
    for (const Node* c : columns) rows = std::max(rows, c->children.size());
    if (rows == 0) {
        out += "{}";
        return;
    }
    // A pile in a script or limit stays as small as the script (subarray
    // sets l and c only); elsewhere eqn's piles are as large as a display.
    bool small = scripts > 0;
    bool sub = small && columns.size() == 1 && columns[0]->value != tree::MATH_RIGHT;
    if (sub) {
        out += "\\begin{subarray}{";
        out += align_letter(columns[0]->value);
        out += '}';
    } else {
        out += "\\begin{array}{@{}";
        for (std::size_t k = 0; k < columns.size(); ++k) out += align_letter(columns[k]->value);
        out += "@{}}";
    }
    int saved = scripts;
    scripts = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        out += r ? " \\\\ " : " ";
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k) out += " & ";
            if (r >= columns[k]->children.size()) continue;
            if (small && !sub) out += "\\scriptstyle ";
            else if (display && !small) out += "\\displaystyle ";
            // Inside the cell the script level starts again for TeX, but
            // not for sizes: they stay relative to the script.
            scripts = small ? 1 : 0;
            node(*columns[k]->children[r]);
        }
    }
    scripts = saved;
    out += sub ? " \\end{subarray}" : " \\end{array}";
}

void MathWriter::accent(const Node& n) {
    const Node& base = *n.children[0];
    const std::string& a = n.text;
    if (a.empty() || a == "utilde") {
        out += "\\mathop{\\kern0pt ";
        node(base);
        out += n.value == 1 ? "}\\limits_" : "}\\limits^";
        ++scripts;
        if (a == "utilde") out += "{\\sim}";
        else if (n.children.size() > 1) group(*n.children[1]);
        else out += "{}";
        --scripts;
        return;
    }
    // One character, in whatever font: the accent's narrow form.
    const Node* inner = &base;
    while ((inner->kind == Kind::MathFont || inner->kind == Kind::MathRow) &&
           inner->children.size() == 1)
        inner = inner->children[0].get();
    bool narrow = simple(*inner);
    const char* command = "\\overline{";
    if (a == "under") command = "\\underline{";
    else if (costly >= MAX_COSTLY_NESTING) command = "\\overline{";
    else if (a == "bar") command = narrow ? "\\bar{" : "\\overline{";
    else if (a == "dot") command = "\\dot{";
    else if (a == "dotdot") command = "\\ddot{";
    else if (a == "hat") command = narrow ? "\\hat{" : "\\widehat{";
    else if (a == "tilde") command = narrow ? "\\tilde{" : "\\widetilde{";
    else if (a == "vec") command = narrow ? "\\vec{" : "\\overrightarrow{";
    else if (a == "dyad") command = "\\overleftrightarrow{";
    bool plain = std::string_view(command) == "\\overline{" || std::string_view(command) == "\\underline{";
    out += command;
    if (!plain) ++costly;
    node(base);
    if (!plain) --costly;
    out += '}';
}

// \mbox around a formula of its own: for sizes and vertical shifts, which
// TeX's mathematics cannot change inside a formula.
void MathWriter::in_box(const Node& body, const char* before, const std::string& after) {
    out += before;
    out += '$';
    if (display && scripts == 0) out += "\\displaystyle ";
    int saved = scripts;
    scripts = 0;
    node(body);
    scripts = saved;
    out += '$';
    out += after;
}

void MathWriter::font_change(const Node& n) {
    const Node* body = n.children.empty() ? nullptr : n.children[0].get();
    if (!body) return;
    if (n.value == 2) {
        int size = n.style.size;
        // Scripts are made smaller by TeX already.
        if (size == 0 || (size < 0 && scripts > 0)) {
            node(*body);
            return;
        }
        int points = std::clamp(10 + size, 5, 36);
        char buf[64];
        std::snprintf(buf, sizeof buf, "\\mbox{\\fontsize{%d}{%d}\\selectfont", points,
                      points + points / 5);
        in_box(*body, buf, "}");
        return;
    }
    tree::Style saved_font = font;
    bool saved_named = font_named, saved_bold = bold;
    if (body->kind == Kind::MathText && n.value == 0) {
        // Quoted text takes the font itself.
        font = n.style;
        font_named = true;
        text(*body);
        font = saved_font;
        font_named = saved_named;
        return;
    }
    const char* command;
    bool costs = false;
    if (n.value == 1 || (n.style.bold && n.style.italic)) {
        // fat thickens the font it is in; \boldsymbol does that for letters
        // and symbols alike.
        costs = !bold && costly < MAX_COSTLY_NESTING;
        command = costs ? "\\boldsymbol{" : bold ? "{" : "\\mathbf{";
        if (n.value == 0) font = n.style;
        else font.bold = true;
        bold = true;
    } else if (n.style.bold) {
        command = "\\mathbf{";
        font = n.style;
        bold = true;
    } else if (n.style.italic) {
        command = "\\mathit{";
        font = n.style;
    } else if (n.style.mono) {
        command = "\\mathtt{";
        font = n.style;
    } else {
        command = "\\mathrm{";
        font = n.style;
    }
    font_named = true;
    out += command;
    if (costs) ++costly;
    node(*body);
    if (costs) --costly;
    out += '}';
    font = saved_font;
    font_named = saved_named;
    bold = saved_bold;
}

void MathWriter::space(int v) {
    switch (v) {
    case 17: out += "\\,"; return;
    case -17: out += "\\!"; return;
    case 33: out += "\\ "; return;
    case 100: out += "\\quad "; return;
    case 0: return;
    default: break;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "\\hspace{%s%d.%02dem}", v < 0 ? "-" : "", std::abs(v) / 100,
                  std::abs(v) % 100);
    out += buf;
}

void MathWriter::node(const Node& n) {
    if (depth >= MAX_MATH_DEPTH) return;
    ++depth;
    switch (n.kind) {
    case Kind::MathRow: children(n); break;
    case Kind::MathIdent:
        // A word in the text italic, as eqn sets it, not letters spaced
        // apart as TeX sets variables side by side.
        if (!font_named && !one_character(n.text)) {
            out += "\\mathit{";
            characters(n.text);
            out += '}';
        } else {
            characters(n.text);
        }
        break;
    case Kind::MathNumber:
    case Kind::MathSymbol: characters(n.text); break;
    case Kind::MathFunction:
        if (std::find(std::begin(tex_functions), std::end(tex_functions), n.text) !=
            std::end(tex_functions)) {
            out += '\\';
            out += n.text;
            out += ' ';
        } else {
            out += large_operator(n) ? "\\operatorname{" : "\\mathrm{";
            characters(n.text);
            out += '}';
        }
        break;
    case Kind::MathText: text(n); break;
    case Kind::MathFraction:
        if (n.children.size() == 2) {
            // eqn keeps the parts of a displayed fraction at full size.
            out += n.value == 1 ? "\\tfrac" : display && scripts == 0 ? "\\dfrac" : "\\frac";
            group(*n.children[0]);
            group(*n.children[1]);
        }
        break;
    case Kind::MathScripts:
        if (n.children.size() == 3) scripts_of(n);
        break;
    case Kind::MathLimits:
        if (n.children.size() == 3) limits(n);
        break;
    case Kind::MathRoot:
        out += "\\sqrt";
        if (!n.children.empty()) group(*n.children[0]);
        else out += "{}";
        break;
    case Kind::MathFence: fence(n); break;
    case Kind::MathPile:
    case Kind::MathMatrix: array(n); break;
    case Kind::MathColumn: children(n); break;
    case Kind::MathAccent:
        if (!n.children.empty()) accent(n);
        break;
    case Kind::MathFont: font_change(n); break;
    case Kind::MathSpace: space(n.value); break;
    case Kind::MathShift:
        if (!n.children.empty()) {
            char buf[48];
            int v = n.value;
            std::snprintf(buf, sizeof buf, "\\raisebox{%s%d.%02dem}{", v < 0 ? "-" : "",
                          std::abs(v) / 100, std::abs(v) % 100);
            in_box(*n.children[0], buf, "}");
        }
        break;
    case Kind::MathMark: break;
    default:
        // Not mathematics: nothing a formula can hold.
        break;
    }
    --depth;
}

// The parts of a display before and after its mark or lineup, when it sits
// in the top row; false when there is none there.
bool split_at_mark(const Node& math, std::int32_t& which, std::vector<const Node*>& before,
                   std::vector<const Node*>& after) {
    if (math.kind != Kind::MathRow) return false;
    bool found = false;
    for (const auto& c : math.children) {
        if (!found && c->kind == Kind::MathMark) {
            found = true;
            which = c->value;
            continue;
        }
        (found ? after : before).push_back(c.get());
    }
    return found;
}

}  // namespace

void write_inline_math(Writer& w, const Node& n, bool kept_lines) {
    w.out += kept_lines ? "\\kwiltkeptmath{" : "$";
    std::size_t start = w.out.size();
    MathWriter m{w.out, false};
    for (const auto& c : n.children) m.node(*c);
    // $$ would open a display.
    if (w.out.size() == start) w.out += "{}";
    w.out += kept_lines ? "}" : "$";
}

// The TeX of some math nodes side by side; never blank, for a blank line
// in a display is a paragraph's end to TeX.
std::string display_math(const std::vector<const Node*>& nodes) {
    std::string body;
    MathWriter m{body, true};
    m.row(nodes);
    std::size_t start = body.find_first_not_of(' ');
    if (start == std::string::npos) return "{}";
    std::size_t end = body.size();
    // A blank that is a control space (\ ) stays.
    while (end > start + 1 && body[end - 1] == ' ' && body[end - 2] != '\\') --end;
    return body.substr(start, end - start);
}

void write_equation(Writer& w, const Node& eq) {
    w.newline();
    std::string label;
    escape_text(eq.text, label);
    std::vector<const Node*> all;
    if (!eq.children.empty()) all.push_back(eq.children[0].get());
    std::int32_t mark = 0;
    std::vector<const Node*> before, after;
    if (!all.empty() && split_at_mark(*all[0], mark, before, after)) {
        if (mark == 0) {
            w.out += "\\kwiltmarkeq{";
            w.out += eq.value == tree::EQ_LEFT ? 'l' : eq.value == tree::EQ_INDENT ? 'i' : 'c';
            w.out += "}\n";
        } else {
            w.out += "\\kwiltlineupeq\n";
        }
        w.out += "{" + display_math(before) + "}\n";
        w.out += "{" + display_math(after) + "}\n";
        w.out += "{" + label + "}\n";
        return;
    }
    if (eq.value == tree::EQ_CENTER) {
        w.out += "\\begin{equation*}\n" + display_math(all);
        if (!label.empty()) w.out += "\n\\tag*{" + label + "}";
        w.out += "\n\\end{equation*}\n";
        return;
    }
    w.out += eq.value == tree::EQ_LEFT ? "\\kwilteqleft{0pt}{" : "\\kwilteqleft{\\kwilteqindent}{";
    w.out += display_math(all) + "}{" + label + "}\n";
}

}  // namespace kwilt::groff::latex
