// The shortcuts of the fast paths give what the plain rules give: a word is
// turned away by a table's first bytes and lengths only when no entry could
// match it, the define names follow names defined in the middle of a run,
// and the code classification skips ASCII blocks without missing a byte.
#include <gtest/gtest.h>

#include "classic/document.h"
#include "classic/engine/engine.h"
#include "support.h"

using kwilt::classic::WordShape;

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

TEST(CodeClassification, FirstHighByteAnywhereAroundTheAsciiBlocks) {
    struct Tail {
        std::string bytes;
        kwilt::JapaneseCode code;
    };
    const Tail tails[] = {
        {"\x88\x9f", kwilt::SHIFT_JIS},  // a Shift-JIS pair
        {"\xb0\xa1", kwilt::EUC_JP},     // not a Shift-JIS lead: EUC
        {"\x80", kwilt::ASCII},           // 0x80 counts as ASCII
        {"\xe0", kwilt::SHIFT_JIS},       // a lead byte right before the NUL
    };
    for (std::size_t prefix : {0u, 1u, 63u, 64u, 65u, 127u, 128u, 200u}) {
        for (const Tail& t : tails) {
            std::string text = std::string(prefix, 'a') + t.bytes;
            for (const std::string& doc : {text, text + std::string(100, 'z')}) {
                kwilt::classic::TranslatorState st;
                std::string messages;
                st.diagnostics_capture = &messages;
                EXPECT_EQ(kwilt::classic::detect_japanese_code(st, doc.c_str()), t.code)
                    << "prefix " << prefix << ", size " << doc.size();
            }
        }
    }
}

}  // namespace
