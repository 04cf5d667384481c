// The document tree as LaTeX: one function per kind of block and inline,
// plain environments a person would edit (description, itemize, alltt,
// quote, center), and the companion style for what plain LaTeX lacks (man
// heads, relative indents, the ms title block).
#include <algorithm>

#include "groff/latex/writer.h"

namespace kwilt::groff::latex {

using tree::Kind;
using tree::Node;

namespace {

// Nesting of blocks in the tree is bounded by the builders; this keeps the
// writer's recursion bounded even for a tree built by hand.
constexpr int MAX_WRITE_DEPTH = 200;

std::string escaped(std::string_view s, EscapeMode mode = {}) {
    std::string out;
    escape_text(s, out, mode);
    return out;
}

// An indent in ens as a LaTeX length: an en is half an em.
std::string ems(std::int32_t ens) {
    // Half of a whole number has one decimal, 0 or 5: written without
    // printf, whose floating point costs more than the rest of a list.
    std::int32_t e = std::clamp(ens, 0, 200);
    return std::to_string(e / 2) + (e % 2 ? ".5em" : ".0em");
}

// A length in basic units as TeX's big points, which are troff's points.
std::string big_points(std::int32_t units) {
    std::int32_t v = std::max(units, 0);
    return std::to_string(v / 1000) + "." + std::to_string(v % 1000 / 100) + std::to_string(v % 100 / 10) + "bp";
}

// The plain text of inlines, to compare a link's text with its target.
void plain_text(const Node& n, std::string& out, int depth = 0) {
    if (depth > MAX_WRITE_DEPTH) return;
    if (n.kind == Kind::Text) out += n.text;
    for (const auto& c : n.children) plain_text(*c, out, depth + 1);
}

const char* size_command(int size) {
    if (size <= -5) return "\\scriptsize";
    if (size <= -3) return "\\footnotesize";
    if (size < 0) return "\\small";
    if (size >= 5) return "\\LARGE";
    if (size >= 3) return "\\Large";
    return "\\large";
}

const char* heading_command(int level) {
    switch (level) {
    case 1: return "\\section*{";
    case 2: return "\\subsection*{";
    case 3: return "\\subsubsection*{";
    default: return "\\paragraph*{";
    }
}

// Where inlines are written: running text; kept lines (alltt), in
// typewriter as a whole or in the fonts of their texts; one line of a tag
// or heading.
enum class Context { Normal, KeptLines, KeptLinesMono, OneLine };

struct TreeWriter : Writer {
    const tree::Document& doc;
    Context context = Context::Normal;
    int depth = 0;
    // LaTeX nests at most six list environments (quote and indented are
    // lists too); deeper ones are written without their environment.
    static constexpr int MAX_LATEX_LISTS = 6;
    // Indents add up to at most this many ens (25em of a 43em line), so
    // that text always has room on the page.
    static constexpr int MAX_INDENT_ENS = 50;
    static constexpr int DEFAULT_INDENT_ENS = 7;  // \tagwidth
    int lists = 0, indent_ens = 0;

    // The width a new list may indent by, cut to the room left; 0 when no
    // list may open here.
    int fit_indent(int ens) const {
        if (lists >= MAX_LATEX_LISTS) return 0;
        return std::clamp(ens, 0, MAX_INDENT_ENS - indent_ens);
    }
    // An indent of ens written as its environment's width: the style's
    // default when the tree asked for it and it fits.
    static std::string indent_width(int asked, int fitted) {
        return asked == 0 && fitted == DEFAULT_INDENT_ENS ? std::string("\\tagwidth") : ems(fitted);
    }

    // A list environment of the given indent around body, or body alone
    // where there is no room or depth left for one.
    template <class Body>
    void list_environment(const std::string& begin, const char* end, int ens, Body body) {
        newline();
        if (fit_indent(ens) < ens || lists >= MAX_LATEX_LISTS) {
            body();
            return;
        }
        out += begin;
        ++lists;
        indent_ens += ens;
        body();
        indent_ens -= ens;
        --lists;
        newline();
        out += end;
    }
    // An indented block: as wide as asked, or as the room left allows.
    template <class Body>
    void indented(int asked, Body body) {
        int fitted = fit_indent(asked > 0 ? asked : DEFAULT_INDENT_ENS);
        if (fitted == 0) {
            newline();
            body();
            return;
        }
        list_environment("\\begin{indented}{" + indent_width(asked, fitted) + "}\n",
                         "\\end{indented}\n", fitted, body);
    }

    TreeWriter(std::string& o, const WriterOptions& opt, const tree::Document& d)
        : Writer{o, opt}, doc(d) {}

    void space_above(const Node& n);
    void list(const Node& n);
    void link(const Node& n);
    void paragraph(const Node& n);
    void paragraph_body(const Node& n);
    void line_block(const Node& n);
    void display(const Node& n);
    void title(const Node& n);
    void page_heads(const Node& n);
    void footnote(const Node& n);
    void comment(const Node& n);
    void picture(const Node& n);
    void preamble();
};

// Source kept as LaTeX comment lines, control characters left out; the
// output line is ended first.
void TreeWriter::comment(const Node& n) {
    if (n.value2 != tree::COMMENT_LINE)
        out += "% kept from line " + std::to_string(n.value) + " of the input:\n";
    std::size_t start = 0;
    while (start <= n.text.size()) {
        std::size_t end = n.text.find('\n', start);
        if (end == std::string::npos) end = n.text.size();
        out += "% ";
        for (char c : n.text.substr(start, end - start))
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        out += '\n';
        start = end + 1;
    }
}

// Adjustment and hyphenation as LaTeX declarations.
std::string layout_declarations(tree::Adjust adjust, bool no_hyphens) {
    static constexpr const char* adjusts[] = {"b", "l", "c", "r"};
    return std::string("\\kwiltadjust{") + adjusts[adjust & 3] + "}\\kwilthyphens{" +
           (no_hyphens ? "0" : "1") + "}";
}

// A paragraph set otherwise than the document's text is a group of its own.
void TreeWriter::paragraph(const Node& n) {
    newline();
    if (n.adjust == doc.info.adjust && n.no_hyphens == doc.info.no_hyphens) {
        paragraph_body(n);
        return;
    }
    out += "{" + layout_declarations(n.adjust, n.no_hyphens) + "%\n";
    paragraph_body(n);
    newline();
    out += "\\par}\n";
}

void TreeWriter::paragraph_body(const Node& n) {
    switch (n.value) {
    case tree::QUOTED:
        list_environment("\\begin{quote}\n", "\\end{quote}\n", 5, [&] { inlines(n); });
        return;
    case tree::CENTERED:
        out += "\\begin{center}\n";
        inlines(n);
        newline();
        out += "\\end{center}\n";
        return;
    case tree::HANGING:
        out += "\\begin{hangpar}";
        if (n.value2 > 0) out += "[" + ems(std::min(n.value2, MAX_INDENT_ENS - indent_ens)) + "]";
        else guard_next_text = true;
        out += '\n';
        inlines(n);
        newline();
        out += "\\end{hangpar}\n";
        return;
    case tree::SYNOPSIS:
        out += n.style.mono ? "\\begin{synopsis}[\\ttfamily]{" : "\\begin{synopsis}{";
        escape_text(n.text, out);
        out += "}\n";
        inlines(n);
        newline();
        out += "\\end{synopsis}\n";
        return;
    case tree::CONTENTS:
        out += "\\kwiltcontentsline{" + ems(std::min(n.value2, MAX_INDENT_ENS - indent_ens)) + "}{";
        inlines(n);
        out += "}{";
        escape_text(n.text, out);
        out += "}\n";
        line_has_text = false;
        return;
    case tree::PLAIN:
        if (!doc.info.manual_page) out += "\\noindent ";
        break;
    default:
        break;
    }
    inlines(n);
    newline();
    out += '\n';
}

void TreeWriter::line_block(const Node& n) {
    newline();
    if (n.value == tree::LINES_CENTERED) {
        out += "\\begin{center}\n";
        inlines(n);
        newline();
        out += "\\end{center}\n";
        return;
    }
    // Lines and blanks as they stand: alltt, in typewriter for a code
    // example, in the text's own fonts otherwise.
    const bool mono = n.value == tree::LINES_MONO;
    out += mono ? "\\begin{alltt}\n" : "\\begin{kwiltlines}\n";
    Context saved = context;
    context = mono ? Context::KeptLinesMono : Context::KeptLines;
    inlines(n);
    context = saved;
    newline();
    out += mono ? "\\end{alltt}\n" : "\\end{kwiltlines}\n";
}

// Vertical space in tenths of a line; kept at the top of a page where
// troff keeps it (a paper's title block), else dropped there as LaTeX does.
std::string skip(int tenths, bool kept = false) {
    tenths = std::clamp(tenths, 0, 10000);
    return std::string(kept ? "\\kwiltskip*{" : "\\kwiltskip{") + std::to_string(tenths / 10) + '.' +
           char('0' + tenths % 10) + "}\n";
}

// The space the tree puts above a block: the only space between blocks
// (the styles give paragraphs and lists none of their own).
void TreeWriter::space_above(const Node& n) {
    if (n.space == 0) return;
    newline();
    out += skip(n.space, n.kind == Kind::Title);
}

void TreeWriter::list(const Node& n) {
    newline();
    if (n.value == tree::HANGING_LIST) {
        // Indented paragraphs without tags.
        indented(n.value2, [&] {
            for (const auto& item : n.children) {
                space_above(*item);
                blocks(*item);
            }
        });
        return;
    }
    bool bullets = n.value == tree::BULLETED, numbers = n.value == tree::NUMBERED;
    int asked = n.value2;
    int wanted = asked > 0 ? asked : DEFAULT_INDENT_ENS;
    int fitted = fit_indent(wanted);
    if (fitted < std::min(wanted, 2)) {
        // No room or depth for one more list: each tag a paragraph before
        // its body.
        for (const auto& item : n.children) {
            for (const auto& c : item->children) {
                if (c->kind == Kind::Tag) {
                    newline();
                    inlines(*c);
                    newline();
                    out += '\n';
                } else {
                    space_above(*c);
                    block(*c);
                }
            }
        }
        return;
    }
    // Bullets and numbers are tags too, at the indent the document gave
    // the list, not LaTeX's own.
    const char* env = "description";
    out += "\\begin{description}";
    if (asked > 0 || fitted < wanted) out += "[" + ems(fitted) + "]";
    out += '\n';
    ++lists;
    indent_ens += fitted;
    int number = 0;
    std::string mark;
    if (bullets) {
        mark = "\\item[{";
        escape_text(n.text.empty() ? std::string_view("\u2022") : std::string_view(n.text), mark, {});
        mark += "}]\n";
    }
    for (const auto& item : n.children) {
        space_above(*item);
        bool tagged = false;
        std::size_t body = 0;
        for (; body < item->children.size() && item->children[body]->kind == Kind::Tag; ++body) {
            out += "\\item[{";
            Context saved = context;
            context = Context::OneLine;
            inlines(*item->children[body]);
            context = saved;
            out += "}]\n";
            tagged = true;
            line_has_text = false;
        }
        // A break after the tags: the body begins on the line below them.
        if (tagged && body < item->children.size() && item->children[body]->kind == Kind::LineBreak) {
            out += "\\kwilttagline\n";
            ++body;
        }
        ++number;
        if (!tagged && !mark.empty()) {
            out += mark;
        } else if (!tagged && numbers) {
            out += "\\item[" + std::to_string(number) + ".]\n";
        } else if (!tagged) {
            out += "\\item[]\n";
        }
        for (std::size_t k = body; k < item->children.size(); ++k) {
            space_above(*item->children[k]);
            block(*item->children[k]);
        }
    }
    indent_ens -= fitted;
    --lists;
    newline();
    out += "\\end{";
    out += env;
    out += "}\n";
}

// The link's text with the target after it in angle brackets, as a printed
// page shows it; a link without text shows its target alone.
void TreeWriter::link(const Node& n) {
    std::string_view shown = n.text;
    if (shown.substr(0, 7) == "mailto:") shown.remove_prefix(7);
    std::string text;
    plain_text(n, text);
    out += "\\href{";
    escape_url(n.text, out);
    out += "}{";
    if (n.children.empty()) {
        escape_text(shown, out, {.url = true});
        out += '}';
    } else {
        inlines(n);
        out += '}';
        if (text != shown) {
            out += "~\\textlangle{}";
            escape_text(shown, out, {.url = true});
            out += "\\textrangle{}";
        }
    }
    line_has_text = true;
}

void TreeWriter::display(const Node& n) {
    newline();
    switch (n.value) {
    case tree::DISPLAY_CENTER:
        out += "\\begin{center}\n";
        blocks(n);
        out += "\\end{center}\n";
        return;
    case tree::DISPLAY_BLOCK:
        // Lines as they stand, the block as wide as its widest, centred.
        out += "\\begin{kwiltblock}\n";
        blocks(n);
        newline();
        out += "\\end{kwiltblock}\n";
        return;
    case tree::DISPLAY_INDENT:
        indented(n.value2 > 0 ? std::min(n.value2, 100) : 5, [&] { blocks(n); });
        return;
    case tree::DISPLAY_RIGHT:
        out += "\\begin{flushright}\n";
        blocks(n);
        newline();
        out += "\\end{flushright}\n";
        return;
    case tree::DISPLAY_COLUMNS:
        out += "\\begin{kwiltcolumns}{" + std::to_string(std::clamp(n.value2, 2, 9)) + "}\n";
        blocks(n);
        newline();
        out += "\\end{kwiltcolumns}\n";
        return;
    case tree::DISPLAY_SIDE_BY_SIDE:
        out += "\\begin{kwiltsidebyside}{" + ems(std::clamp(n.value2, 1, 100)) + "}\n";
        if (!n.children.empty()) blocks(*n.children[0]);
        newline();
        out += "\\kwiltrightpart\n";
        if (n.children.size() > 1) blocks(*n.children[1]);
        newline();
        out += "\\end{kwiltsidebyside}\n";
        return;
    case tree::DISPLAY_QUOTE:
        list_environment("\\begin{quote}\n", "\\end{quote}\n", 5, [&] { blocks(n); });
        return;
    case tree::DISPLAY_BOX:
        out += "\\begin{boxeddisplay}\n";
        blocks(n);
        out += "\\end{boxeddisplay}\n";
        return;
    default:
        blocks(n);
        return;
    }
}

void TreeWriter::title(const Node& n) {
    newline();
    switch (n.value) {
    case tree::ABSTRACT:
        list_environment("\\begin{kwiltabstract}{" + escaped(n.text) + "}\n", "\\end{kwiltabstract}\n", 5,
                         [&] { blocks(n); });
        return;
    case tree::TITLE: out += "\\kwilttitle{"; break;
    case tree::AUTHOR: out += "\\kwiltauthor{"; break;
    case tree::INSTITUTION: out += "\\kwiltinstitution{"; break;
    default: out += "\\kwiltdate{"; break;
    }
    inlines(n);
    out += "}\n";
    line_has_text = false;
}

// Each part of the heads on one line, the page number where it stands.
void TreeWriter::page_heads(const Node& n) {
    newline();
    out += n.value == 1 ? "\\kwiltevenheads" : "\\kwiltheads";
    Context saved = context;
    context = Context::OneLine;
    for (std::size_t k = 0; k < 6; ++k) {
        out += '{';
        if (k < n.children.size()) inlines(*n.children[k]);
        out += '}';
    }
    context = saved;
    out += '\n';
    line_has_text = false;
}

// A footnote numbered where it stands, or one whose mark the document wrote
// in the text itself (and gives here, if at all).
void TreeWriter::footnote(const Node& n) {
    if (n.value == 1) {
        out += "\\kwiltnote{" + escaped(n.text) + "}{";
    } else {
        out += "\\footnote{";
    }
    blocks(n);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    out += '}';
}

// The labels of a picture are one line each, wherever the picture stands.
void TreeWriter::picture(const Node& n) {
    if (n.value < 0 || static_cast<std::size_t>(n.value) >= doc.pictures.size()) return;
    Context saved = context;
    context = Context::OneLine;
    write_picture(*this, doc.pictures[static_cast<std::size_t>(n.value)], n.value2, [&](std::size_t k) {
        if (k < n.children.size()) inlines(*n.children[k]);
        guard_next_text = false;
    });
    context = saved;
}

void TreeWriter::preamble() {
    out += options.japanese
               ? "% Converted from troff by kwilt -g; compile with uplatex and the kwilt styles.\n"
               : "% Converted from troff by kwilt -g; compile with pdflatex and the kwilt styles.\n";
    if (options.japanese) {
        out += "\\documentclass[uplatex,10pt]{ujarticle}\n";
    } else {
        out += "\\documentclass[10pt]{article}\n";
        // Times and Courier, the fonts of groff's own typeset page.
        out += "\\usepackage[T1]{fontenc}\n\\usepackage[utf8]{inputenc}\n\\usepackage{mathptmx}\n"
               "\\usepackage{courier}\n";
    }
    const auto& i = doc.info;
    if (i.manual_page) {
        out += "\\usepackage{kwiltman}\n";
        if (i.body_indent > 0) {
            const std::string ems = std::to_string(i.body_indent / 20) + "." + std::to_string(i.body_indent % 20 * 5 / 10) + "em";
            out += "\\setlength\\manindent{" + ems + "}\\setlength\\tagwidth{\\manindent}\n";
        }
    } else {
        out += "\\usepackage{kwiltms}\n";
        // A paper's own page offset and line length, kept on the paper.
        constexpr std::int32_t INCH = 72000, PAPER_WIDTH = 612000, OFFSET = INCH, LINE = 468000;
        std::int32_t offset = i.page_offset > 0 ? i.page_offset : OFFSET;
        std::int32_t line = std::min(i.line_length > 0 ? i.line_length : LINE, PAPER_WIDTH - offset);
        if (i.offset_from_next_page && offset != OFFSET) {
            out += "\\kwiltpage{" + big_points(OFFSET) + "}{" + big_points(line) + "}\n";
            out += "\\kwiltnextpageoffset{" + big_points(offset) + "}\n";
        } else if (offset != OFFSET || line != LINE) {
            out += "\\kwiltpage{" + big_points(offset) + "}{" + big_points(line) + "}\n";
        }
    }
    if (!doc.pictures.empty()) {
        // upLaTeX's DVI goes to PDF through dvipdfmx, whose drawing
        // commands TikZ must write instead of dvips's.
        if (options.japanese) out += "\\def\\pgfsysdriver{pgfsys-dvipdfmx.def}\n";
        out += "\\usepackage{tikz}\n";
    }
    out += "\\begin{document}\n";
    if (i.adjust != tree::ADJUST_BOTH || i.no_hyphens)
        out += layout_declarations(i.adjust, i.no_hyphens) + "\n";
    if (i.first_page != 0) out += "\\setcounter{page}{" + std::to_string(i.first_page) + "}\n";
    if (i.manual_page) {
        EscapeMode mode{.unicode_engine = options.japanese};
        out += "\\manpage{" + escaped(i.title, mode) + "}{" + escaped(i.section, mode) + "}{" +
               escaped(i.date, mode) + "}{" + escaped(i.source, mode) + "}{" + escaped(i.manual, mode) +
               "}\n";
    }
}

}  // namespace

void Writer::newline() {
    if (!out.empty() && out.back() != '\n') out += '\n';
    line_has_text = false;
    run = 0;
}

void Writer::blocks(const Node& parent) {
    auto& w = static_cast<TreeWriter&>(*this);
    for (const auto& c : parent.children) {
        w.space_above(*c);
        block(*c);
    }
}

void Writer::block(const Node& n) {
    auto& w = static_cast<TreeWriter&>(*this);
    if (w.depth >= MAX_WRITE_DEPTH) return;
    ++w.depth;
    switch (n.kind) {
    case Kind::Heading:
        newline();
        out += heading_command(n.value);
        if (!n.text.empty()) {
            escape_text(n.text, out);
            out += "\\enspace ";
        }
        {
            Context saved = w.context;
            w.context = Context::OneLine;
            inlines(n);
            w.context = saved;
        }
        out += "}\n";
        line_has_text = false;
        break;
    case Kind::Paragraph: w.paragraph(n); break;
    case Kind::LineBlock: w.line_block(n); break;
    case Kind::List: w.list(n); break;
    case Kind::Indent:
        w.indented(n.value, [&] { blocks(n); });
        break;
    case Kind::Display: w.display(n); break;
    case Kind::Title: w.title(n); break;
    case Kind::VSpace: {
        if (n.value2 > 0) {
            newline();
            out += "\\kwiltneed{" + std::to_string(std::min(n.value2, 100)) + "}\n";
        }
        if (n.value > 0) {
            newline();
            out += skip(n.value);
        }
        break;
    }
    case Kind::PageBreak:
        newline();
        out += "\\newpage\n";
        // After the break, so that the page it starts takes the number.
        if (n.value > 0) out += "\\setcounter{page}{" + std::to_string(n.value) + "}\n";
        break;
    case Kind::PageNumbering:
        newline();
        out += "\\kwiltnextpage{" + std::to_string(std::max(n.value, 1)) + "}\n";
        break;
    case Kind::Comment:
        newline();
        w.comment(n);
        break;
    case Kind::Table: write_table(*this, n); break;
    case Kind::Equation: write_equation(*this, n); break;
    case Kind::Picture: w.picture(n); break;
    case Kind::Footnote:
        // A footnote met between blocks belongs to the text before it.
        while (!out.empty() && out.back() == '\n') out.pop_back();
        w.footnote(n);
        out += "\n\n";
        break;
    case Kind::PageHeads: w.page_heads(n); break;
    case Kind::BodySize: {
        newline();
        auto points = [](std::int32_t tenths) {
            tenths = std::clamp(tenths, 10, 1000);
            return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
        };
        out += "\\kwiltbodysize{" + points(n.value) + "}{" + points(n.value2) + "}\n";
        break;
    }
    default:
        // Inlines among blocks: a paragraph of their own.
        newline();
        inline_node(n);
        newline();
        break;
    }
    --w.depth;
}

void Writer::inlines(const Node& parent) {
    for (const auto& c : parent.children) inline_node(*c);
}

void Writer::text(const Node& n) {
    auto& w = static_cast<TreeWriter&>(*this);
    const tree::Style& s = n.style;
    // In kept lines a blank is a space of the line, even after a command:
    // commands there end with {}.
    const bool kept = w.context == Context::KeptLines || w.context == Context::KeptLinesMono;
    // Typewriter type is the whole block's in a code example.
    const bool mono = s.mono && w.context != Context::KeptLinesMono;
    EscapeMode mode;
    mode.kept_lines = kept;
    mode.grid = w.context == Context::KeptLinesMono;
    mode.unicode_engine = options.japanese;
    mode.hyphen_breaks = w.doc.info.manual_page;
    mode.run = &run;
    // The text goes straight into the output; wrappers around nothing are
    // cut again.
    std::string_view text = n.text;
    if (!kept && !line_has_text) {
        // Blanks that indent a line (leading spaces, a tab) would be dropped
        // by TeX after a line break: an unbreakable skip keeps them.
        int twentieths = 0;  // of an em
        while (true) {
            if (text.starts_with("\u00a0")) twentieths += 5;
            else if (text.starts_with("\u2002")) twentieths += 10;
            else if (text.starts_with("\u2003")) twentieths += 20;
            else break;
            text.remove_prefix(text[0] == '\xc2' ? 2 : 3);
        }
        if (twentieths > 0) {
            out += "\\hspace*{" + std::to_string(twentieths / 20) + "." +
                   std::to_string(twentieths % 20 * 5 / 10) + std::to_string(twentieths % 20 * 5 % 10) + "em}";
            line_has_text = true;
            guard_next_text = false;
        }
    }
    bool wrapped = s.size || mono || s.bold || s.italic ||
                   s.small_caps || s.boxed || s.underline;
    if (wrapped && !text.empty() && text[0] == ' ') {
        // A word space before styled text stays outside it: TeX would
        // swallow it after a size command.
        std::size_t lead = std::min(text.find_first_not_of(' '), text.size());
        escape_text(text.substr(0, lead), out, mode);
        text.remove_prefix(lead);
    }
    std::size_t start = out.size();
    int closing = 0;
    if (s.size) {
        out += '{';
        out += size_command(s.size);
        out += kept ? "{}" : " ";
        ++closing;
    }
    if (mono) {
        out += kept ? "{\\ttfamily{}" : "\\texttt{";
        ++closing;
    }
    if (s.bold) { out += "\\textbf{"; ++closing; }
    if (s.italic) {
        // \textit's italic correction would push a typewriter line's later
        // columns off their cells.
        out += kept ? "{\\itshape{}" : "\\textit{";
        ++closing;
    }
    if (s.small_caps) { out += "\\textsc{"; ++closing; }
    if (s.boxed) { out += "\\fbox{"; ++closing; }
    if (s.underline) { out += "\\underline{"; ++closing; }
    std::size_t text_start = out.size();
    escape_text(text, out, mode);
    if (out.size() == text_start) {
        out.resize(start);
        return;
    }
    if (guard_next_text && closing == 0) {
        std::size_t first = out.find_first_not_of(' ', text_start);
        if (first != std::string::npos && (out[first] == '[' || out[first] == '*'))
            out.insert(text_start, "{}");
    }
    guard_next_text = false;
    out.append(static_cast<std::size_t>(closing), '}');
    line_has_text = true;
}

void Writer::inline_node(const Node& n) {
    auto& w = static_cast<TreeWriter&>(*this);
    if (w.depth >= MAX_WRITE_DEPTH) return;
    ++w.depth;
    if (n.kind != Kind::Text && n.kind != Kind::LineBreak) guard_next_text = false;
    switch (n.kind) {
    case Kind::Text: text(n); break;
    case Kind::LineBreak:
        if (w.context == Context::KeptLines || w.context == Context::KeptLinesMono) {
            out += '\n';
        } else if (w.context == Context::OneLine) {
            out += ' ';
        } else if (line_has_text) {
            out += "\\\\\n";
            line_has_text = false;
            guard_next_text = true;
        }
        break;
    case Kind::Link: w.link(n); break;
    case Kind::Comment:
        // Among running text the comment takes lines of its own and no
        // space: the line before it ends in %. Kept lines (alltt) print a
        // % as it is, so there it is left out.
        if (w.context == Context::KeptLines || w.context == Context::KeptLinesMono) break;
        if (!out.empty() && out.back() != '\n') out += "%\n";
        w.comment(n);
        // TeX skips blanks at a line's start: the word space after the
        // comment, if any, needs something before it.
        out += "{}";
        break;
    case Kind::Footnote: w.footnote(n); break;
    case Kind::HSpace:
    {
        // Unbreakable, and kept at a line's start, as the motion is.
        if (n.value2 != 1) {
            out += "\\hspace*{" + big_points(n.value) + "}";
        } else if (n.text.empty()) {
            out += "\\rule{" + big_points(n.value) + "}{0.4pt}";
        } else {
            out += "\\kwiltleaders{" + big_points(n.value) + "}{";
            escape_text(n.text, out);
            out += "}";
        }
        line_has_text = true;
        break;
    }
    case Kind::PageNumber:
        out += "\\thepage{}";
        line_has_text = true;
        break;
    case Kind::PageNumbering:
        out += "\\kwiltnextpage{" + std::to_string(std::max(n.value, 1)) + "}";
        break;
    case Kind::Script:
        out += n.value > 0 ? "\\textsuperscript{" : "\\textsubscript{";
        inlines(n);
        out += '}';
        break;
    case Kind::InlineMath:
        write_inline_math(*this, n,
                          w.context == Context::KeptLines || w.context == Context::KeptLinesMono);
        line_has_text = true;
        break;
    default:
        block(n);
        break;
    }
    --w.depth;
}

void write_document(const tree::Document& doc, const WriterOptions& options, std::string& out) {
    TreeWriter w(out, options, doc);
    w.preamble();
    w.blocks(*doc.root);
    w.newline();
    // An empty document still makes a page, with its head and foot.
    if (doc.root->children.empty()) out += "\\mbox{}\n";
    out += "\\end{document}\n";
}

}  // namespace kwilt::groff::latex
