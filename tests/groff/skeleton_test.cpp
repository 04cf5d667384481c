// The three layers of the -g reading pinned on a small manual page: the
// roff layer's lines, the tree, and the LaTeX.
#include <gtest/gtest.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

const char* const page =
    ".TH LS 1\n"
    ".SH NAME\n"
    "ls \\- list \\fBfiles\\fR\n"
    ".TP\n"
    ".B \\-a\n"
    "all\n";

TEST(GroffLayers, RoffLinesOfAManualPage) {
    Output o = roff_lines(page);
    EXPECT_EQ(o.text,
              "Call TH \"LS\" \"1\"\n"
              "Call SH \"NAME\"\n"
              "Text \"ls \\\\- list \\\\fBfiles\\\\fR\"\n"
              "Call TP\n"
              "Call B \"\\\\-a\"\n"
              "Text \"all\"\n");
    EXPECT_TRUE(o.messages.empty());
}

TEST(GroffLayers, TreeOfAManualPage) {
    Output o = tree_of(page);
    EXPECT_EQ(o.text,
              "Document\n  Heading 1 sp4\n    Text \"NAME\"\n  Paragraph\n    Text \"ls - list \"\n"
              "    Text B \"files\"\n  List sp4\n    Item\n      Tag\n        Text B \"-a\"\n"
              "      Paragraph\n        Text \"all\"\n");
}

TEST(GroffLayers, LatexOfAManualPage) {
    Output o = latex_body(page);
    EXPECT_EQ(o.text,
              "\\kwiltskip{0.4}\n\\section*{NAME}\nls - list \\textbf{files}\n\n\\kwiltskip{0.4}\n"
              "\\begin{description}\n\\item[{\\textbf{-a}}]\nall\n\n\\end{description}\n");
}

}  // namespace
}  // namespace kwilt::groff::test
