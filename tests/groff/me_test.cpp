// The me macros pinned on the tree they build and on the LaTeX written from
// it: each case is a paper, the dump of its tree (or its LaTeX body) and the
// messages it gives; and the choice of me by a document's first macro.
#include <gtest/gtest.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

// `what` names the case in the failure trace. An omitted `messages` is empty, so such a case
// expects the input to give no messages at all.
struct Case {
    const char* what;
    const char* input;
    const char* expected;
    std::vector<std::string> messages = {};
};

// The page heads me starts with, empty, before the first block.
constexpr const char* NO_HEADS =
    "  PageHeads\n    Paragraph\n    Paragraph\n    Paragraph\n    Paragraph\n    Paragraph\n"
    "    Paragraph\n";

// The expected text holds only what follows the empty page heads: "Document" and NO_HEADS are put
// in front of it here. me is the package unless a caller asks for another.
void expect_trees(const std::vector<Case>& cases, format::Package package = format::Package::Me) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = tree_of(c.input, package);
        EXPECT_EQ(o.text, std::string("Document\n") + NO_HEADS + c.expected);
        EXPECT_EQ(o.messages, c.messages);
    }
}

// Unlike expect_trees, nothing is put in front. Each expected body therefore starts with the
// \kwiltheads line that the page heads become, six empty fields when nothing sets them.
void expect_latex(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = latex_body(c.input, format::Package::Me);
        EXPECT_EQ(o.text, c.expected);
        EXPECT_EQ(o.messages, c.messages);
    }
}

// The last two cases show the registers at work. With "si 3n", level 1's text is "Indent 3" and
// level 2's is "Indent 6". With "ps 1v" and "ss 2v", the paragraph's space goes from sp4 to sp10
// and the heading's from sp10 to sp20.
TEST(MeMacros, ParagraphsAndSectionHeadings) {
    expect_trees({
        {".pp indents its first line, .lp does not, both with ps above",
         ".pp\nOne\ntwo.\n.lp\nThree.\n",
         "  Paragraph 1 sp4\n    Text \"One two.\"\n  Paragraph sp4\n    Text \"Three.\"\n"},
        {".sh numbers its levels; \\*($n is the number; a deeper level starts at 1",
         ".sh 1 \"Intro\"\n.sh 2 Sub\n.sh 2 Next\n.sh 1 Again\n.lp\nIn \\*($n.\n",
         "  Heading 1 sp10 \"1.\"\n    Text \"Intro\"\n  Heading 2 sp10 \"1.1.\"\n    Text \"Sub\"\n"
         "  Heading 2 sp10 \"1.2.\"\n    Text \"Next\"\n  Heading 1 sp10 \"2.\"\n    Text \"Again\"\n"
         "  Paragraph sp4\n    Text \"In 2.\"\n"},
        {".sh with _ numbers alone, with numbers after the title sets them; .uh is unnumbered",
         ".sh 2 _ 3 4\n.uh \"Aside\"\n",
         "  Heading 2 sp10 \"3.4.\"\n  Heading 1 sp10\n    Text \"Aside\"\n"},
        {"a section indent (si) indents each level's text once more",
         ".nr si 3n\n.sh 1 A\n.pp\nx\n.sh 2 B\n.pp\ny\n",
         "  Heading 1 sp10 \"1.\"\n    Text \"A\"\n  Indent 3\n    Paragraph 1 sp4\n      Text \"x\"\n"
         "  Heading 2 sp10 \"1.1.\"\n    Text \"B\"\n  Indent 6\n    Paragraph 1 sp4\n"
         "      Text \"y\"\n"},
        {"the registers users set: ps and ss",
         ".nr ps 1v\n.nr ss 2v\n.sh 1 A\n.pp\nx\n",
         "  Heading 1 sp20 \"1.\"\n    Text \"A\"\n  Paragraph 1 sp10\n    Text \"x\"\n"},
    });
}

TEST(MeMacros, HangingNumberedAndBulletedParagraphsMakeLists) {
    expect_trees({
        {".ip runs are one list; a new width starts another",
         ".ip one 8\nA\n.ip two\nB\n.ip three 3\nC\n",
         "  List /8 sp4\n    Item\n      Tag\n        Text \"one\"\n      Paragraph\n        Text \"A\"\n"
         "    Item sp4\n      Tag\n        Text \"two\"\n      Paragraph\n        Text \"B\"\n"
         "  List /3 sp4\n    Item\n      Tag\n        Text \"three\"\n      Paragraph\n"
         "        Text \"C\"\n"},
        {".np counts from 1 until a paragraph; .bu marks with a bullet",
         ".np\nA\n.np\nB\n.bu\nC\n.pp\nD\n.np\nE\n",
         "  List sp4\n    Item\n      Tag\n        Text \"(1)\"\n      Paragraph\n        Text \"A\"\n"
         "    Item sp4\n      Tag\n        Text \"(2)\"\n      Paragraph\n        Text \"B\"\n"
         "  List 1 sp4\n    Item\n      Paragraph\n        Text \"C\"\n"
         "  Paragraph 1 sp4\n    Text \"D\"\n  List sp4\n    Item\n      Tag\n"
         "        Text \"(1)\"\n      Paragraph\n        Text \"E\"\n"},
    });
}

// A plain .(l is "Display 1 /8". With C it becomes "Display 2" holding "LineBlock 2". .(b L has
// neither figure. .(q gives "Display 4", with its text marked -1.
TEST(MeMacros, DisplaysQuotesAndKeeps) {
    expect_trees({
        {".(l keeps lines, indented by bi; F fills; C centres each line",
         ".(l\na\nb\n.)l\n.(l F\nc\nd\n.)l\n.(l C\ne\n.)l\n",
         "  Display 1 /8 sp4\n    LineBlock\n      Text \"a\"\n      LineBreak\n      Text \"b\"\n"
         "      LineBreak\n"
         "  Display 1 /8 sp8\n    Paragraph\n      Text \"c d\"\n  Display 2 sp8\n    LineBlock 2\n"
         "      Text \"e\"\n      LineBreak\n"},
        {".(b and .(z are displays; .(q quotes, filled, a point smaller",
         ".(b L\nx\n.)b\n.(z\ny\n.)z\n.(q\nsaid\n.)q\n",
         "  Display sp4\n    LineBlock\n      Text \"x\"\n      LineBreak\n  Display 1 /8 sp14\n"
         "    LineBlock\n      Text \"y\"\n      LineBreak\n  Display 4 sp8\n    Paragraph\n"
         "      Text -1 \"said\"\n"},
        {"a paragraph in a display stays in it", ".(l F\n.pp\nin\n.)l\n.pp\nout\n",
         "  Display 1 /8 sp4\n    Paragraph 1 sp4\n      Text \"in\"\n  Paragraph 1 sp8\n"
         "    Text \"out\"\n"},
    });
}

// A footnote whose text starts with \** becomes \footnote without that mark. One that starts with
// "*" keeps it and becomes \kwiltnote. Each \*# counts on: "[2]" is given even though only one .(d
// block follows. ".)x 3" prints page 3, and ".)x _" prints an empty page field.
TEST(MeMacros, FootnotesDelayedTextAndTheIndex) {
    expect_latex({
        {"\\** marks the footnote, which leaves its own leading mark out; the next is 2",
         ".pp\nA\\**.\n.(f\n\\**Note.\n.)f\nB\\**.\n.(f\n\\**Two.\n.)f\n",
         "\\kwiltheads{}{}{}{}{}{}\n\\kwiltskip{0.4}\nA\\footnote{\n\\noindent Note.}. "
         "B\\footnote{\n\\noindent Two.}.\n\n"},
        {"a footnote with its own mark keeps it",
         ".pp\nA*\n.(f\n*Note.\n.)f\n",
         "\\kwiltheads{}{}{}{}{}{}\n\\kwiltskip{0.4}\nA*\\kwiltnote{}{\n\\noindent *Note.}\n\n"},
        {"delayed text waits for .pd; \\*# counts it",
         ".pp\nSee \\*#.\n.(d\n\\*# Later.\n.)d\nNow \\*#.\n.pd\n",
         "\\kwiltheads{}{}{}{}{}{}\n\\kwiltskip{0.4}\nSee [1]. Now [2].\n\n\\noindent [1] Later.\n\n"},
        {"index entries print with their pages at .xp",
         ".(x\nApples\n.)x 3\n.(x\nPears\n.)x _\n.xp\n",
         "\\kwiltheads{}{}{}{}{}{}\n\\kwiltcontentsline{0.0em}{Apples}{3}\n"
         "\\kwiltcontentsline{0.0em}{Pears}{}\n"},
    });
}

// In .he and .fo, % becomes \thepage{}. .eh fills only the first even-page field with "E", and the
// even pages take their feet from .fo.
TEST(MeMacros, FontMacrosAndPageHeads) {
    expect_latex({
        {".b .i .bi with text, the second argument after in the font before; .q quotes",
         ".lp\n.b bold ,\n.i it\n.bi both .\n.q q ;\n.r\nx\n",
         "\\kwiltheads{}{}{}{}{}{}\n\\kwiltskip{0.4}\n\\noindent \\textbf{bold}, \\textit{it} "
         "\\textbf{\\textit{both}}. ``q''; x\n\n"},
        {".b alone changes the font from there; .sm is smaller", ".lp\n.b\nbold\n.sm small\n",
         "\\kwiltheads{}{}{}{}{}{}\n\\kwiltskip{0.4}\n\\noindent \\textbf{bold }{\\small \\textbf{small}}\n\n"},
        {".he .fo: heads and feet on every page, % the page number; .eh for even pages alone",
         ".he 'L'C'%'\n.fo ''- % -''\n.eh 'E'''\n.lp\nx\n",
         "\\kwiltheads{L}{C}{\\thepage{}}{}{- \\thepage{} -}{}\n"
         "\\kwiltevenheads{E}{}{}{}{- \\thepage{} -}{}\n\\kwiltskip{0.4}\n\\noindent x\n\n"},
    });
}

// Without -me, a document whose first macro is me's is read with me; one
// that starts with man's or ms's is read as before.
TEST(MeMacros, ChosenByTheFirstMacro) {
    // Every input starts with a me macro. ".ll 6i" is a request, not a macro, so .sh still decides
    // the choice. Whether man or ms is asked for, the tree begins with me's empty page heads and
    // no messages.
    for (format::Package asked : {format::Package::Man, format::Package::Ms}) {
        for (const char* input : {".pp\nx\n", ".ll 6i\n.sh 1 A\n", ".(l\nx\n.)l\n", ".lp\nx\n"}) {
            SCOPED_TRACE(input);
            Output o = tree_of(input, asked);
            EXPECT_TRUE(o.text.starts_with(std::string("Document\n") + NO_HEADS)) << o.text;
            EXPECT_EQ(o.messages, std::vector<std::string>{});
        }
    }
    // Later, me's macros are unknown to ms.
    Output ms = tree_of(".PP\nx\n.pp\n", format::Package::Ms);
    EXPECT_EQ(ms.text, "Document\n  Paragraph 1 sp3\n    Text \"x\"\n    Comment 3 /1 \".pp\"\n");
    // With me asked for, a .TH does not make a manual page.
    Output me = tree_of(".TH X 1\n.pp\nx\n", format::Package::Me);
    // The .TH line is kept as a comment that comes before me's page heads.
    EXPECT_EQ(me.text, std::string("Document\n  Comment 1 /1 \".TH X 1\"\n") + NO_HEADS +
                           "  Paragraph 1 sp4\n    Text \"x\"\n");
}

}  // namespace
}  // namespace kwilt::groff::test
