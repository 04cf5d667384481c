// The mdoc macros pinned on the tree they build: each case is a fragment of
// a page after its prologue, the dump of its tree and the messages it gives.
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

const std::string prologue = ".Dd $Mdocdate: May 1 2020 $\n.Dt TOOL 1\n.Os\n";

void expect_trees(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = tree_of(prologue + c.input);
        EXPECT_EQ(o.text, std::string("Document\n") + c.tree);
        EXPECT_EQ(o.messages, c.messages);
    }
}

TEST(MdocMacros, PrologueFillsTheHeadsAndFeetInEitherPackage) {
    struct PrologueCase {
        const char* prologue;
        format::Package package;
        std::string title, section, date, source, manual;
    };
    const PrologueCase cases[] = {
        {".Dd $Mdocdate: May 1 2020 $\n.Dt TOOL 1\n.Os", format::Package::Man,
         "TOOL", "1", "May 1, 2020", "BSD", "BSD General Commands Manual"},
        {".Dd March 3, 2021\n.Dt x 8 \"Local Manual\"\n.Os Debian", format::Package::Ms,
         "x", "8", "March 3, 2021", "Debian", "Local Manual"},
        // A date never filled in is today's.
        {".Dd $Mdocdate$\n.Dt y 3 amd64\n.Os", format::Package::Man,
         "y", "3", "January 1, 2000", "BSD", "BSD Library Functions Manual"},
    };
    setenv("SOURCE_DATE_EPOCH", "946684800", 1);
    for (const PrologueCase& c : cases) {
        SCOPED_TRACE(c.prologue);
        Diagnostics diag(nullptr);
        roff::Reader reader(diag);
        reader.add_document("in", std::string(c.prologue) + "\n.Sh N\ntext\n");
        tree::Document doc = format::build_document(reader, c.package);
        EXPECT_TRUE(doc.info.manual_page);
        EXPECT_EQ(doc.info.title, c.title);
        EXPECT_EQ(doc.info.section, c.section);
        EXPECT_EQ(doc.info.date, c.date);
        EXPECT_EQ(doc.info.source, c.source);
        EXPECT_EQ(doc.info.manual, c.manual);
        EXPECT_EQ(tree::dump(*doc.root), "Document\n  Heading 1 sp10\n    Text \"N\"\n  Paragraph\n    Text \"text\"\n");
    }
    unsetenv("SOURCE_DATE_EPOCH");
    // Once a section has begun the head is set: a later .Dt changes nothing.
    Diagnostics diag(nullptr);
    roff::Reader reader(diag);
    reader.add_document("in", ".Dd May 1, 2020\n.Dt A 1\n.Os\n.Sh N\n.Dt B 3 x\ntext\n");
    tree::Document doc = format::build_document(reader, format::Package::Man);
    EXPECT_EQ(doc.info.title, "A");
    EXPECT_EQ(doc.info.section, "1");
}

TEST(MdocMacros, NameIsRememberedAndDescribed) {
    expect_trees({
        {"name line", ".Sh NAME\n.Nm tool\n.Nd does things\n.Sh DESCRIPTION\n.Nm\nruns.\n",
         "  Heading 1 sp10\n    Text \"NAME\"\n  Paragraph\n    Text BC \"tool\"\n"
         "    Text \" \u2014 does things\"\n  Heading 1 sp10\n    Text \"DESCRIPTION\"\n"
         "  Paragraph\n    Text BC \"tool\"\n    Text \" runs.\"\n"},
        {"synopsis lines, one a command", ".Nm tool\n.Sh SYNOPSIS\n.Nm\n.Op Fl v\n.Nm other\n.Ar\n",
         "  Paragraph\n    Text BC \"tool\"\n  Heading 1 sp10\n    Text \"SYNOPSIS\"\n"
         "  Paragraph 5 BC \"tool\"\n    Text \"[\"\n    Text BC \"-v\"\n    Text \"]\"\n"
         "  Paragraph 5 BC \"other\"\n    Text IC \"file\u00a0.\u2009.\u2009.\"\n"},
        {"a synopsis's option groups do not break inside; elsewhere they may",
         ".Sh SYNOPSIS\n.Nm t\n.Op Fl i Ar file\n.Oo\n.Fl o Ar x\n.Oc\n.Ar y\n.Sh DESCRIPTION\n.Op Fl i Ar file\n",
         "  Heading 1 sp10\n    Text \"SYNOPSIS\"\n  Paragraph 5 BC \"t\"\n    Text \"[\"\n    Text BC \"-i\"\n"
         "    Text \"\u00a0\"\n    Text IC \"file\"\n    Text \"] [\"\n    Text BC \"-o\"\n    Text \"\u00a0\"\n"
         "    Text IC \"x\"\n    Text \"] \"\n    Text IC \"y\"\n  Heading 1 sp10\n    Text \"DESCRIPTION\"\n"
         "  Paragraph\n    Text \"[\"\n    Text BC \"-i\"\n    Text \" \"\n    Text IC \"file\"\n    Text \"]\"\n"},
    });
}

TEST(MdocMacros, ArgumentsCallMacrosAndPunctuationSticks) {
    expect_trees({
        {"an option with its argument", ".Op Fl o Ar file\n",
         "  Paragraph\n    Text \"[\"\n    Text BC \"-o\"\n    Text \" \"\n    Text IC \"file\"\n"
         "    Text \"]\"\n"},
        {"closing punctuation after the enclosure", ".Pq Fl a , b .\n",
         "  Paragraph\n    Text \"(\"\n    Text BC \"-a\"\n    Text \", \"\n    Text BC \"-b\"\n"
         "    Text \").\"\n"},
        {"macros without words set their defaults", ".Fl\n.Ar ,\n",
         "  Paragraph\n    Text BC \"-\"\n    Text \" \"\n"
         "    Text IC \"file\u00a0.\u2009.\u2009.\"\n    Text \",\"\n"},
        {"a lone dash joins the next macro's words", ".Op Fl Fl long Ar x\n",
         "  Paragraph\n    Text \"[\"\n    Text BC \"--long\"\n    Text \" \"\n    Text IC \"x\"\n"
         "    Text \"]\"\n"},
        {".Ns .Pf .Ap join words", ".Fl o Ns Ar x\n.Pf $ Ar HOME\n.Nm tool Ap s\n",
         "  Paragraph\n    Text BC \"-o\"\n    Text IC \"x\"\n    Text \" $\"\n"
         "    Text IC \"HOME\"\n    Text \" \"\n    Text BC \"tool\"\n    Text \"'s\"\n"},
        {"opening delimiters take no space after", ".No a ( b ) [ c ]\n",
         "  Paragraph\n    Text \"a (b) [c]\"\n"},
        {"escaped punctuation is a word", ".Ar x \\&.\n",
         "  Paragraph\n    Text IC \"x\"\n    Text \" \"\n    Text IC \".\"\n"},
        {"open and close on their own lines", "text\n.Oo\n.Fl a\n.Oc\nmore\n",
         "  Paragraph\n    Text \"text [\"\n    Text BC \"-a\"\n    Text \"] more\"\n"},
        {"references and functions", ".Xr ls 1 ,\n.Fn open \"const char *path\" flags\n.Ql x\n",
         "  Paragraph\n    Text C \"ls\"\n    Text \"(1), \"\n    Text BC \"open\"\n"
         "    Text \"(\"\n    Text IC \"const char *path\"\n    Text \", \"\n"
         "    Text IC \"flags\"\n    Text \") \u2018\"\n    Text C \"x\"\n    Text \"\u2019\"\n"},
        {".Sm off joins the words of macros, not text lines",
         ".Sm off\n.Ar a No b\n.No c\n.Sm on\n.No d\n.Pp\nx\n.Sm off\n.No a\n.Sm on\ny\n",
         "  Paragraph\n    Text IC \"a\"\n    Text \"bc d\"\n  Paragraph sp5\n    Text \"x a y\"\n"},
        {"the first line after .Sm off keeps its space", ".Fl L\n.Sm off\n.Ar p :\n.Ar h\n.Sm on\n",
         "  Paragraph\n    Text BC \"-L\"\n    Text \" \"\n    Text IC \"p\"\n    Text \":\"\n"
         "    Text IC \"h\"\n"},
        {"systems and standards", ".Bx 4.4 ,\n.Nx\n.St -p1003.1\n",
         "  Paragraph\n    Text \"4.4BSD, NetBSD IEEE Std 1003.1 (\u201cPOSIX.1\u201d)\"\n"},
        {".Es sets the pair .En puts around its words",
         ".En bare\n.Es << >> more\n.En in Ar x\n.En ( last ) .\n",
         "  Paragraph\n    Text \"bare more <<in \"\n    Text IC \"x\"\n"
         "    Text \">> (<<last>>).\"\n"},
        {"every standard mdoc names; an unknown one prints nothing",
         "a\n.St -iso9945-1-90\n.St -ieee754 ,\n.St -xbd5\n.St -murks\nb\n",
         "  Paragraph\n    Text \"a ISO/IEC 9945-1:1990 (\u201cPOSIX.1\u201d) IEEE Std 754-1985, "
         "X/Open Base Definitions Issue\u00a05 (\u201cXBD5\u201d) b\"\n",
         {"kwilt: in:8: .St: unknown standard -murks"}},
    });
}

TEST(MdocMacros, Lists) {
    expect_trees({
        {"tags take macros; the width is counted in ens",
         ".Bl -tag -width Ds\n.It Fl a Ar n\nall\n.It Xo\n.Fl b\n.Ar x\n.Xc\nboth\n.El\nafter\n",
         "  List /7\n    Item sp5\n      Tag\n        Text BC \"-a\"\n        Text \" \"\n"
         "        Text IC \"n\"\n      Paragraph\n        Text \"all\"\n    Item sp5\n      Tag\n"
         "        Text BC \"-b\"\n        Text \" \"\n        Text IC \"x\"\n      Paragraph\n"
         "        Text \"both\"\n  Paragraph\n    Text \"after\"\n"},
        // A word is as wide as its characters in constant width (0.6 em
        // each), a macro's name the width kept for it; a tag list adds a
        // digit's width.
        {"widths as words, macro names and lengths, in ens",
         ".Bl -tag -width aaaallexportfoo\n.It a\n.El\n.Bl -tag -width Er\n.It b\n.El\n"
         ".Bl -tag -width 4n -offset Fl\n.It c\n.El\n",
         "  List /19\n    Item sp5\n      Tag\n        Text \"a\"\n  List /18\n    Item sp5\n      Tag\n"
         "        Text \"b\"\n  Indent 10\n    List /5\n      Item sp5\n        Tag\n          Text \"c\"\n"},
        {"bullets, compact, nested numbers",
         ".Bl -bullet -compact\n.It\none\n.Bl -enum\n.It\nin\n.El\n.It\ntwo\n.El\n",
         "  List 1\n    Item\n      Paragraph\n        Text \"one\"\n      List 2\n"
         "        Item sp5\n          Paragraph\n            Text \"in\"\n    Item\n"
         "      Paragraph\n        Text \"two\"\n"},
        {"dashes and an offset", ".Bl -dash -offset indent\n.It\nx\n.El\n",
         "  Indent 6\n    List 1 \"\u2013\"\n      Item sp5\n        Paragraph\n"
         "          Text \"x\"\n"},
        {"columns by .Ta and by tabs, rows made whole",
         ".Bl -column \"xx\" \"yy\" \"zz\"\n.It a Ta Sy b\n.It c\td\n.El\n",
         "  Table 3 sp5\n    Row\n      Cell 1\n        Text \"a\"\n      Cell 1\n"
         "        Text B \"b\"\n      Cell 1\n    Row\n      Cell 1\n        Text \"c\"\n"
         "      Cell 1\n        Text \"d\"\n      Cell 1\n"},
        {"a block inside a column list ends it", ".Bl -column a\n.It a\n.Pp\n.Bd -literal\nx\n.Ed\n.El\n",
         "  Table 1 sp5\n    Row\n      Cell 1\n        Text \"a\"\n  Display sp5\n"
         "    LineBlock 1\n      Text C \"x\"\n      LineBreak\n"},
        {"lines of a column list without .It are rows of their own",
         ".Bl -column a b\n.Sy a Ta b\nc\td\n.El\n",
         "  Table 2 sp5\n    Row\n      Cell 1\n        Text B \"a\"\n      Cell 1\n        Text \"b\"\n"
         "    Row\n      Cell 1\n        Text \"c\"\n      Cell 1\n        Text \"d\"\n"},
        {"an empty list is dropped, whatever its mark", ".Bl -dash\n.El\n.Bl -bullet\n.El\nafter\n",
         "  Paragraph\n    Text \"after\"\n"},
        {"text before the first item stands before the list, as groff sets it",
         ".Bl -tag -width Ds\nstray\n.It t\nbody\n.El\n",
         "  Paragraph\n    Text \"stray\"\n  List /7\n    Item sp5\n      Tag\n        Text \"t\"\n"
         "      Paragraph\n        Text \"body\"\n",
         {"kwilt: the tree holds a Paragraph 0 in List 0, which cannot be set there: set outside it"}},
        {".It outside a list", ".It x\n", "  Paragraph\n    Text \"x\"\n",
         {"kwilt: in:4: .It outside a list"}},
    });
}

TEST(MdocMacros, Displays) {
    expect_trees({
        {"literal, indented, lines kept", ".Bd -literal -offset indent\na  b\nc\n.Ed\nfilled\nagain\n",
         "  Display 1 /6 sp5\n    LineBlock 1\n      Text C \"a  b\"\n      LineBreak\n"
         "      Text C \"c\"\n      LineBreak\n  Paragraph\n    Text \"filled again\"\n"},
        {"a display left open ends with its list", ".Bl -tag\n.It x\n.Bd -literal\nkept\n.El\nfilled\nagain\n",
         "  List\n    Item sp5\n      Tag\n        Text \"x\"\n      Display sp5\n"
         "        LineBlock 1\n          Text C \"kept\"\n          LineBreak\n  Paragraph\n"
         "    Text \"filled again\"\n"},
        {"unfilled in the text font", ".Bd -unfilled\na\n.Ed\n",
         "  Display sp5\n    LineBlock\n      Text \"a\"\n      LineBreak\n"},
        {"one-line displays", ".D1 Fl x\n.Dl cmd arg\n",
         "  Display 1 /6\n    Paragraph\n      Text BC \"-x\"\n  Display 1 /6\n    Paragraph\n"
         "      Text C \"cmd\"\n      Text \" \"\n      Text C \"arg\"\n"},
        {"a block in one font", "a\n.Bf -emphasis\nb\n.Ef\nc\n.Bf Sy\nd\n.Ef\n",
         "  Paragraph\n    Text \"a\"\n    Text I \" b\"\n    Text \" c\"\n    Text B \" d\"\n"},
    });
}

TEST(MdocMacros, ReferencesAndStandardSentences) {
    expect_trees({
        {"a reference", ".Rs\n.%A A. One\n.%A B. Two\n.%T Title\n.%J Journal\n.%D 1990\n.Re\n",
         "  Paragraph\n    Text \"A. One and B. Two, \u201cTitle\u201d, \"\n"
         "    Text I \"Journal,\"\n    Text \" 1990.\"\n"},
        {"authors each on a line in AUTHORS, unless -nosplit",
         ".Sh AUTHORS\n.An A ,\n.An B .\n.Sh HISTORY\n.An -nosplit\n.Sh AUTHORS\n.An C\n.An D\n",
         "  Heading 1 sp10\n    Text \"AUTHORS\"\n  Paragraph\n    Text \"A,\"\n    LineBreak\n"
         "    Text \"B.\"\n  Heading 1 sp10\n    Text \"HISTORY\"\n  Heading 1 sp10\n"
         "    Text \"AUTHORS\"\n  Paragraph\n    Text \"C D\"\n"},
        {"a function's arguments from .Fo to .Fc",
         ".Sh SYNOPSIS\n.Ft int\n.Fo f\n.Fa \"int a\"\n.Fa b\n.Fc\n",
         "  Heading 1 sp10\n    Text \"SYNOPSIS\"\n  Paragraph\n    Text IC \"int\"\n"
         "    LineBreak\n    Text BC \"f\"\n    Text \"(\"\n    Text IC \"int a\"\n"
         "    Text \", \"\n    Text IC \"b\"\n    Text \");\"\n"},
        {"libraries, each on a line in LIBRARY, in the text elsewhere",
         ".Sh LIBRARY\n.Lb libc\n.Lb libfoo\n.Sh DESCRIPTION\nsee\n.Lb libm\nnow\n",
         "  Heading 1 sp10\n    Text \"LIBRARY\"\n"
         "  Paragraph\n    Text \"Standard C\u00a0Library (libc, -lc)\"\n    LineBreak\n"
         "    Text \"library \u201clibfoo\u201d\"\n  Heading 1 sp10\n"
         "    Text \"DESCRIPTION\"\n  Paragraph\n    Text \"see Math Library (libm, -lm) now\"\n"},
        {".Ex -std names the page's command", ".Nm tool\n.Ex -std\n",
         "  Paragraph\n    Text BC \"tool\"\n    Text \" The \"\n    Text BC \"tool\"\n"
         "    Text \" utility exits\u00a00 on success, and\u00a0>0 if an error occurs.\"\n"},
    });
}

TEST(MdocMacros, UnknownMacrosKeepTheirWordsAndRunawayNestingIsBounded) {
    expect_trees({
        {"unknown", ".Zz kept words\n", "  Comment 4 /1 \".Zz kept words\"\n",
         {"kwilt: in:4: unknown request .Zz"}},
    });
    std::string deep = ".Op";
    for (int i = 0; i < 40; ++i) deep += " Op";
    deep += " x\n";
    Output o = tree_of(prologue + deep);
    EXPECT_NE(o.text.find("[[[[[[[[[[[[[[[[[Op"), std::string::npos) << o.text;
    std::string lists;
    for (int i = 0; i < 40; ++i) lists += ".Bl -tag\n.It x\n";
    o = tree_of(prologue + lists);
    ASSERT_EQ(o.messages.size(), 8u);
    EXPECT_EQ(o.messages[0], "kwilt: in:68: .Bl nested too deeply: its items go on in the list outside");
}

}  // namespace
}  // namespace kwilt::groff::test
