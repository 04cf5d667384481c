// The document tree as LaTeX: one function per kind of block and inline,
// plain environments a person would edit (description, itemize, alltt,
// quote, center), and the companion style for what plain LaTeX lacks (man
// heads, relative indents, the ms title block).
#include <algorithm>
#include <cstdio>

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

// A URL as \href and \url take it: their own specials escaped.
std::string url_text(std::string_view url) {
    std::string out;
    for (char c : url) {
        if (c == '#' || c == '%' || c == '{' || c == '}' || c == '\\') {
            if (c == '\\') {
                out += "\\textbackslash{}";
                continue;
            }
            out += '\\';
        }
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out;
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

enum class Context { Normal, KeptLines, OneLine };

struct TreeWriter : Writer {
    const tree::Document& doc;
    Context context = Context::Normal;
    int depth = 0;

    TreeWriter(std::string& o, const WriterOptions& opt, const tree::Document& d)
        : Writer{o, opt}, doc(d) {}

    void list(const Node& n);
    void paragraph(const Node& n);
    void line_block(const Node& n);
    void display(const Node& n);
    void title(const Node& n);
    void page_heads(const Node& n);
    void footnote(const Node& n);
    void preamble();
};

void TreeWriter::paragraph(const Node& n) {
    newline();
    switch (n.value) {
    case tree::QUOTED:
        out += "\\begin{quote}\n";
        inlines(n);
        newline();
        out += "\\end{quote}\n";
        return;
    case tree::CENTERED:
        out += "\\begin{center}\n";
        inlines(n);
        newline();
        out += "\\end{center}\n";
        return;
    case tree::HANGING:
        out += "\\begin{hangpar}\n";
        inlines(n);
        newline();
        out += "\\end{hangpar}\n";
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
    if (n.value == tree::LINES_MONO) {
        out += "\\begin{alltt}\n";
        Context saved = context;
        context = Context::KeptLines;
        inlines(n);
        context = saved;
        newline();
        out += "\\end{alltt}\n";
        return;
    }
    bool centered = n.value == tree::LINES_CENTERED;
    out += centered ? "\\begin{center}\n" : "\\begin{flushleft}\n";
    inlines(n);
    newline();
    out += centered ? "\\end{center}\n" : "\\end{flushleft}\n";
}

void TreeWriter::list(const Node& n) {
    newline();
    const char* env = n.value == tree::BULLETED ? "itemize" : n.value == tree::NUMBERED ? "enumerate"
                                                                                       : "description";
    out += "\\begin{";
    out += env;
    out += "}\n";
    for (const auto& item : n.children) {
        bool tagged = false;
        std::size_t body = 0;
        for (; body < item->children.size() && item->children[body]->kind == Kind::Tag; ++body) {
            out += "\\item[{";
            Context saved = context;
            context = Context::OneLine;
            inlines(*item->children[body]);
            context = saved;
            out += "}]";
            tagged = true;
            line_has_text = false;
        }
        if (!tagged) out += n.value == tree::TAGGED || n.value == tree::HANGING_LIST ? "\\item[]" : "\\item";
        out += body < item->children.size() ? " " : " \\mbox{}";
        out += '\n';
        for (std::size_t k = body; k < item->children.size(); ++k) block(*item->children[k]);
    }
    newline();
    out += "\\end{";
    out += env;
    out += "}\n";
}

void TreeWriter::display(const Node& n) {
    newline();
    switch (n.value) {
    case tree::DISPLAY_CENTER:
    case tree::DISPLAY_BLOCK:
        out += "\\begin{center}\n";
        blocks(n);
        out += "\\end{center}\n";
        return;
    case tree::DISPLAY_INDENT: {
        char width[32];
        std::snprintf(width, sizeof width, "%.1fem", n.value2 > 0 ? std::min(n.value2, 100) / 2.0 : 2.5);
        out += "\\begin{indented}{";
        out += width;
        out += "}\n";
        blocks(n);
        newline();
        out += "\\end{indented}\n";
        return;
    }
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
    case tree::DISPLAY_QUOTE:
        out += "\\begin{quote}\n";
        blocks(n);
        out += "\\end{quote}\n";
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
        out += "\\begin{kwiltabstract}{" + escaped(n.text) + "}\n";
        blocks(n);
        newline();
        out += "\\end{kwiltabstract}\n";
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
    out += "\\kwiltheads";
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

void TreeWriter::preamble() {
    out += "% Converted from troff by kwilt -g; compile with pdflatex and the kwilt styles.\n";
    if (options.japanese) {
        out += "\\documentclass[uplatex,10pt]{ujarticle}\n";
    } else {
        out += "\\documentclass[10pt]{article}\n";
        out += "\\usepackage[T1]{fontenc}\n\\usepackage[utf8]{inputenc}\n\\usepackage{lmodern}\n";
    }
    const auto& i = doc.info;
    if (i.manual_page) {
        out += "\\usepackage{kwiltman}\n";
    } else {
        out += "\\usepackage{kwiltms}\n";
    }
    out += "\\begin{document}\n";
    if (i.manual_page) {
        out += "\\manpage{" + escaped(i.title) + "}{" + escaped(i.section) + "}{" + escaped(i.date) +
               "}{" + escaped(i.source) + "}{" + escaped(i.manual) + "}\n";
    }
}

}  // namespace

void Writer::newline() {
    if (!out.empty() && out.back() != '\n') out += '\n';
    line_has_text = false;
}

void Writer::blocks(const Node& parent) {
    for (const auto& c : parent.children) block(*c);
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
    case Kind::Indent: {
        newline();
        char width[32];
        std::snprintf(width, sizeof width, "%.1fem", std::clamp(n.value, 0, 100) / 2.0);
        out += "\\begin{indented}{";
        out += width;
        out += "}\n";
        blocks(n);
        newline();
        out += "\\end{indented}\n";
        break;
    }
    case Kind::Display: w.display(n); break;
    case Kind::Title: w.title(n); break;
    case Kind::VSpace: {
        int tenths = std::clamp(n.value, 0, 1000);
        if (w.doc.info.manual_page) tenths -= 10;  // a paragraph break already gives a line
        if (tenths > 0) {
            newline();
            char space[48];
            std::snprintf(space, sizeof space, "\\vspace{%.1f\\baselineskip}\n", tenths / 10.0);
            out += space;
        }
        break;
    }
    case Kind::PageBreak:
        newline();
        out += "\\newpage\n";
        break;
    case Kind::Comment: {
        newline();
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
        break;
    }
    case Kind::Table: write_table(*this, n); break;
    case Kind::Equation:
        newline();
        out += "\\begin{equation*}\n";
        for (const auto& c : n.children) write_math(*this, *c);
        if (!n.text.empty()) {
            out += "\\tag*{";
            escape_text(n.text, out);
            out += '}';
        }
        out += "\n\\end{equation*}\n";
        break;
    case Kind::Footnote:
        // A footnote met between blocks belongs to the text before it.
        while (!out.empty() && out.back() == '\n') out.pop_back();
        w.footnote(n);
        out += "\n\n";
        break;
    case Kind::PageHeads: w.page_heads(n); break;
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
    EscapeMode mode;
    mode.kept_lines = w.context == Context::KeptLines;
    mode.unicode_engine = options.japanese;
    std::string body;
    escape_text(n.text, body, mode);
    if (body.empty()) return;
    int closing = 0;
    if (s.size) {
        out += '{';
        out += size_command(s.size);
        out += ' ';
        ++closing;
    }
    if (s.mono) { out += "\\texttt{"; ++closing; }
    if (s.bold) { out += "\\textbf{"; ++closing; }
    if (s.italic) { out += "\\textit{"; ++closing; }
    if (s.small_caps) { out += "\\textsc{"; ++closing; }
    if (s.boxed) { out += "\\fbox{"; ++closing; }
    if (s.underline) { out += "\\underline{"; ++closing; }
    out += body;
    out.append(static_cast<std::size_t>(closing), '}');
    line_has_text = true;
}

void Writer::inline_node(const Node& n) {
    auto& w = static_cast<TreeWriter&>(*this);
    if (w.depth >= MAX_WRITE_DEPTH) return;
    ++w.depth;
    switch (n.kind) {
    case Kind::Text: text(n); break;
    case Kind::LineBreak:
        if (w.context == Context::KeptLines) {
            out += '\n';
        } else if (w.context == Context::OneLine) {
            out += ' ';
        } else if (line_has_text) {
            out += "\\\\\n";
            line_has_text = false;
        }
        break;
    case Kind::Link:
        if (n.children.empty()) {
            out += "\\url{" + url_text(n.text) + "}";
        } else {
            out += "\\href{" + url_text(n.text) + "}{";
            inlines(n);
            out += '}';
        }
        line_has_text = true;
        break;
    case Kind::Footnote: w.footnote(n); break;
    case Kind::PageNumber:
        out += "\\thepage{}";
        line_has_text = true;
        break;
    case Kind::Script:
        out += n.value > 0 ? "\\textsuperscript{" : "\\textsubscript{";
        inlines(n);
        out += '}';
        break;
    case Kind::InlineMath:
        out += '$';
        for (const auto& c : n.children) write_math(*this, *c);
        out += '$';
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
    out += "\\end{document}\n";
}

}  // namespace kwilt::groff::latex
