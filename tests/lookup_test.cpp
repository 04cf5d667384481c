// The shortcuts of the keyword lookups: a word is turned away by the first
// bytes and lengths of a table's words only when no entry could match it,
// and the define names record follows names defined in the middle of a run.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support.h"

using kwilt::WordShape;

namespace {

TEST(WordShape, TurnsAwayOnlyWordsNoEntryMatches) {
    constexpr std::string_view words[] = {"over", "sub", "x", "#"};
    constexpr WordShape shape(words, [](std::string_view w) { return w; });
    const std::string long_word(70, 'o');
    for (std::string_view w : words) EXPECT_TRUE(shape.may_match(w)) << w;
    // Same first byte, another length; same length, another first byte.
    for (std::string_view w : {"ov", "y", "sub12", "", "#a"}) EXPECT_FALSE(shape.may_match(w)) << w;
    // First bytes and lengths are kept apart, so a shape may pass a word no
    // entry equals ("s" of sub, 4 of over): the search then decides.
    EXPECT_TRUE(shape.may_match("sup1"));
    EXPECT_FALSE(shape.may_match(long_word));

    WordShape grown;
    grown.add(long_word);
    EXPECT_TRUE(grown.may_match(std::string(65, 'o')));
    EXPECT_FALSE(grown.may_match("o"));
}

TEST(DefineLookups, NamesDefinedLaterInTheSameDisplayAreFound) {
    // Each define widens the names record between two lookups of one call;
    // a name longer than 64 bytes and a two-word name of non-letters go
    // through the same record.
    const std::string q(70, 'q');
    auto t = kwilt_test::translate_text(".EQ\ndefine a 'x'\na bb " + q + "\ndefine bb 'y'\nbb a\n" +
                                        "define " + q + " 'z'\n" + q +
                                        " <- \ndefine <- 'L'\n<-\n.EN\n");
    EXPECT_EQ(t.out, "\\def\\a{x}\n\\def\\bb{y}\n\\def\\" + q + "{z}\n$$\n\\a bb " + q +
                         "\n\\bb \\a\n\\" + q + " <- \nL\n$$\n");
    EXPECT_EQ(t.diagnostics, "illegal TeX macro, <-, replacing it\n");
}

}  // namespace
