// The LaTeX writer: nesting within what LaTeX allows, text that never
// becomes a command, the preamble and a paper's page. What it makes of
// manual pages (plain environments a person would edit) is pinned by golden
// cases (tests/groff/regress/latex).
#include <gtest/gtest.h>

#include "groff/latex/latex.h"
#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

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
