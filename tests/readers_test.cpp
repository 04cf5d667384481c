// The scanning helpers: what they collect, how much they consume, and that
// they never step past the end of the text.
#include <gtest/gtest.h>

#include "classic/engine/engine.h"

using kwilt::classic::TranslatorState;

namespace {

struct ReaderCase {
    std::string input;
    std::string collected;
    int consumed;
};

TEST(GetWord, TokensAndCounts) {
    const ReaderCase cases[] = {
        {"\\fB", "\\", 1},
        {".PP\n", ".PP", 3},
        {"x2.5y z", "x2.5y", 5},
        {"", "", 0},
        {"$x", "$", 1},
        {" a", " ", 1},
        {"\x80x", "\x80", 1},
        {"\xa0x", "\xa0", 1},
        {"a\xb0\xa1" "b c", "a\xb0\xa1" "b", 4},
        // A lead byte before the NUL stands alone.
        {"ab\xb0", "ab\xb0", 3},
        // The second byte of a two-byte character comes whatever it is.
        {"\xb0 $", "\xb0 ", 2},
    };
    for (const auto& c : cases) {
        std::string dest = "junk";
        EXPECT_EQ(kwilt::classic::get_word(c.input.c_str(), dest), c.consumed) << c.input;
        EXPECT_EQ(dest, c.collected) << c.input;
    }
}

TEST(GetWord, LimitSplitsLongWords) {
    std::string letters(300, 'a');
    std::string dest;
    EXPECT_EQ(kwilt::classic::get_word(letters.c_str(), dest), 250);
    EXPECT_EQ(dest, std::string(250, 'a'));
    EXPECT_EQ(kwilt::classic::get_word(letters.c_str() + 250, dest), 50);

    // A two-byte character begun at 249 is taken whole, to 251 bytes.
    std::string mixed = std::string(249, 'a') + "\xb0\xa1" + "zz";
    EXPECT_EQ(kwilt::classic::get_word(mixed.c_str(), dest), 251);
    EXPECT_EQ(kwilt::classic::get_word(mixed.c_str() + 251, dest), 2);
}

TEST(GetToken, StopsAtBlanksAndLimit) {
    const ReaderCase cases[] = {
        {"abc def", "abc", 3},
        {"a=b\tc", "a=b", 3},
        {"x\ny", "x", 1},
        {"", "", 0},
        {std::string(260, '='), std::string(250, '='), 250},
    };
    for (const auto& c : cases) {
        std::string dest;
        EXPECT_EQ(kwilt::classic::get_token(c.input.c_str(), dest), c.consumed) << c.input;
        EXPECT_EQ(dest, c.collected) << c.input;
    }
}

TEST(GetArg, RawCollectionAndCounts) {
    const ReaderCase cases[] = {
        {"  \"two words\" rest", "two\\ words", 13},
        {"{x y}z", "x y", 5},
        {"bold}", "bold", 4},
        {"a~b", "a~b", 3},
        {"\"abc", "abc", 4},
        {"{a{b}c}", "a{b", 5},
        {"{a\nb}", "a\nb", 5},
        {"word$x", "word", 4},
        {"\t\tx y", "x", 3},
        {"", "", 0},
        {"   ", "", 3},
        {"\n", "", 0},
        {"\xb0\xa1x y", "\xb0\xa1x", 3},
    };
    for (const auto& c : cases) {
        TranslatorState st;
        std::string dest;
        EXPECT_EQ(kwilt::classic::get_arg(st, c.input.c_str(), dest, kwilt::classic::Read::RAW), c.consumed) << c.input;
        EXPECT_EQ(dest, c.collected) << c.input;
    }
}

TEST(GetArg, TildeEndsPlainWordInEquations) {
    TranslatorState st;
    st.math_mode = true;
    std::string dest;
    EXPECT_EQ(kwilt::classic::get_arg(st, "a~b", dest, kwilt::classic::Read::RAW), 1);
    EXPECT_EQ(dest, "a");
}

TEST(GetArg, LimitCutsAndDropsOneByte) {
    TranslatorState st;
    std::string dest;
    // Plain word: stops at the limit, the rest stays.
    std::string plain(300, 'n');
    EXPECT_EQ(kwilt::classic::get_arg(st, plain.c_str(), dest, kwilt::classic::Read::RAW), 250);
    EXPECT_EQ(dest.size(), 250u);

    // Braced: the byte read at the limit is consumed and dropped; the rest,
    // with its closing brace, stays in the input.
    std::string braced = "{" + std::string(260, 'n') + "}";
    EXPECT_EQ(kwilt::classic::get_arg(st, braced.c_str(), dest, kwilt::classic::Read::RAW), 252);
    EXPECT_EQ(dest, std::string(250, 'n'));

    // A closing delimiter right at the limit still closes.
    std::string exact = "{" + std::string(250, 'n') + "}x";
    EXPECT_EQ(kwilt::classic::get_arg(st, exact.c_str(), dest, kwilt::classic::Read::RAW), 252);
    EXPECT_EQ(dest, std::string(250, 'n'));
}

TEST(GetArg, TranslatedModeHasNoRequests) {
    TranslatorState st;
    std::string dest;
    EXPECT_EQ(kwilt::classic::get_arg(st, ".PP x", dest, kwilt::classic::Read::TRANSLATED), 3);
    EXPECT_EQ(dest, ".PP");
}

TEST(GetLineArg, StopsBeforeNewlineAndAtLimit) {
    TranslatorState st;
    std::string dest;
    EXPECT_EQ(kwilt::classic::get_line_arg(st, "Title text\nnext", dest, kwilt::classic::Read::RAW), 10);
    EXPECT_EQ(dest, "Title text");
    EXPECT_EQ(kwilt::classic::get_line_arg(st, "", dest, kwilt::classic::Read::RAW), 0);
    EXPECT_EQ(dest, "");
    std::string longline(600, 'x');
    EXPECT_EQ(kwilt::classic::get_line_arg(st, longline.c_str(), dest, kwilt::classic::Read::RAW), 500);
    EXPECT_EQ(dest.size(), 500u);
}

TEST(GetQuotedLineArg, QuotedAndPlain) {
    TranslatorState st;
    std::string dest;
    EXPECT_EQ(kwilt::classic::get_quoted_line_arg(st, "\"A B\" junk\nnext", dest, kwilt::classic::Read::RAW), 10);
    EXPECT_EQ(dest, "A B");
    EXPECT_EQ(kwilt::classic::get_quoted_line_arg(st, "plain line\n", dest, kwilt::classic::Read::RAW), 10);
    EXPECT_EQ(dest, "plain line");
    // Unterminated: runs to the newline, or to the end of the text.
    EXPECT_EQ(kwilt::classic::get_quoted_line_arg(st, "\"abc\nx", dest, kwilt::classic::Read::RAW), 4);
    EXPECT_EQ(dest, "abc");
    EXPECT_EQ(kwilt::classic::get_quoted_line_arg(st, "\"abc", dest, kwilt::classic::Read::RAW), 4);
    EXPECT_EQ(dest, "abc");
}

TEST(SkipHelpers, BlanksAndLines) {
    EXPECT_EQ(kwilt::classic::skip_blanks(" \t\n\rx"), 3);
    EXPECT_EQ(kwilt::classic::skip_blanks(""), 0);
    const char* abc = "abc";
    EXPECT_EQ(kwilt::classic::skip_line(abc), abc + 3);
    const char* two = "abc\ndef";
    EXPECT_EQ(kwilt::classic::skip_line(two), two + 4);
}

TEST(Output, FormattedAppend) {
    std::string text;
    kwilt::classic::Output out(text);
    out.append("ab");
    out.appendf("{%3.1f%s}%c%d%%", 1.5, "em", 'x', -7);
    // Longer than the room formatted into at first.
    out.appendf("%5.1f%s", 2.0, std::string(300, 'z').c_str());
    EXPECT_EQ(text, "ab{1.5em}x-7%  2.0" + std::string(300, 'z'));
}

}  // namespace
