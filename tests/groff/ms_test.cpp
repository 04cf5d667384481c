// The ms macros pinned on the tree they build and on the LaTeX written from
// it: each case is a paper, the dump of its tree (or its LaTeX body) and the
// messages it gives.
#include <gtest/gtest.h>

#include <cstdlib>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

struct Case {
    const char* what;
    const char* input;
    const char* expected;
    std::vector<std::string> messages = {};
};

void expect_trees(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = tree_of(c.input, format::Package::Ms);
        EXPECT_EQ(o.text, std::string("Document\n") + c.expected);
        EXPECT_EQ(o.messages, c.messages);
    }
}

void expect_latex(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = latex_body(c.input, format::Package::Ms);
        EXPECT_EQ(o.text, c.expected);
        EXPECT_EQ(o.messages, c.messages);
    }
}

TEST(MsMacros, TitleBlockPartsTakeTheLinesUpToTheNextMacro) {
    expect_trees({
        {"title, author, institution, abstract",
         ".TL\nA Long\nTitle\n.AU\nAnn\n.AI\nLab\n.AB\nShort.\n.AE\n.PP\nBody.\n",
         "  Title sp30\n    Text \"A Long Title\"\n  Title 1 sp10\n    Text \"Ann\"\n"
         "  Title 2 sp5\n    Text \"Lab\"\n  Title 3 sp20 \"ABSTRACT\"\n    Paragraph 1\n"
         "      Text \"Short.\"\n  Paragraph 1 sp13\n    Text \"Body.\"\n"},
        {"an author's and an institution's lines stay lines, a title's are filled",
         ".TL\nLong\ntitle\n.AU\nAnn\nBob\n.AI\nLab\nStreet\n",
         "  Title sp30\n    Text \"Long title\"\n  Title 1 sp10\n    Text \"Ann\"\n    LineBreak\n"
         "    Text \"Bob\"\n  Title 2 sp5\n    Text \"Lab\"\n    LineBreak\n    Text \"Street\"\n"},
        {"parts with nothing in them are left out", ".TL\nT\n.AI\n.MH\n.AB no\n.AE\n.PP\nx\n",
         "  Title sp30\n    Text \"T\"\n  Paragraph 1 sp13\n    Text \"x\"\n"},
        {"paragraphs and lists inside the abstract are its own",
         ".TL\nT\n.AB\n.PP\nOne.\n.IP x\nitem\n.LP\nTwo.\n.AE\n.PP\nBody.\n",
         "  Title sp30\n    Text \"T\"\n  Title 3 sp20 \"ABSTRACT\"\n    Paragraph 1 sp3\n"
         "      Text \"One.\"\n    List sp3\n      Item\n        Tag\n          Text \"x\"\n"
         "        Paragraph\n          Text \"item\"\n    Paragraph sp3\n      Text \"Two.\"\n"
         "  Paragraph 1 sp13\n    Text \"Body.\"\n"},
        {".AB no: an abstract without its heading", ".AB no\nShort.\n.AE\n",
         "  Title 3 sp20\n    Paragraph 1\n      Text \"Short.\"\n"},
        {".RP: a cover page with the date, the title repeated on the first page",
         ".RP\n.ND 1 May 1990\n.TL\nT\n.AU\nA\n.PP\nx\n",
         "  Title sp30\n    Text \"T\"\n  Title 1 sp10\n    Text \"A\"\n  Title 4 sp10\n"
         "    Text \"1 May 1990\"\n  PageBreak\n  Title sp30\n    Text \"T\"\n  Title 1 sp10\n"
         "    Text \"A\"\n  Paragraph 1 sp3\n    Text \"x\"\n"},
        {"columns end an abstract left open, and the cover with it",
         ".RP\n.TL\nT\n.AB\nabs\n.2C\n.PP\ntext\n",
         "  Title sp30\n    Text \"T\"\n  Title 3 sp20 \"ABSTRACT\"\n    Paragraph 1\n"
         "      Text \"abs\"\n  PageBreak sp10\n  Title sp30\n    Text \"T\"\n  Display 7 /2\n"
         "    Paragraph 1 sp3\n      Text \"text\"\n"},
        {".RP no: the cover page alone holds the title", ".RP no\n.TL\nT\n.LP\nx\n",
         "  Title sp30\n    Text \"T\"\n  PageBreak sp10\n  Paragraph sp3\n    Text \"x\"\n"},        // Each block repeats its own parts, not those of the blocks before it
        // (a loop of title blocks once made output that grew as its square).
        {"a second title block repeats only itself", ".RP\n.TL\nT\n.PP\nx\n.TL\nU\n.PP\ny\n",
         "  Title sp30\n    Text \"T\"\n  PageBreak sp10\n  Title sp30\n    Text \"T\"\n"
         "  Paragraph 1 sp3\n    Text \"x\"\n  Title sp30\n    Text \"U\"\n  PageBreak sp10\n"
         "  Title sp30\n    Text \"U\"\n  Paragraph 1 sp3\n    Text \"y\"\n"},
    });
}

TEST(MsMacros, PageHeadsWhereTheyDifferFromMsAndTheFirstPageNumber) {
    expect_latex({
        {".pn before the text numbers the first page", ".pn 295\n.LP\nx\n",
         "\\setcounter{page}{295}\n\\kwiltskip{0.3}\n\\noindent x\n\n"},
        {".pn before the text, relative to the first page's 1", ".pn +2\n.LP\nx\n",
         "\\setcounter{page}{3}\n\\kwiltskip{0.3}\n\\noindent x\n\n"},
        {".pn after text numbers the page after the one it falls on, in filled text or between blocks",
         ".LP\nx\n.pn 3\ny\n.NH\nHead\n.pn 7\n.LP\nw\n.pn +2\n",
         "\\kwiltskip{0.3}\n\\noindent x\\kwiltnextpage{3} y\n\n\\kwiltskip{1.0}\n"
         "\\section*{1.\\enspace Head}\n\\kwiltnextpage{7}\n\\kwiltskip{0.3}\n\\noindent w\n\n"},
        {".bp N numbers the page it starts; relative numbers are left to LaTeX's count",
         ".LP\nx\n.bp 12\ny\n.bp +1\nz\n.bp\nw\n",
         "\\kwiltskip{0.3}\n\\noindent x\n\n\\newpage\n\\setcounter{page}{12}\n\\noindent y\n\n"
         "\\newpage\n\\noindent z\n\n\\newpage\n\\noindent w\n\n"},
        {"ms's own heads are the style's", ".PP\ntext\n", "\\kwiltskip{0.3}\ntext\n\n"},
        {"a string changed before the first paragraph", ".ds LH left\n.ds CF - % -\n.PP\ntext\n",
         "\\kwiltheads{left}{-\\thepage{}-}{}{}{- \\thepage{} -}{}\n\\kwiltskip{0.3}\ntext\n\n"},
        {"a change in the body, then nothing more", ".PP\none\n.ds RH \\fBR\\fP\n.PP\ntwo\n.PP\nthree\n",
         "\\kwiltskip{0.3}\none\n\n\\kwiltheads{}{-\\thepage{}-}{\\textbf{R}}{}{}{}\n"
         "\\kwiltskip{0.3}\ntwo\n\n\\kwiltskip{0.3}\nthree\n\n"},
        {"every request that changes a string changes the heads",
         ".ds X right\n.PP\none\n.ds LH left\n.PP\ntwo\n.rm LH\n.PP\nthree\n.als RH X\n.PP\nfour\n"
         ".rn RH LF\n.PP\nfive\n.as LF s\n.PP\nsix\n.chop LF\n.PP\nseven\n.substring LF 1 2\n.PP\neight\n",
         "\\kwiltskip{0.3}\none\n\n\\kwiltheads{left}{-\\thepage{}-}{}{}{}{}\n\\kwiltskip{0.3}\n"
         "two\n\n\\kwiltheads{}{-\\thepage{}-}{}{}{}{}\n\\kwiltskip{0.3}\nthree\n\n"
         "\\kwiltheads{}{-\\thepage{}-}{right}{}{}{}\n\\kwiltskip{0.3}\nfour\n\n"
         "\\kwiltheads{}{-\\thepage{}-}{}{right}{}{}\n\\kwiltskip{0.3}\nfive\n\n"
         "\\kwiltheads{}{-\\thepage{}-}{}{rights}{}{}\n\\kwiltskip{0.3}\nsix\n\n"
         "\\kwiltheads{}{-\\thepage{}-}{}{right}{}{}\n\\kwiltskip{0.3}\nseven\n\n"
         "\\kwiltheads{}{-\\thepage{}-}{}{ig}{}{}\n\\kwiltskip{0.3}\neight\n\n"},
        {"odd and even pages' titles", ".OH 'Title''USD:1-%'\n.EH 'USD:1-%''Title'\n.PP\ntext\n",
         "\\kwiltheads{Title}{}{USD:1-\\thepage{}}{}{}{}\n"
         "\\kwiltevenheads{USD:1-\\thepage{}}{}{Title}{}{}{}\n\\kwiltskip{0.3}\ntext\n\n"},
        // An escaped quote is an accent in the title, not the end of a part.
        {"escapes in a title", ".OH 'User\\'s \\(em \\f(CWGuide\\fP''%'\n.PP\ntext\n",
         "\\kwiltheads{User\u00b4s \\textemdash{} \\texttt{Guide}}{}{\\thepage{}}{}{}{}\n"
         "\\kwiltevenheads{}{-\\thepage{}-}{}{}{}{}\n\\kwiltskip{0.3}\ntext\n\n"},
        {".DA puts the date in the centre of the foot", ".DA 1 May 1990\n.PP\ntext\n",
         "\\kwiltheads{}{-\\thepage{}-}{}{}{1 May 1990}{}\n\\kwiltskip{0.3}\ntext\n\n"},
    });
}

TEST(MsMacros, NumberedHeadingsCountByLevel) {
    expect_trees({
        {".NH n, .NH S, .NH 0; .SH n unnumbered",
         ".NH\nOne\n.NH 2\nTwo\n.NH 2\nThree\n.NH 1\nFour\n.SH 2\nPlain\n.NH S 7 3\nSet\n.NH 0\nAgain\n",
         "  Heading 1 sp10 \"1.\"\n    Text \"One\"\n  Heading 2 sp10 \"1.1.\"\n    Text \"Two\"\n"
         "  Heading 2 sp10 \"1.2.\"\n    Text \"Three\"\n  Heading 1 sp10 \"2.\"\n"
         "    Text \"Four\"\n  Heading 2 sp10\n    Text \"Plain\"\n  Heading 2 sp10 \"7.3.\"\n"
         "    Text \"Set\"\n  Heading 1 sp10 \"1.\"\n    Text \"Again\"\n"},
        {"the text is every line up to the next paragraph macro, font macros included",
         ".NH\nThe\n.I long\nheading\n.PP\nbody\n",
         "  Heading 1 sp10 \"1.\"\n    Text \"The \"\n    Text I \"long\"\n    Text \" heading\"\n"
         "  Paragraph 1 sp3\n    Text \"body\"\n"},
        {"\\*(SN holds the last number", ".NH 2\nH\n.PP\nsee \\*(SN\n",
         "  Heading 2 sp10 \"0.1.\"\n    Text \"H\"\n  Paragraph 1 sp3\n    Text \"see 0.1.\"\n"},
        {"registers H1 to H5 hold each level's number", ".NH\nA\n.NH 2\nB\n.PP\nFigure \\n[H1]-\\n(H2-\\n(H3\n",
         "  Heading 1 sp10 \"1.\"\n    Text \"A\"\n  Heading 2 sp10 \"1.1.\"\n    Text \"B\"\n"
         "  Paragraph 1 sp3\n    Text \"Figure 1-1-0\"\n"},
        {"levels past the deepest count there", ".NH 12\nDeep\n",
         "  Heading 9 sp10 \"0.0.0.0.0.0.0.0.1.\"\n    Text \"Deep\"\n",
         {"kwilt: in:1: heading level 12 numbered as level 9"}},
        {"centred lines of a heading stay lines", ".SH\n.ce\nAppendix A\n.ce\nList\n.PP\nx\n",
         "  Heading 1 sp10\n    Text \"Appendix A\"\n    LineBreak\n    Text \"List\"\n"
         "  Paragraph 1 sp3\n    Text \"x\"\n"},
    });
}

TEST(MsMacros, ParagraphsDisplaysAndKeeps) {
    expect_trees({
        {"paragraph kinds", ".LP\nl\n.PP\np\n.QP\nq\n.XP\nx\n",
         "  Paragraph sp3\n    Text \"l\"\n  Paragraph 1 sp3\n    Text \"p\"\n  Paragraph 3 sp3\n"
         "    Text \"q\"\n  Paragraph 2 sp3\n    Text \"x\"\n"},
        {".ce in a display centres its lines there, not the paragraph after",
         ".DS L\nline\n.ce\nCaption\n.DE\n.PP\nafter\n",
         "  Display sp5\n    LineBlock\n      Text \"line\"\n      LineBreak\n    LineBlock 2\n"
         "      Text \"Caption\"\n      LineBreak\n  Paragraph 1 sp8\n    Text \"after\"\n"},
        {".mk, .rt and .po +N set parts side by side; .rt with no offset after it stacks them",
         ".LP\nabove\n.mk\n.nf\nleft\n.rt\n.po +3i\nright\n.po -3i\n.fi\nbelow\n.mk\n.rt\nstacked\n",
         "  Paragraph sp3\n    Text \"above\"\n  Display 8 /43\n    Display\n      LineBlock\n"
         "        Text \"left\"\n        LineBreak\n    Display\n      LineBlock\n        Text \"right\"\n"
         "        LineBreak\n  Paragraph\n    Text \"below\"\n  Paragraph\n    Text \"stacked\"\n"},
        {"displays: left, indented, centred, block, an indent given",
         ".DS L\nleft  aligned\n.DE\n.DS I\nin\n.DE\n.DS C\nce\n.DE\n.DS B\nbl\n.DE\n.DS 2i\ntwo\n.DE\n",
         "  Display sp5\n    LineBlock\n      Text \"left  aligned\"\n      LineBreak\n"
         "  Display 1 /7 sp10\n    LineBlock\n      Text \"in\"\n      LineBreak\n"
         "  Display 2 sp10\n    LineBlock 2\n      Text \"ce\"\n      LineBreak\n  Display 3 sp10\n"
         "    LineBlock\n      Text \"bl\"\n      LineBreak\n  Display 1 /28 sp10\n    LineBlock\n"
         "      Text \"two\"\n      LineBreak\n"},
        {".ID .LD .CD .BD are the displays by other names",
         ".ID\ni\n.DE\n.LD\nl\n.DE\n.CD\nc\n.DE\n.BD\nb\n.DE\n",
         "  Display 1 /7 sp5\n    LineBlock\n      Text \"i\"\n      LineBreak\n  Display sp10\n"
         "    LineBlock\n      Text \"l\"\n      LineBreak\n  Display 2 sp10\n    LineBlock 2\n"
         "      Text \"c\"\n      LineBreak\n  Display 3 sp10\n    LineBlock\n      Text \"b\"\n"
         "      LineBreak\n"},
        {".DE fills again, even after an .nf before the display", ".LP\n.nf\na\n.DS\nkept\n.DE\nb\nc\n",
         "  LineBlock\n    Text \"a\"\n    LineBreak\n  Display 1 /7 sp5\n    LineBlock\n"
         "      Text \"kept\"\n      LineBreak\n  Paragraph sp5\n    Text \"b c\"\n"},
        {"quotes and boxes hold paragraphs", ".QS\nq\n.QE\n.B1\nb\n.B2\nafter\n",
         "  Display 4\n    Paragraph\n      Text \"q\"\n  Display 5\n    Paragraph\n      Text \"b\"\n"
         "  Paragraph\n    Text \"after\"\n"},
        {"keeps break the line, an empty paragraph keeps its indent",
         ".LP\nbefore\n.KS\nkept\n.KE\nafter\n.PP\n.KF\nindented\n.KE\n",
         "  Paragraph sp3\n    Text \"before\"\n  Paragraph\n    Text \"kept\"\n  Paragraph\n"
         "    Text \"after\"\n  Paragraph 1 sp3\n    Text \"indented\"\n"},
    });
}

TEST(MsMacros, FontAndSizeMacros) {
    setenv("SOURCE_DATE_EPOCH", "946684800", 1);  // \*(DY: 1 January 2000
    expect_latex({
        {"a word in a font, with text after and before it",
         ".LP\nA\n.B word ) (\nB\n.I it\n.BI both\n.R\n.CW code ,\n",
         "\\kwiltskip{0.3}\n"
         "\\noindent A (\\textbf{word}) B \\textit{it} \\textbf{\\textit{both}} \\texttt{code},\n\n"},
        {"underline and box", ".LP\n.UL under .\n.BX box\n", "\\kwiltskip{0.3}\n"
                                                             "\\noindent \\underline{under}. \\fbox{box}\n"
                                                             "\n"},
        {"sizes keep the word space before them", ".LP\non the\n.SM\nUNIX\n.NL\nsystem\n.LG\nbig\n",
         "\\kwiltskip{0.3}\n\\noindent on the {\\small UNIX} system {\\large big}\n\n"},
        {"PS sets the body's size, .NL goes back to it; a paragraph ends a size",
         ".nr PS 9\n.LP\na\n.SM\n.SM\nd\n.NL\nc\n.LG\ne\n.PP\nf\n",
         "\\kwiltbodysize{9}{12}\n\\kwiltskip{0.3}\n\\noindent a {\\footnotesize d} c {\\large e}\n\n"
         "\\kwiltskip{0.3}\nf\n"
         "\n"},
        {"the font from here on", ".LP\n.B\nall bold\n.R\nroman\n", "\\kwiltskip{0.3}\n"
                                                                    "\\noindent \\textbf{all bold} roman\n"
                                                                    "\n"},
        {".UX marks the name the first time, after what follows it", ".LP\n.UX ,\nand\n.UX )\n",
         "\\kwiltskip{0.3}\n\\noindent {\\small UNIX},\u00ae and {\\small UNIX})\n\n"},
        {"ms's strings", ".LP\n\\*Qq\\*U \\*- \\*(DY\n", "\\kwiltskip{0.3}\n"
                                                         "\\noindent ``q'' \\textemdash{} 1 January 2000\n"
                                                         "\n"},
    });
}

TEST(MsMacros, AccentStringsMarkTheLetterAfterThem) {
    expect_trees({
        {"in text, a macro's argument and a table's cell",
         ".LP\ncaf\\*'e\n.B \\*:u\n.TS\nl.\n\\*,c\n.TE\n",
         "  Paragraph sp3\n    Text \"cafe\u0301 \"\n    Text B \"u\u0308\"\n  Table 1 sp8\n"
         "    Row\n      Cell 1\n        Text \"c\u0327\"\n"},
    });
}

TEST(MsMacros, FootnotesGoWhereTheirMarkIs) {
    expect_latex({
        {"\\** numbers the next note; its own mark; none",
         ".PP\ntext\\**\n.FS\nauto\n.FE\nmore\\(dg.\n.FS \\(dg\ndagger\n.FE\n.PP\nx\n.FS\nunmarked\n.FE\n",
         "\\kwiltskip{0.3}\ntext\\footnote{\n"
         "\\noindent auto} more\\textdagger{}.\\kwiltnote{\\textdagger{}}{\n\\noindent dagger}\n\n"
         "\\kwiltskip{0.3}\nx\\kwiltnote{}{\n\\noindent unmarked}\n\n"},
    });
}

TEST(MsMacros, ListsAndRelativeIndents) {
    expect_trees({
        {".IP items in one list until a paragraph; .RS nests, .RE returns",
         ".LP\ntext\n.RS\nindented\n.IP 1.\nitem\n.RS\n.IP a.\ninner\n.RE\n.RE\nback\n",
         "  Paragraph sp3\n    Text \"text\"\n  Indent 5\n    Paragraph\n      Text \"indented\"\n"
         "    List sp3\n      Item\n        Tag\n          Text \"1.\"\n        Paragraph\n"
         "          Text \"item\"\n        List sp3\n          Item\n            Tag\n"
         "              Text \"a.\"\n            Paragraph\n              Text \"inner\"\n"
         "  Paragraph\n    Text \"back\"\n"},
        {"a new width starts a new list", ".IP a 4\none\n.IP b\ntwo\n.IP c 8\nthree\n",
         "  List /4 sp3\n    Item\n      Tag\n        Text \"a\"\n      Paragraph\n"
         "        Text \"one\"\n    Item sp3\n      Tag\n        Text \"b\"\n      Paragraph\n"
         "        Text \"two\"\n  List /8 sp3\n    Item\n      Tag\n        Text \"c\"\n"
         "      Paragraph\n        Text \"three\"\n"},
    });
}

TEST(MsMacros, ColumnsContentsTabsAndReferences) {
    expect_trees({
        {".2C and .MC open columns, .1C closes them; leaving columns starts a page",
         ".2C\nleft\n.1C\n.MC 2i\nnarrow\n.1C\none\n",
         "  Display 7 /2\n    Paragraph\n      Text \"left\"\n  PageBreak\n"
         "  Display 7 /3\n    Paragraph\n      Text \"narrow\"\n  PageBreak\n  Paragraph\n    Text \"one\"\n"},
        {"columns from one column start no page", ".LP\nwide\n.2C\nnarrow\n",
         "  Paragraph sp3\n    Text \"wide\"\n  Display 7 /2\n    Paragraph\n"
         "      Text \"narrow\"\n"},
        {".XS .XA .XE gather entries that .PX prints with their pages, indented in ens",
         ".XS 3\nIntro\n.XA 5 1\nPart\n.XA 7 1i\n\\fIDeep\\fP one\n.XA\nNo page\n.XE\n.LP\ntext\n.PX no\n",
         "  Paragraph sp3\n    Text \"text\"\n  Paragraph 6 \"3\"\n    Text \"Intro\"\n"
         "  Paragraph 6 /1 \"5\"\n    Text \"Part\"\n  Paragraph 6 /14 \"7\"\n    Text I \"Deep\"\n"
         "    Text \" one\"\n  Paragraph 6\n    Text \"No page\"\n"},
        {".TA sets the tab stops", ".TA 1i 2i\n.nf\na\tb\tc\n",
         "  LineBlock\n"
         "    Text \"a\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002b\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002c\"\n"
         "    LineBreak\n"},
        {"stops are every 5n until .ta, and again from each paragraph and display",
         ".nf\na\tb\n.ta 1i\na\tb\n.DS L\na\tb\n.DE\n",
         "  LineBlock\n    Text \"a\u2002\u2002\u2002\u2002b\"\n    LineBreak\n"
         "    Text \"a\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002\u2002b\"\n"
         "    LineBreak\n  Display sp5\n    LineBlock\n      Text \"a\u2002\u2002\u2002\u2002b\"\n"
         "      LineBreak\n"},
        {"references without refer are their text; .SG signs nothing", ".LP\nsee\n.[\nRef 1\n.]\n.SG\n",
         "  Paragraph sp3\n    Text \"see Ref 1\"\n"},
        {"memorandum cover-sheet macros print nothing; .OK's keywords are text",
         ".MH\n.TM 77-1271-5 39199 39199-11\n.LP\ntext\n.OK\nTypesetting\n.CS 6 1 7 0 1 4\n",
         "  Comment 2 \".TM 77-1271-5 39199 39199-11\"\n  Paragraph sp3\n"
         "    Text \"text Typesetting\"\n  Comment 7 \".CS 6 1 7 0 1 4\"\n"},
    });
}

TEST(MsMacros, ContentsPrintedAgainAndAgainStayWithinABound) {
    // Each .PX prints every entry so far: 200 of them print 20,100 entries,
    // past the bound, and that table and the later ones are left out.
    std::string doc;
    for (int k = 0; k < 210; ++k) doc += ".XS\nx\n.XE\n.PX no\n";
    Output o = tree_of(doc, format::Package::Ms);
    EXPECT_EQ(o.messages, (std::vector<std::string>{
                              "kwilt: in:800: contents printed more than 20000 entries in all: "
                              "this and later tables are left out"}));
    std::size_t entries = 0;
    for (std::size_t at = 0; (at = o.text.find("Paragraph 6", at)) != std::string::npos; ++at) ++entries;
    EXPECT_EQ(entries, 199u * 200u / 2u);
}

// Contents entries as LaTeX sets them: leaders to the page number at the
// margin, the page number escaped as any text.
TEST(MsLatex, ContentsEntriesHaveLeadersToTheirPage) {
    expect_latex({
        {".PX under its heading",
         ".XS 1\nOne & two\n.XA 10% 4n\nThree\n.XE\n.PX\n",
         "\\begin{center}\n\\textbf{Table of Contents}\n\\end{center}\n"
         "\\kwiltcontentsline{0.0em}{One \\& two}{1}\n"
         "\\kwiltcontentsline{2.0em}{Three}{10\\%}\n"},
    });
}

// A motion of an em or more is a gap of its width that no line start or
// break takes away: before a tag's mark it can push the text to a line of
// its own. A smaller one is a word space.
TEST(MsLatex, HorizontalMotionsKeepTheirWidth) {
    expect_latex({
        {"in a tag and in running text",
         ".IP \\h'1i'\\(ci 1i+2\nText \\h'2m'wide\\h'.5m'narrow\n",
         "\\kwiltskip{0.3}\n\\begin{description}[8.0em]\n"
         "\\item[{\\hspace*{72.00bp}\\textopenbullet{}}]\n"
         "\\noindent Text \\hspace*{20.00bp}wide narrow\n\n\\end{description}\n"},
    });
}

}  // namespace
}  // namespace kwilt::groff::test
