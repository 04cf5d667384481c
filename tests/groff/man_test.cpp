// The man macros pinned on the tree they build: each case is a page, the
// dump of its tree and the messages it gives.
#include <gtest/gtest.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

struct Case {
    const char* what;
    const char* input;
    const char* tree;
    std::vector<std::string> messages = {};
};

void expect_trees(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = tree_of(std::string(".TH T 1\n") + c.input);
        EXPECT_EQ(o.text, std::string("Document\n") + c.tree);
        EXPECT_EQ(o.messages, c.messages);
    }
}

TEST(ManMacros, HeadingsTakeTheirTextFromTheLineOrTheNextOne) {
    expect_trees({
        {"arguments", ".SH \"SEE ALSO\"\ntext\n",
         "  Heading 1 sp4\n    Text \"SEE ALSO\"\n  Paragraph\n    Text \"text\"\n"},
        {"next line", ".SH\nDescription\ntext\n",
         "  Heading 1 sp4\n    Text \"Description\"\n  Paragraph\n    Text \"text\"\n"},
        {"next line through a font macro", ".SS\n.B Options\ntext\n",
         "  Heading 2 sp4\n    Text B \"Options\"\n  Paragraph\n    Text \"text\"\n"},
        {"a heading ends no-fill and closes .RS", ".nf\n.RS\nkept\n.SH N\nfilled\nagain\n",
         "  Indent\n    LineBlock\n      Text \"kept\"\n      LineBreak\n  Heading 1 sp4\n"
         "    Text \"N\"\n  Paragraph\n    Text \"filled again\"\n"},
    });
}

TEST(ManMacros, ParagraphsResetFontsButNotNoFill) {
    expect_trees({
        {".PP .LP .P", "one\n.PP\n\\fBtwo\n.LP\nthree\n.P\nfour\n",
         "  Paragraph\n    Text \"one\"\n  Paragraph sp4\n    Text B \"two\"\n  Paragraph sp4\n"
         "    Text \"three\"\n  Paragraph sp4\n    Text \"four\"\n"},
        {"no-fill goes on after .PP", ".nf\none\n.PP\ntwo\n",
         "  LineBlock\n    Text \"one\"\n    LineBreak\n    Text \"two\"\n    LineBreak\n"},
    });
}

TEST(ManMacros, TaggedParagraphs) {
    expect_trees({
        {".TP takes its tag from the next line", ".TP\n.B \\-a\nall\n.TP\n\\-b\nbrief\n",
         "  List sp4\n    Item\n      Tag\n        Text B \"-a\"\n      Paragraph\n"
         "        Text \"all\"\n    Item sp4\n      Tag\n        Text \"-b\"\n      Paragraph\n"
         "        Text \"brief\"\n"},
        {"requests before the tag line leave it pending", ".TP\n.PD 0\n.ft B\ntag\n.ft R\nbody\n",
         "  List sp4\n    Item\n      Tag\n        Text B \"tag\"\n      Paragraph\n"
         "        Text \"body\"\n"},
        {"\\c joins the next line to the tag", ".TP\n\\fBx\\fP\\c\n\\fIy\\fP\nbody\n",
         "  List sp4\n    Item\n      Tag\n        Text B \"x\"\n        Text I \"y\"\n"
         "      Paragraph\n        Text \"body\"\n"},
        // \c in a glyph's definition joins only when nothing follows it.
        {"\\c with text after it joins nothing",
         ".char \\[j] a\\c\n.TP\n\\[j]w\nbody\n.TP\nx\\[j]\ny\n",
         "  List sp4\n    Item\n      Tag\n        Text \"aw\"\n      Paragraph\n"
         "        Text \"body\"\n    Item sp4\n      Tag\n        Text \"xay\"\n"},
        {".TQ adds tags; after the body it starts an item",
         ".TP\n.B \\-a\n.TQ\n.B \\-b\nboth\n.TQ\n.B \\-c\nthird\n",
         "  List sp4\n    Item\n      Tag\n        Text B \"-a\"\n      Tag\n"
         "        Text B \"-b\"\n      Paragraph\n        Text \"both\"\n    Item\n      Tag\n"
         "        Text B \"-c\"\n      Paragraph\n        Text \"third\"\n"},
        {"an indent makes a list of its own and persists", ".TP\na\nA\n.TP 12\nb\nB\n.TP\nc\nC\n",
         "  List sp4\n    Item\n      Tag\n        Text \"a\"\n      Paragraph\n"
         "        Text \"A\"\n  List /12 sp4\n    Item\n      Tag\n        Text \"b\"\n"
         "      Paragraph\n        Text \"B\"\n    Item sp4\n      Tag\n        Text \"c\"\n"
         "      Paragraph\n        Text \"C\"\n"},
        {".br between a tag and its body puts the body below", ".TP\n.B 64bit\n.br\nbody\n",
         "  List sp4\n    Item\n      Tag\n        Text B \"64bit\"\n      LineBreak\n      Paragraph\n"
         "        Text \"body\"\n"},
        {"indents in other units come in ens", ".TP 1i\na\nA\n.TP 2m+1n\nb\nB\n",
         "  List /14 sp4\n    Item\n      Tag\n        Text \"a\"\n      Paragraph\n"
         "        Text \"A\"\n  List /5 sp4\n    Item\n      Tag\n        Text \"b\"\n"
         "      Paragraph\n        Text \"B\"\n"},
    });
}

TEST(ManMacros, IndentedParagraphs) {
    expect_trees({
        {"bullets, and .IP without a tag going on with the item",
         ".IP \\(bu 2\none\n.IP \\(bu 2\ntwo\n.IP\nstill two\n",
         "  List 1 /2 sp4\n    Item\n      Paragraph\n        Text \"one\"\n    Item sp4\n"
         "      Paragraph\n        Text \"two\"\n      Paragraph sp4\n        Text \"still two\"\n"},
        {"dashes keep their mark, mixed marks stay tags",
         ".IP \\(em 2\none\n.IP \\(em 2\ntwo\n.PP\n.IP o 2\nthree\n.IP * 2\nfour\n",
         "  List 1 /2 sp4 \"\u2014\"\n    Item\n      Paragraph\n        Text \"one\"\n"
         "    Item sp4\n      Paragraph\n        Text \"two\"\n  List /2 sp4\n    Item\n      Tag\n"
         "        Text \"o\"\n      Paragraph\n        Text \"three\"\n    Item sp4\n      Tag\n"
         "        Text \"*\"\n      Paragraph\n        Text \"four\"\n"},
        {"numbers counting from one", ".IP 1. 4\nfirst\n.IP 2. 4\nsecond\n",
         "  List 2 /4 sp4\n    Item\n      Paragraph\n        Text \"first\"\n    Item sp4\n"
         "      Paragraph\n        Text \"second\"\n"},
        {"a lone number keeps its tag, as the lists after it do", ".RS\n.IP 1. 4\nfirst\n.RE\n.RS\n.IP 2. 4\nsecond\n.RE\n",
         "  Indent\n    List /4 sp4\n      Item\n        Tag\n          Text \"1.\"\n"
         "        Paragraph\n          Text \"first\"\n  Indent\n    List /4 sp4\n      Item\n"
         "        Tag\n          Text \"2.\"\n        Paragraph\n          Text \"second\"\n"},
        {"numbers that skip keep their tags", ".IP 1. 4\nfirst\n.IP 3. 4\nthird\n",
         "  List /4 sp4\n    Item\n      Tag\n        Text \"1.\"\n      Paragraph\n"
         "        Text \"first\"\n    Item sp4\n      Tag\n        Text \"3.\"\n      Paragraph\n"
         "        Text \"third\"\n"},
        {"no tag at all: indented paragraphs", "text\n.IP \"\" 4\nindented\n",
         "  Paragraph\n    Text \"text\"\n  List 3 /4 sp4\n    Item\n      Paragraph\n"
         "        Text \"indented\"\n"},
        {"hanging paragraph with its indent", ".HP 10\nhang\n",
         "  Paragraph 2 /10 sp4\n    Text \"hang\"\n"},
    });
}

TEST(ManMacros, RelativeIndents) {
    expect_trees({
        {"nested, and .RE back to a level", "a\n.RS\nb\n.RS 4\nc\n.RE 1\nd\n",
         "  Paragraph\n    Text \"a\"\n  Indent\n    Paragraph\n      Text \"b\"\n"
         "    Indent 4\n      Paragraph\n        Text \"c\"\n  Paragraph\n    Text \"d\"\n"},
        {"inside an item's body .RS stays at the body", ".TP\nx\nbody\n.RS\n.PP\nsame\n.RE\n.IP\nmore\n",
         "  List sp4\n    Item\n      Tag\n        Text \"x\"\n      Paragraph\n"
         "        Text \"body\"\n      Paragraph sp4\n        Text \"same\"\n      Paragraph sp4\n"
         "        Text \"more\"\n"},
        {"a list inside .RS inside an item", ".TP\nx\nbody\n.RS\n.IP \\(bu 2\nsub\n.RE\n.TP\ny\nnext\n",
         "  List sp4\n    Item\n      Tag\n        Text \"x\"\n      Paragraph\n"
         "        Text \"body\"\n      List 1 /2 sp4\n        Item\n          Paragraph\n"
         "            Text \"sub\"\n    Item sp4\n      Tag\n        Text \"y\"\n      Paragraph\n"
         "        Text \"next\"\n"},
        {".RE without .RS does nothing", ".RE\ntext\n", "  Paragraph\n    Text \"text\"\n"},
        // Text right after .RS follows without space; a paragraph macro there
        // keeps the paragraph distance before its block.
        {"a paragraph macro first in .RS is spaced", "a\n.RS\n.PP\nb\n.RE\n.RS\n.TP\nt\nc\n.RE\n",
         "  Paragraph\n    Text \"a\"\n  Indent\n    Paragraph sp4\n      Text \"b\"\n  Indent\n"
         "    List sp4\n      Item\n        Tag\n          Text \"t\"\n        Paragraph\n"
         "          Text \"c\"\n"},
    });
}

TEST(ManMacros, FontMacros) {
    expect_trees({
        {"arguments joined, alternating without spaces",
         "a\n.B b c\n.BI d e f\n.IR g h\n.RB i j\n",
         "  Paragraph\n    Text \"a \"\n    Text B \"b c\"\n    Text \" \"\n    Text B \"d\"\n"
         "    Text I \"e\"\n    Text B \"f\"\n    Text \" \"\n    Text I \"g\"\n    Text \"h i\"\n"
         "    Text B \"j\"\n"},
        {"without arguments the next line", ".I\nitalic line\nplain\n",
         "  Paragraph\n    Text I \"italic line\"\n    Text \" plain\"\n"},
        {"small sizes", ".SM small\n.SB bold\n",
         "  Paragraph\n    Text -1 \"small\"\n    Text \" \"\n    Text B-1 \"bold\"\n"},
        {"each a line of its own in no-fill", ".nf\n.B a\n.I b\n",
         "  LineBlock\n    Text B \"a\"\n    LineBreak\n    Text I \"b\"\n    LineBreak\n"},
        // DocBook's run-in heading: the input trap ends the line and sets the
        // body's font and size again.
        {"a larger line ended by the package's trap", "a\n.it 1 an-trap\n.br\n.ps +1\n\\fBHead\\fR\nb\n.ps +1\nc\n",
         "  Paragraph\n    Text \"a\"\n    LineBreak\n    Text B+1 \"Head\"\n    LineBreak\n"
         "    Text \"b\"\n    Text +1 \" c\"\n"},
    });
}

TEST(ManMacros, ExamplesKeepTheirLinesAndColumns) {
    expect_trees({
        {".EX/.EE", "text\n.EX\nint  x;\n\n  y\n.EE\nafter\n",
         "  Paragraph\n    Text \"text\"\n  LineBlock 1\n    Text C \"int  x;\"\n    LineBreak\n"
         "    LineBreak\n    Text C \"  y\"\n    LineBreak\n  Paragraph\n    Text \"after\"\n"},
        {"tabs go to .ta stops counted in ens", ".nf\n.ta 8n 16n\na\tb\tc\n.DT\nd\te\n",
         "  LineBlock\n"
         "    Text \"a\u2002\u2002\u2002\u2002\u2002\u2002\u2002b\u2002\u2002\u2002\u2002\u2002\u2002\u2002c\"\n"
         "    LineBreak\n    Text \"d\u2002\u2002\u2002\u2002\u2002\u2002e\"\n    LineBreak\n"},
        {"past the last stop, at the last distance", ".nf\n.ta 4n +6n\na\tb\tc\td\n",
         "  LineBlock\n"
         "    Text \"a\u2002\u2002\u2002b\u2002\u2002\u2002\u2002\u2002c\u2002\u2002\u2002\u2002\u2002d\"\n"
         "    LineBreak\n"},
        {"thin spaces take no cell of the grid", ".nf\n.ta 4n\nx\\|\\^\tA\nxy\tB\n",
         "  LineBlock\n    Text \"x\u2009\u200a\u2002\u2002\u2002A\"\n    LineBreak\n"
         "    Text \"xy\u2002\u2002B\"\n    LineBreak\n"},
    });
}

TEST(ManMacros, LinksAndSynopses) {
    expect_trees({
        {".UR with text and punctuation; .MT without text",
         "See\n.UR http://\\:a.b/\\:c\nthe site\n.UE .\nMail\n.MT x@y.z\n.ME ,\nend\n",
         "  Paragraph\n    Text \"See \"\n    Link \"http://a.b/c\"\n      Text \"the site\"\n"
         "    Text \". Mail \"\n    Link \"mailto:x@y.z\"\n    Text \", end\"\n"},
        {".SY .OP .YS, two commands in one synopsis", ".SY cmd\n.OP \\-a\n.OP \\-f file\n.SY cmd2\n.YS\nafter\n",
         "  Paragraph 5 sp4 \"cmd\"\n    Text \"[\"\n    Text B \"-a\"\n    Text \"] [\"\n"
         "    Text B \"-f\"\n    Text \"\u00a0\"\n    Text I \"file\"\n    Text \"]\"\n"
         "  Paragraph 5 \"cmd2\"\n  Paragraph sp4\n    Text \"after\"\n"},
        {".MR", "see\n.MR ls 1 .\n", "  Paragraph\n    Text \"see \"\n    Text I \"ls\"\n    Text \"(1).\"\n"},
        // A link is a tag like any text; without text its address is the
        // tag's line, so the line after it is the body.
        {"a link as a tag", ".TP\n.UR http://x.org\ntag\n.UE ,\nbody\n",
         "  List sp4\n    Item\n      Tag\n        Link \"http://x.org\"\n          Text \"tag\"\n"
         "        Text \",\"\n      Paragraph\n        Text \"body\"\n"},
        {"a link without text as a tag", ".TP\n.UR http://x.org\n.UE\nbody\n",
         "  List sp4\n    Item\n      Tag\n        Link \"http://x.org\"\n      Paragraph\n"
         "        Text \"body\"\n"},
        {"a link as a further tag", ".TP\nfirst\n.TQ\n.UR http://x.org\n.UE\nbody\n",
         "  List sp4\n    Item\n      Tag\n        Text \"first\"\n      Tag\n"
         "        Link \"http://x.org\"\n      Paragraph\n        Text \"body\"\n"},
    });
}

TEST(ManMacros, ParagraphDistance) {
    expect_trees({
        {".PD 0 packs the items until .PD", ".PD 0\n.TP\na\nA\n.TP\nb\nB\n.PD\n.TP\nc\nC\n",
         "  List\n    Item\n      Tag\n        Text \"a\"\n      Paragraph\n        Text \"A\"\n"
         "    Item\n      Tag\n        Text \"b\"\n      Paragraph\n        Text \"B\"\n"
         "    Item sp4\n      Tag\n        Text \"c\"\n      Paragraph\n        Text \"C\"\n"},
    });
}

TEST(ManMacros, TheDocumentsOwnDefinitionsWin) {
    // ... once the package is loaded: groff loads it at the first .TH, and
    // its macros replace those a page defined before.
    Output before = tree_of(".de SB\nmine \\\\$1\n..\n.TH T 1\n.SB a b\n.de B\nown\n..\n.B x\n");
    EXPECT_EQ(before.text, "Document\n  Paragraph\n    Text B-1 \"a b\"\n    Text \" own\"\n");
    expect_trees({
        {"a user's .TP", ".de TP\n.PP\n\\fB\\\\$1\\fP:\n..\n.TP word\nbody\n",
         "  Paragraph sp4\n    Text B \"word\"\n    Text \": body\"\n"},
        {"pod2man's strings and verbatim macros",
         ".de Vb\n.ft CW\n.nf\n..\n.de Ve\n.ft R\n.fi\n..\n"
         ".ie n .ds -- \\(*W-\n.el\\{\\\n.ds -- \\|\\(em\\|\n'br\\}\n"
         "a\\*(--b\n.Vb 1\n\\&  code\n.Ve\n",
         "  Paragraph\n    Text \"a\xe2\x80\x89\xe2\x80\x94\xe2\x80\x89" "b\"\n"
         "  LineBlock 1\n    Text C \"  code\"\n    LineBreak\n"},
    });
}

// groff sets nothing for a macro nobody defined; the line stays in the
// LaTeX as a comment where it stood.
TEST(ManMacros, UnknownMacrosPrintNothing) {
    expect_trees({
        {"one message, the line kept as a comment", "a\n.XY one \"two three\"\nb\n",
         "  Paragraph\n    Text \"a\"\n    Comment 3 /1 \".XY one \\\"two three\\\"\"\n    Text \" b\"\n",
         {"kwilt: in:3: unknown request .XY"}},
        {"between paragraphs", "a\n.PP\n.XY\n.PP\nb\n",
         "  Paragraph\n    Text \"a\"\n  Comment 4 /1 \".XY\"\n  Paragraph sp4\n    Text \"b\"\n",
         {"kwilt: in:4: unknown request .XY"}},
        // The package's own placeholders and index entries print nothing.
        {"known names that set nothing", "a\n.DS\nb\n.DE\n.IX Item x\nc\n",
         "  Paragraph\n    Text \"a b c\"\n"},
    });
}

TEST(ManMacros, TitleFillsTheHeadsAndFeet) {
    struct TitleCase {
        const char* th;
        std::string title, section, date, source, manual;
    };
    const TitleCase cases[] = {
        {".TH LS 1 2024-01-02 \"coreutils 9\" \"User Commands\"",
         "LS", "1", "2024-01-02", "coreutils 9", "User Commands"},
        {".TH LS 1", "LS", "1", "", "", "General Commands Manual"},
        {".TH open 2 \"\" \"\" ", "open", "2", "", "", "System Calls Manual"},
        {".TH \\fBx\\-y\\fP 8", "x-y", "8", "", "", "System Manager's Manual"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.th);
        Diagnostics diag(nullptr);
        roff::Reader reader(diag);
        reader.add_document("in", std::string(c.th) + "\n.SH N\ntext\n");
        tree::Document doc = format::build_document(reader, format::Package::Man);
        EXPECT_EQ(doc.info.title, c.title);
        EXPECT_EQ(doc.info.section, c.section);
        EXPECT_EQ(doc.info.date, c.date);
        EXPECT_EQ(doc.info.source, c.source);
        EXPECT_EQ(doc.info.manual, c.manual);
        EXPECT_TRUE(doc.info.manual_page);
    }
}

}  // namespace
}  // namespace kwilt::groff::test
