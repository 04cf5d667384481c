// The LaTeX writer pinned on what it makes of manual pages: plain
// environments a person would edit, and text that never becomes a command.
#include <gtest/gtest.h>

#include "groff/latex/latex.h"
#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

struct Case {
    const char* what;
    const char* input;
    const char* latex;
};

void expect_latex(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = latex_body(std::string(".TH T 1\n") + c.input);
        EXPECT_EQ(o.text, c.latex);
        EXPECT_TRUE(o.messages.empty());
    }
}

TEST(LatexWriter, ListsAsTheirEnvironments) {
    expect_latex({
        {"tags with their indent", ".TP 12\n.B \\-a\nall\n",
         "\\kwiltskip{0.4}\n\\begin{description}[6.0em]\n\\item[{\\textbf{-a}}]\nall\n\n"
         "\\end{description}\n"},
        {"several tags for one body", ".TP\n.B \\-a\n.TQ\n.B \\-\\-all\nall\n",
         "\\kwiltskip{0.4}\n\\begin{description}\n\\item[{\\textbf{-a}}]\n"
         "\\item[{\\textbf{-{}-all}}]\nall\n\n\\end{description}\n"},
        {"bullets", ".IP \\(bu 2\none\n.IP \\(bu 2\ntwo\n",
         "\\kwiltskip{0.4}\n\\begin{description}[1.0em]\n\\item[{\\textbullet{}}]\none\n\n"
         "\\kwiltskip{0.4}\n\\item[{\\textbullet{}}]\ntwo\n\n\\end{description}\n"},
        {"dashes as the page set them, bullets within bullets still bullets",
         ".IP \\(em 2\none\n.RS\n.IP \\(bu 2\ntwo\n",
         "\\kwiltskip{0.4}\n\\begin{description}[1.0em]\n\\item[{\\textemdash{}}]\none\n\n"
         "\\kwiltskip{0.4}\n\\begin{description}[1.0em]\n\\item[{\\textbullet{}}]\ntwo\n\n"
         "\\end{description}\n\\end{description}\n"},
        {"numbers", ".IP 1. 4\none\n.IP 2. 4\ntwo\n",
         "\\kwiltskip{0.4}\n\\begin{description}[2.0em]\n\\item[1.]\none\n\n\\kwiltskip{0.4}\n"
         "\\item[2.]\ntwo\n\n\\end{description}\n"},
        {"indented paragraphs without tags", ".IP \"\" 4\nin\n",
         "\\kwiltskip{0.4}\n\\begin{indented}{2.0em}\nin\n\n\\end{indented}\n"},
        {".PD 0 and back", ".PD 0\n.TP\na\nA\n.PD\n.TP\nb\nB\n",
         "\\begin{description}\n\\item[{a}]\nA\n\n\\kwiltskip{0.4}\n\\item[{b}]\nB\n\n"
         "\\end{description}\n"},
        {"a page number between packed blocks does not unpack them", ".PD 0\n.PP\na\n.RS\n.pn 4\n.PP\nb\n",
         "a\n\n\\begin{indented}{\\tagwidth}\n\\kwiltnextpage{4}\nb\n\n\\end{indented}\n"},
    });
}

TEST(LatexWriter, IndentsParagraphsAndHeadings) {
    expect_latex({
        {".RS at the default indent, .HP with its own", ".RS\n.HP 5\nhang\n.RE\n",
         "\\begin{indented}{\\tagwidth}\n\\kwiltskip{0.4}\n\\begin{hangpar}[2.5em]\nhang\n"
         "\\end{hangpar}\n\\end{indented}\n"},
        // A paragraph break gives the first line of a .sp, except after an
        // indent, whose end gives no space.
        {".sp after a paragraph and after .RE", "a\n.sp 2\nb\n.RS\nc\n.RE\n.sp\nd\n",
         "a\n\n\\kwiltskip{2.0}\nb\n\n\\begin{indented}{\\tagwidth}\nc\n\n\\end{indented}\n"
         "\\kwiltskip{1.0}\nd\n\n"},
        {"in an item after .RE, .sp after a paragraph is the paragraph break's",
         ".RS\nb\n.RE\n.TP\nt\nc\n.sp\nd\n",
         "\\begin{indented}{\\tagwidth}\nb\n\n\\end{indented}\n\\kwiltskip{0.4}\n"
         "\\begin{description}\n\\item[{t}]\nc\n\n\\kwiltskip{1.0}\nd\n\n\\end{description}\n"},
        {"indents leave the text half the line", ".RS 30\n.RS 30\ntext\n.RS 30\nmore\n",
         "\\begin{indented}{15.0em}\n\\begin{indented}{10.0em}\ntext\n\nmore\n\n"
         "\\end{indented}\n\\end{indented}\n"},
        {"a synopsis", ".SY cmd\n.OP \\-x\n.YS\n",
         "\\kwiltskip{0.4}\n\\begin{synopsis}{cmd}\n[\\textbf{-x}]\n\\end{synopsis}\n"},
        {"centred lines", ".ce 2\none\ntwo\nthree\n",
         "\\begin{center}\none\\\\\ntwo\n\\end{center}\nthree\n\n"},
        {"headings", ".SH \"SEE ALSO\"\n.SS Sub_sections\n",
         "\\kwiltskip{0.4}\n\\section*{SEE ALSO}\n\\subsection*{Sub\\_sections}\n"},
        {"text after \\\\, \\item or hangpar is never their optional argument",
         "line\n.br\n[opt]\n.br\n*star\n.HP\n[x]\n.IP \\(bu 2\n[a]\n",
         "line\\\\\n{}[opt]\\\\\n{}*star\n\n\\kwiltskip{0.4}\n\\begin{hangpar}\n{}[x]\n"
         "\\end{hangpar}\n\\kwiltskip{0.4}\n\\begin{description}[1.0em]\n\\item[{\\textbullet{}}]\n"
         "[a]\n\n\\end{description}\n"},
    });
}

// No-fill text keeps its lines and blanks in the fonts the text uses, as
// troff sets it; typewriter as a whole only where every text is in a
// constant-width font.
TEST(LatexWriter, NoFillTextIsKeptLines) {
    expect_latex({
        {"kept lines in their fonts, quotes as typed",
         ".nf\n\\fBbold\\fP \\f(CWmono\\fP\n\\-\\-all  'q' `c`\n.fi\n",
         "\\begin{kwiltlines}\n\\textbf{bold} {\\ttfamily{}mono}\n--all  \\textquotesingle{}q"
         "\\textquotesingle{} \\textasciigrave{}c\\textasciigrave{}\n\\end{kwiltlines}\n"},
        {"an example in typewriter, specials escaped", ".EX\n$x{1}\\e%\n.EE\n",
         "\\begin{alltt}\n\\$x\\{1\\}\\textbackslash{}\\%\n\\end{alltt}\n"},
        {"every text constant-width", ".nf\n.ft CW\na  b\n\\f(CBc\n.ft R\n",
         "\\begin{alltt}\na  b\n\\textbf{c}\n\\end{alltt}\n"},
        // Nothing may widen a cell: no thin spaces, no italic correction,
        // no blank after a command (alltt sets every blank).
        {"the grid of columns kept", ".nf\n.ta 4n\n\\fIx\\fP\\|\\^\tA\n\\s-1xy\\s0\tB\n",
         "\\begin{kwiltlines}\n{\\itshape{}x}\\hspace*{1.5em}A\n{\\small{}xy}\\hspace*{1.0em}B\n"
         "\\end{kwiltlines}\n"},
    });
}

TEST(LatexWriter, LinksShowTheirTargets) {
    expect_latex({
        {"text, then the target in angle brackets", ".UR http://a.b/c\nthe site\n.UE .\n",
         "\\href{http://a.b/c}{the site}~\\textlangle{}http://\\allowbreak{}a.\\allowbreak{}b/"
         "\\allowbreak{}c\\textrangle{}.\n\n"},
        {"no text: the target alone", ".UR http://a.b\n.UE\n",
         "\\href{http://a.b}{http://\\allowbreak{}a.\\allowbreak{}b}\n\n"},
        {"mail addresses without their scheme", ".MT me@x.y\nMe\n.ME\n",
         "\\href{mailto:me@x.y}{Me}~\\textlangle{}me@x.\\allowbreak{}y\\textrangle{}\n\n"},
        {"targets percent-encoded where \\href would read a command",
         ".UR http://a.b/{x}\\e\\(rs%20#f\n.UE\n",
         "\\href{http://a.b/%7Bx%7D%5C%5C\\%20\\#f}{http://\\allowbreak{}a.\\allowbreak{}b/"
         "\\allowbreak{}\\{x\\}\\textbackslash{}\\textbackslash{}\\%20\\#f}\n\n"},
    });
}

TEST(LatexWriter, NestingStaysWithinWhatLatexAllows) {
    // Lists within lists nine deep: LaTeX takes six lists in each other and
    // stops with an error past them; deeper lists become plain paragraphs,
    // and no text is lost.
    std::string page = ".TH T 1\ntext\n.RS\n";
    for (int i = 0; i < 9; ++i) page += ".IP \\(bu 2\nitem\n.RS\n";
    Output o = latex_body(page);
    int lists = 0, deepest = 0, items = 0, words = 0;
    for (std::size_t at = 0; (at = o.text.find("\nitem\n", at)) != std::string::npos; ++at) ++words;
    for (std::size_t at = 0; (at = o.text.find('\\', at)) != std::string::npos; ++at) {
        std::string_view rest(o.text.c_str() + at);
        bool begin = rest.starts_with("\\begin{"), end = rest.starts_with("\\end{");
        if (rest.starts_with("\\item")) ++items;
        if (!begin && !end) continue;
        std::string_view env = rest.substr(begin ? 7 : 5);
        env = env.substr(0, env.find('}'));
        if (env != "indented" && env != "itemize" && env != "description") continue;
        lists += begin ? 1 : -1;
        deepest = std::max(deepest, lists);
    }
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(deepest, 6);
    EXPECT_EQ(items, 5);
    EXPECT_EQ(words, 9);
}

TEST(LatexWriter, EscapingLeavesNoCommandOfTheInput) {
    struct EscapeCase {
        const char* text;
        const char* latex;
    };
    const EscapeCase cases[] = {
        {"\\input{x}\\write18", "\\textbackslash{}input\\{x\\}\\textbackslash{}write18"},
        {"$ & % # _ ^ ~", "\\$ \\& \\% \\# \\_ \\textasciicircum{} \\textasciitilde{}"},
        {"--all << >> ?` !` ,, '' ``", "-{}-all <{}< >{}> ?{}` !{}` ,{}, '{}' `{}`"},
        {"\"|\"", "\\textquotedbl{}\\textbar{}\\textquotedbl{}"},
        {"caf\xc3\xa9 \xc2\xa9", "caf\xc3\xa9 \xc2\xa9"},
        {"\xe2\x80\x94\xe2\x86\x92\xe2\x80\xa2", "\\textemdash{}\\ensuremath{\\rightarrow}\\textbullet{}"},
        {"\xe2\x98\x83", "[U+2603]"},
        {"\xe2\x9c\x97\xe2\x9c\x94\xe2\x98\x9c", "\\ensuremath{\\times}\\checkmark{}\\ensuremath{\\Leftarrow}"},
        {"a \xe2\x8e\xaa b", "a | b"},
        {"La\xcc\x81szlo\xcc\x88 \xcc\x81x", "L\\'{a}szl\\\"{o} x"},
        {"a\xc2\x85" "b", "ab"},
        {"a\tb\x01" "c", "a bc"},
        // Punctuation LaTeX takes as it is, a combining mark after it dropped.
        {"(a;b) [c:d] x=y+z*2@w.", "(a;b) [c:d] x=y+z*2@w."},
        {"a;\xcc\x81" "b.\xcc\x88", "a;b."},
        // Long lists and paths without spaces may break after commas, bars
        // and slashes, short ones never.
        {"1,000 a|b /usr/bin", "1,000 a\\textbar{}b /usr/bin"},
        {"http://example.org/docs/manual/index.html",
         "http://example.org/docs/\\allowbreak{}manual/\\allowbreak{}index.html"},
        {"=aaaa,=bbbb,=cccc,=dddd,=eeee,=ffff|g,,h i,j",
         "=aaaa,=bbbb,=cccc,=dddd,\\allowbreak{}=eeee,\\allowbreak{}=ffff\\textbar{}\\allowbreak{}g,{},"
         "\\allowbreak{}h i,j"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        latex::escape_text(c.text, out);
        EXPECT_EQ(out, c.latex);
    }
}

TEST(LatexWriter, LongRunsBreakAfterHyphensOnlyWhereAsked) {
    // Manual pages forbid the break after a hyphen, so long runs get their
    // own; elsewhere TeX's usual one stays.
    const char* path = "git-config /var/log/postgresql/postgresql-main-cluster.log /var/log/postgresql/postgresql-";
    std::string out;
    latex::escape_text(path, out, {.hyphen_breaks = true});
    EXPECT_EQ(out, "git-config /var/log/postgresql/postgresql-\\allowbreak{}main-\\allowbreak{}cluster.log "
                   "/var/log/postgresql/postgresql-\\allowbreak{}");
    out.clear();
    latex::escape_text(path, out);
    EXPECT_EQ(out, path);
    // A name set in several fonts is one run; the dashes of an option are
    // never parted from its name.
    std::size_t run = 0;
    out.clear();
    for (const char* part : {"--opt01-juliet", "=CHARLIE\u00a0", "--opt02-kilo-juliet"})
        latex::escape_text(part, out, {.hyphen_breaks = true, .run = &run});
    EXPECT_EQ(out, "-{}-opt01-juliet=CHARLIE~-{}-opt02-\\allowbreak{}kilo-\\allowbreak{}juliet");
    // A hyphen after punctuation joins no words.
    out.clear();
    latex::escape_text("configurationfiles(all);-x:-y", out, {.hyphen_breaks = true});
    EXPECT_EQ(out, "configurationfiles(all);-x:-y");
}

TEST(LatexWriter, UrlsBreakAfterTheirPointsAndSlashes) {
    std::string out;
    latex::escape_text("a.b/c;d.e", out, {.url = true});
    EXPECT_EQ(out, "a.\\allowbreak{}b/\\allowbreak{}c;d.\\allowbreak{}e");
}

TEST(LatexWriter, ThePreambleLoadsTheStylesAndSetsTheHeads) {
    Diagnostics diag(nullptr);
    roff::Reader reader(diag);
    reader.add_document("in", ".TH A_B 1 \"May 5\" \"x 1.0\" \"Tools & More\"\n.SH N\ntext\n");
    tree::Document doc = format::build_document(reader, format::Package::Man);
    std::string out;
    latex::write_document(doc, {}, out);
    EXPECT_EQ(out.substr(out.find("\\documentclass")),
              "\\documentclass[10pt]{article}\n\\usepackage[T1]{fontenc}\n"
              "\\usepackage[utf8]{inputenc}\n\\usepackage{mathptmx}\n\\usepackage{courier}\n"
              "\\usepackage{kwiltman}\n\\begin{document}\n"
              "\\manpage{A\\_B}{1}{May 5}{x 1.0}{Tools \\& More}\n\\kwiltskip{0.4}\n\\section*{N}\n"
              "text\n\n\\end{document}\n");
}

// A paper's page is as its PO and LL stand at its first macro; what it sets
// later does not move the page, and a line past the paper's edge is cut there.
// The styles' page is an inch from the edges with a 6.5-inch line.
TEST(LatexWriter, APapersPageOffsetAndLineLength) {
    struct Case {
        const char* input;
        const char* page;  // the \kwiltpage line, empty when none
    };
    for (const Case& c : std::vector<Case>{
             {".nr PO 1.25i\n.nr LL 6i\n.LP\ntext\n", "\\kwiltpage{90.00bp}{432.00bp}\n"},
             // Text before the first macro is on a page with troff's offset.
             {"text first\n.nr PO 1.25i\n.nr LL 6i\n.LP\ntext\n",
              "\\kwiltpage{72.00bp}{432.00bp}\n\\kwiltnextpageoffset{90.00bp}\n"},
             {".LP\ntext\n.nr PO 2i\n.nr LL 3i\n.LP\nmore\n", ""},
             {".nr PO 2i\n.nr LL 8i\n.PP\ntext\n", "\\kwiltpage{144.00bp}{468.00bp}\n"},
         }) {
        SCOPED_TRACE(c.input);
        Diagnostics diag(nullptr);
        roff::Reader reader(diag);
        reader.add_document("in", c.input);
        tree::Document doc = format::build_document(reader, format::Package::Ms);
        std::string out;
        latex::write_document(doc, {}, out);
        const std::string style = "\\usepackage{kwiltms}\n";
        std::size_t from = out.find(style) + style.size();
        EXPECT_EQ(out.substr(from, out.find("\\begin{document}") - from), c.page);
    }
}

}  // namespace
}  // namespace kwilt::groff::test
