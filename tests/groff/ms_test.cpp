// The ms macros: the bound on contents printed again and again. The trees
// the macros build and the LaTeX written from them are golden cases
// (tests/groff/regress/ms).
#include <gtest/gtest.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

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

}  // namespace
}  // namespace kwilt::groff::test
