// The ms macros pinned on the tree they build and on the LaTeX written from
// it: each case is a paper, the dump of its tree (or its LaTeX body) and the
// messages it gives.
#include <gtest/gtest.h>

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
         "  Title\n    Text \"A Long Title\"\n  Title 1\n    Text \"Ann\"\n  Title 2\n    Text \"Lab\"\n"
         "  Title 3 \"ABSTRACT\"\n    Paragraph 1\n      Text \"Short.\"\n  Paragraph 1\n    Text \"Body.\"\n"},
        {"paragraphs and lists inside the abstract are its own",
         ".TL\nT\n.AB\n.PP\nOne.\n.IP x\nitem\n.LP\nTwo.\n.AE\n.PP\nBody.\n",
         "  Title\n    Text \"T\"\n  Title 3 \"ABSTRACT\"\n    Paragraph 1\n      Text \"One.\"\n"
         "    List\n      Item\n        Tag\n          Text \"x\"\n        Paragraph\n          Text \"item\"\n"
         "    Paragraph\n      Text \"Two.\"\n  Paragraph 1\n    Text \"Body.\"\n"},
        {".AB no: an abstract without its heading", ".AB no\nShort.\n.AE\n",
         "  Title 3\n    Paragraph 1\n      Text \"Short.\"\n"},
        {".RP: a cover page with the date, the title repeated on the first page",
         ".RP\n.ND 1 May 1990\n.TL\nT\n.AU\nA\n.PP\nx\n",
         "  Title\n    Text \"T\"\n  Title 1\n    Text \"A\"\n  Title 4\n    Text \"1 May 1990\"\n"
         "  PageBreak\n  Title\n    Text \"T\"\n  Title 1\n    Text \"A\"\n  Paragraph 1\n    Text \"x\"\n"},
        {".RP no: the cover page alone holds the title", ".RP no\n.TL\nT\n.LP\nx\n",
         "  Title\n    Text \"T\"\n  PageBreak\n  Paragraph\n    Text \"x\"\n"},
    });
}

TEST(MsMacros, PageHeadsAreWrittenWhereTheyDifferFromMs) {
    expect_latex({
        {"ms's own heads are the style's", ".PP\ntext\n", "text\n\n"},
        {"a string changed before the first paragraph", ".ds LH left\n.ds CF - % -\n.PP\ntext\n",
         "\\kwiltheads{left}{-\\thepage{}-}{}{}{- \\thepage{} -}{}\ntext\n\n"},
        {"a change in the body, then nothing more", ".PP\none\n.ds RH \\fBR\\fP\n.PP\ntwo\n.PP\nthree\n",
         "one\n\n\\kwiltheads{}{-\\thepage{}-}{\\textbf{R}}{}{}{}\ntwo\n\nthree\n\n"},
        {"odd and even pages' titles", ".OH 'Title''USD:1-%'\n.EH 'USD:1-%''Title'\n.PP\ntext\n",
         "\\kwiltheads{Title}{}{USD:1-\\thepage{}}{}{}{}\n"
         "\\kwiltevenheads{USD:1-\\thepage{}}{}{Title}{}{}{}\ntext\n\n"},
        {".DA puts the date in the centre of the foot", ".DA 1 May 1990\n.PP\ntext\n",
         "\\kwiltheads{}{-\\thepage{}-}{}{}{1 May 1990}{}\ntext\n\n"},
    });
}

}  // namespace
}  // namespace kwilt::groff::test
