// The escapes of a text line as the roff layer tokenises them: each case is
// { input, tokens of its lines, messages }. Where groff's reading is subtle
// the case says what groff 1.22.4 does with it.
#include <gtest/gtest.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

TEST(RoffEscapes, Fonts) {
    expect_tokens({
        {"a\\fBb\\f(CWc\\f[BI]d\\f2e\\fP\\f[]f\n",
         R"("a" \f[B] "b" \f[CW] "c" \f[BI] "d" \f[2] "e" \f[P] \f[] "f")" "\n", {}},
        // \f takes one character: "Bold" is B then "old".
        {"\\fBold\\fR\n", R"(\f[B] "old" \f[R])" "\n", {}},
    });
}

TEST(RoffEscapes, SizesNeverEatTheNextCharacter) {
    expect_tokens({
        {"\\s-2x\\s(12y\\s[+2]z\\s'+2'w\\s+(12v\\s-[3]u\\s0t\n",
         R"(\s[-2] "x" \s[12] "y" \s[+2] "z" \s[+2] "w" \s[+12] "v" \s[-3] "u" \s[0] "t")" "\n", {}},
        // The old two-digit form: \s10 to \s39; \s40 is 4 then "0"; with a
        // sign one digit only (groff: \s+12 is +1 and "2").
        {"\\s12a\\s40b\\s+12c\\s4d\n",
         R"(\s[12] "a" \s[4] "0b" \s[+1] "2c" \s[4] "d")" "\n", {}},
        {"a\\sxb\n", R"("axb")" "\n", {"kwilt: in:1: \\s without a size"}},
    });
}

TEST(RoffEscapes, Glyphs) {
    expect_tokens({
        {"\\(bu\\[bu]\\C'bu'\\[u2022]\\[char233]\\N'65'\n", R"("••••éA")" "\n", {}},
        // Accented letters are the precomposed characters, however named.
        {"\\['e]\\[u00E9]\\[u0065_0301]\\[e aa]\\[e ']\\C'u0065_0301'\n", R"("éééééé")" "\n", {}},
        {"\\(aq\\(dq\\(rs\\(em\\(en\\(hy\\(lq\\(rq\\(co\\(Fi\\(*a\\[->]\n",
         R"("'\"\\—–‐“”©ffiα→")" "\n", {}},
        // The printing escapes: \- is the hyphen-minus (so --all copies as
        // two hyphens), \e and \\ a backslash, \' and \` the accents.
        {"\\-\\-all \\e\\\\ \\. \\' \\` \\_\n", R"("--all \\\\ . ´ ` _")" "\n", {}},
        // An unknown escape keeps its text; an unknown glyph, as in troff,
        // sets nothing (one of a single ASCII character too). One message each.
        {"a\\qb \\[nosuch] \\(zz \\[+]\\[;]\\[-]\n", R"("aqb   -")" "\n",
         {"kwilt: in:1: unknown escape \\q", "kwilt: in:1: unknown glyph \\[nosuch]",
          "kwilt: in:1: unknown glyph \\(zz", "kwilt: in:1: unknown glyph \\[+]",
          "kwilt: in:1: unknown glyph \\[;]"}},
        {"x\n\\j\n", "\"x\"\n\"j\"\n", {"kwilt: in:2: unknown escape \\j"}},
        // A definition used again and again reports its problem once a line.
        {".char \\[x] \\q\n\\[x]\\[x]\n\\[x]\n", "\"qq\"\n\"q\"\n",
         {"kwilt: in:2: unknown escape \\q", "kwilt: in:3: unknown escape \\q"}},
    });
}

TEST(RoffEscapes, SpacesAndZeroWidthEscapes) {
    expect_tokens({
        {"a\\ b\\~c\\0d\\|e\\^f\n", R"("a" <~> "b" <~> "c" <0> "d" <|> "e" <^> "f")" "\n", {}},
        {"a\\&b\\/c\\,d\\:e\\%f\\)g\\zh\n", R"("abcdefgh")" "\n", {}},
        {"a\\tb\\ac\tz\n", R"("a" <tab> "b" <tab> "c" <tab> "z")" "\n", {}},
    });
}

TEST(RoffEscapes, MotionsAreApproximatedAndDrawingDropped) {
    expect_tokens({
        {"a\\h'1i'b\\h'-1p'c\\h'1p'd\n", R"("a" <h:72000> "bcd")" "\n", {}},
        {"a\\v'-.5v'b\\v'.5v'c\\u d\\d e\\v'0'f\\r\n", R"("a" <up> "b" <down> "c" <up> " d" <down> " ef")" "\n", {}},
        {"a\\D'l 1i 0'b\\L'1i'd\\b'xyz'e\\X'ps: exec'f\\x'3p'g\\kxh\n", R"("abdefgh")" "\n", {}},
        // \l draws: its length, then the character (a plain one or an
        // escape) when the whole is no length; an underscore is the rule.
        {"a\\l'1i'b\\l'2nf'c\\l'6n\\(+-'d\\l'3n\\(ru'e\\l'x'f\\l'-1i'g\n",
         "\"a\" <l:72000:> \"b\" <l:10000:f> \"c\" <l:30000:\u00b1> \"d\" <l:15000:> \"efg\"\n", {}},
        {"a\\m[red]b\\M[blue]c\\Fkd\\F[T]e\\O0f\\Y[x]g\\S'10'h\\H'12'i\\V[HOME]j\n", R"("abcdefghij")" "\n", {}},
        // A delimited argument skips the escapes inside it, delimiters and all.
        {"a\\X'x\\h'1i'y'b\n", R"("ab")" "\n", {}},
        // Overstrikes and zero-width text print what they hold; a letter
        // struck over with an accent is the accented letter.
        {"x\\Z'ab'y\\o'cd'z\n", R"("xabycdz")" "\n", {}},
        {"\\o'e\\''\\o'\\(aau'\\o'c,'\\o'~n'\\o'O|'\\o''.\n", R"("éúçñO|.")" "\n", {}},
        {"a\\pb\n", R"("a" <br> "b")" "\n", {}},
    });
}

TEST(RoffEscapes, CommentsAndContinuation) {
    expect_tokens({
        {"a\\\" comment\nb\n", "\"a\"\n\"b\"\n", {}},
        // \# takes its newline with it: the next line continues this one.
        {"a\\# comment\nb\n", R"("ab")" "\n", {}},
        // A '#' of its own, or after an escaped escape character, is text;
        // \# after other escapes still joins.
        {"a # b\\-c\nd\n", "\"a # b-c\"\n\"d\"\n", {}},
        {"a\\\\#b\nc\n", "\"a\\\\#b\"\n\"c\"\n", {}},
        {"\\fBa\\fP\\# x\nb\n", R"(\f[B] "a" \f[P] "b")" "\n", {}},
        // A comment alone on a text line is a blank line in troff.
        {"a\n\\\" comment\nb\n", "\"a\"\n\n\"b\"\n", {}},
        // After \c the rest of the line is not read (groff prints "ag" for
        // "a\cb" then "g").
        {"a\\cb\ng\n", "\"a\" <c>\n\"g\"\n", {}},
        {"one \\\ntwo\n", R"("one two")" "\n", {}},
    });
}

TEST(RoffEscapes, NumbersAndStringsInText) {
    expect_tokens({
        {".ds s string\n.ds st two\n.nr r 7\n\\*s \\*(st \\*[s] \\nr \\n(.g \\n[.$]\n",
         R"("string two string 7 1 0")" "\n", {}},
        // \w is an en per character here; groff measures the font.
        {"\\w'abc' \\w'\\(bu'\n", R"("15000 5000")" "\n", {}},
        {"\\B'1+1' \\B'x' \\A'name' \\A'two words'\n", R"("1 0 1 0")" "\n", {}},
        {"\\R'x 5'\\nx \\R'x +2'\\nx\n", R"("5 7")" "\n", {}},
    });
}

TEST(RoffEscapes, EscapeCharacterChanges) {
    expect_tokens({
        {".ec @\n@fBbold@fR \\ @e\n.ec\n\\fBb\n", R"(\f[B] "bold" \f[R] " \\ @")" "\n" R"(\f[B] "b")" "\n", {}},
        {".eo\n\\fB\n.ec\n", R"("\\fB")" "\n", {}},
        // \E is an escape character that copy mode leaves alone.
        {".ds x X\n\\E*x \\EfBy\n", R"("X " \f[B] "y")" "\n", {}},
    });
}

TEST(RoffEscapes, InlineEquations) {
    expect_tokens({
        {".EQ\ndelim $$\n.EN\ntext $a sup 2$ more\n.B $x sup 2$ y\n.EQ\ndelim off\n.EN\n$a$\n",
         "Block EQ 1\n\"text \" <eqn:a sup 2> \" more\"\nCall B \"$x sup 2$\" \"y\"\nBlock EQ 1\n\"$a$\"\n", {}},
        {".EQ\ndelim @#\n.EN\n.IP \"@a + b#\" 4\nx @ y\n",
         "Block EQ 1\nCall IP \"@a + b#\" \"4\"\n\"x @ y\"\n", {}},
    });
}

// The plain start of a text line, which the formatter adds without
// tokenising it: it must stop wherever the tokenizer would do more than copy.
TEST(RoffEscapes, PlainStartStopsWhereTokensBegin) {
    struct Case {
        std::string input;
        std::vector<std::size_t> lengths;  // of each text line
    };
    const std::vector<Case> cases = {
        {"plain words only\n", {16}},
        {"ab\\fBc\nx\\-y\n\\(buz\n", {2, 1, 0}},
        // The escape character as set: \ is plain while escapes are off.
        {"a\\eb\n.ec !\na\\b!fBc\n.eo\na!b\\c\n", {1, 3, 5}},
        {"ab\\tc\nab\tc\n", {2, 2}},
        {".EQ\ndelim $$\n.EN\nsum $x$ up\n.EQ\ndelim off\n.EN\nsum $x$ up\n", {4, 10}},
        {".tr ab\nxyzaq\n.tr aa\nxyzaq\n", {3, 3}},
        // A character of more bytes may be translated too.
        {".tr \\[u00E9]e\nxy\xc3\xa9z\n", {2}},
    };
    for (const Case& c : cases) {
        Diagnostics diag(nullptr);
        diag.keep_messages(true);
        roff::Reader reader(diag);
        reader.add_document("in", c.input);
        std::vector<std::size_t> lengths;
        roff::Line line;
        while (reader.next(line)) {
            if (line.kind != roff::LineKind::Text) continue;
            std::size_t n = reader.plain_length(line.text);
            lengths.push_back(n);
            // The tokenizer makes one Text token of exactly that start.
            auto tokens = reader.tokens(std::string_view(line.text).substr(0, n), line.pos);
            if (n > 0) {
                ASSERT_EQ(tokens.size(), 1u) << c.input;
                EXPECT_EQ(tokens[0].text, line.text.substr(0, n)) << c.input;
            }
        }
        EXPECT_EQ(lengths, c.lengths) << c.input;
    }
}

// Tokens handed to a sink one by one are the list's tokens, a Text token
// coming as pieces with no other token between them.
TEST(RoffEscapes, SinkTakesTheTokensOfTheList) {
    struct Collect final : roff::TokenSink {
        std::vector<roff::Token> tokens;
        void text(std::string_view text) override {
            if (!tokens.empty() && tokens.back().kind == roff::TokenKind::Text) tokens.back().text += text;
            else tokens.push_back({roff::TokenKind::Text, 0, std::string(text)});
        }
        void token(roff::Token token) override { tokens.push_back(std::move(token)); }
    };
    const std::vector<std::string> inputs = {
        "a\\fBb\\-c\\(buz\\fP d\\c\n",
        "x\\cy\n\\s-2small\\s0 \\u up\\d\\ta\tb\\h'1i'c\\v'-1v'd\\pe\n",
        ".char \\[x] \\fIq\\c\n\\[x]\\[x]w\n.tr ab\nabc\\[nosuch]\n",
        ".EQ\ndelim $$\n.EN\nsum $x sup 2$ up $y$\n",
    };
    for (const std::string& input : inputs) {
        Diagnostics diag(nullptr);
        diag.keep_messages(true);
        roff::Reader reader(diag);
        reader.add_document("in", input);
        roff::Line line;
        while (reader.next(line)) {
            if (line.kind != roff::LineKind::Text) continue;
            Collect sink;
            reader.tokens(line.text, line.pos, sink);
            EXPECT_EQ(roff::dump_tokens(sink.tokens), roff::dump_tokens(reader.tokens(line.text, line.pos)))
                << line.text;
        }
    }
}

}  // namespace
}  // namespace kwilt::groff::test
