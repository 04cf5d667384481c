// The equation translator: each construct as a table of eqn text and the
// TeX it becomes, the rewrites of earlier output and their bounds, the
// limits on collected text, and whole documents with displays and in-line
// equations.
#include <gtest/gtest.h>

#include "classic/eqn/eqn.h"
#include "support.h"

using kwilt::classic::TranslatorState;
using kwilt_test::Translation;
using kwilt_test::translate_text;
using kwilt_test::translate_with;

namespace {

using kwilt_test::Case;
using kwilt_test::check;
using kwilt_test::Mode;

// Translates text as a fragment already in equation mode.
Translation in_math(const std::string& text) {
    TranslatorState st;
    st.math_mode = true;
    return translate_with(st, text, kwilt::classic::FRAGMENT);
}

TEST(EqnSymbols, SpecialCharactersAndPairs) {
    check({
        {"# & % _", "\\# \\& \\% \\_"},
        {"a == b", "a \\equiv b"},
        {"a <= b >= c", "a \\le b \\ge c"},
        {"a < b > c = d", "a < b > c = d"},
        {"a -> b +- c -+ d", "a \\to b \\pm c \\mp d"},
        {"a - b + c", "a - b + c"},
        // Only the listed pairs exist.
        {"a != b <- c", "a != b <- c"},
        // A pair character at the very end of the input.
        {"a -", "a -"},
    }, Mode::EQUATION);
}

TEST(EqnSymbols, WordTables) {
    check({
        {"sin x + cos y", "\\sin x + \\cos y"},
        {"alpha beta zeta", "\\alpha \\beta \\zeta"},
        {"DELTA Delta", "\\Delta Delta"},
        {"LAMDA LAMBDA EPSILON", "\\Lamda LAMBDA \\Epsilon"},
        {"x inf half", "x \\infty {1\\over 2}"},
        {"fat x", " x"},
        {"grad f union g inter h", "\\nabla f \\cup g \\cap h"},
        {"a ~ b ^ c", "a \\  b \\, c"},
        {"mark lineup nothing", "  "},
        // Case matters; unknown words and TeX commands pass through.
        {"Sin \\cdots 2.5", "Sin \\cdots 2.5"},
        {"a\nb\n", "a\nb\n"},
    }, Mode::EQUATION);
}

TEST(EqnSymbols, MatricesAndPiles) {
    check({
        {"matrix { ccol { a above b } rcol { c above d } }",
         "\\matrix { \\matrix { a \\cr b } \\matrix { c \\cr d } }"},
        {"pile { x above y } lpile cpile rpile lcol",
         "\\matrix { x \\cr y } \\matrix \\matrix \\matrix \\matrix"},
    }, Mode::EQUATION);
}

TEST(EqnSymbols, TableLookups) {
    std::string dest = "junk";
    EXPECT_GE(kwilt::classic::find_eqn_pair("union", dest), 0);
    EXPECT_EQ(dest, "\\cup");
    // A word no entry has leaves dest alone.
    dest = "kept";
    EXPECT_LT(kwilt::classic::find_eqn_pair("unions", dest), 0);
    EXPECT_EQ(dest, "kept");
    EXPECT_GE(kwilt::classic::find_accent("vec"), 0);
    EXPECT_LT(kwilt::classic::find_accent("Bar"), 0);
    EXPECT_TRUE(kwilt::classic::is_math_word("zeta"));
    EXPECT_FALSE(kwilt::classic::is_math_word("ZETA"));
    EXPECT_TRUE(kwilt::classic::is_cap_greek("ZETA"));
    EXPECT_FALSE(kwilt::classic::is_cap_greek("LAMBDA"));
    kwilt::classic::cap_greek_command("EPSILON", dest);
    EXPECT_EQ(dest, "\\Epsilon");
}

TEST(EqnQuotedText, BoxesBracesAndCounts) {
    check({
        {"\"fixed text\"", "\\ \\it\\hbox{fixed text}"},
        {"\"x\"", "x"},
        {"a \"\" b", "a  b"},
        {"\"{a}\"", "\\ \\it\\hbox{\\{a\\}}"},
        {"\"{\"", "\\{"},
        // Without a closing quote the text runs to the end.
        {"\"open end", "\\ \\it\\hbox{open end}"},
        {"\"", ""},
    }, Mode::EQUATION);
}

TEST(EqnQuotedText, CutAt250BytesSkipsTheNextCharacter) {
    std::string text(300, 'a');
    Translation t = in_math("\"" + text + "\"");
    // Byte 251 is taken for the closing quote; the rest is eqn text again,
    // and the real closing quote opens an unterminated quote of nothing.
    EXPECT_EQ(t.out, "\\ \\it\\hbox{" + std::string(250, 'a') + "}" + std::string(49, 'a'));

    // A brace counts two bytes of the 250: 125 fit, the 126th is skipped.
    std::string escaped;
    for (int i = 0; i < 125; ++i) escaped += "\\{";
    Translation braces = in_math("\"" + std::string(130, '{') + "\"");
    EXPECT_EQ(braces.out, "\\ \\it\\hbox{" + escaped + "}{{{{");
}

TEST(EqnQuotedText, ReaderNeverSplitsATwoByteCharacter) {
    std::string dest;
    std::string text = std::string(249, 'a') + "\xb0\xa1" + "b\"";
    EXPECT_EQ(kwilt::classic::read_eqn_quote(text.c_str(), dest), 251);
    EXPECT_EQ(dest.size(), 251u);
    EXPECT_EQ(kwilt::classic::read_eqn_quote("ab", dest), 2);
    EXPECT_EQ(kwilt::classic::read_eqn_quote("", dest), 0);
}

TEST(EqnAccents, OperandBeforeTheAccent) {
    check({
        {"x bar", "\\bar x"},
        {"x  bar y", "\\bar x y"},
        {"{a+b} bar", "\\bar {a+b}"},
        {"alpha hat", "\\hat \\alpha"},
        {"a {x vec}", "a {\\vec x}"},
        {"$ x tilde", "$ \\tilde x"},
        {"a {b {c}} under", "a \\under {b {c}}"},
        // An accent as the first token of a call has nothing to apply to.
        {"bar x", "\\bar x"},
        {"\n bar", "\n \\bar"},
        {"x dot dot", "\\dot{\\dot x}"},
        {"x dot under", "\\dot{\\under x}"},
        {"x dot\n  hat y", "\\dot{\\hat x} y"},
        {"x dotdot", "\\dotdot x"},
    }, Mode::EQUATION);
}

TEST(EqnAccents, TrailingTextOfTheRunStaysWithTheOperand) {
    check({
        {"x sub 1 bar", "\\bar {x_1}"},
        // A closed group is the operand, back to its own "{".
        {"x sup 12 bar", "x^\\bar {12}"},
        {"alpha sub i hat", "\\hat {\\alpha_i}"},
        {"{a}b bar", "\\bar {{a}b}"},
        {"(a+b) bar", "\\bar {(a+b)}"},
    }, Mode::EQUATION);
}

// Where the scan back stops at once (at the "$$" of a display, at a "{") or
// finds only a backslash, the word there is a single blank: that blank is
// the operand, so the line break survives and a control space is never cut
// into a backslash that escapes the group's closing brace.
TEST(EqnAccents, OperandThatIsABlank) {
    check({
        {"x\n.EQ\nvec y\n.EN\n", "x\n$$\\vec \n y\n$$\n"},
        {".EQ\n{a ~ dot}\n.EN\n", "$$\n{a \\dot \\ }\n$$\n"},
    });
    check({
        {"{ dot}", "{\\dot  }"},
        {"{a ~ dot dot}", "{a \\dot{\\dot \\ }}"},
        {"{a ~\n bar}", "{a \\bar \\ }"},
    }, Mode::EQUATION);
}

TEST(EqnAccents, FontArgumentIsItsOwnCall) {
    // Inside the nested call the accent's operand is the call's own output.
    check({
        {"y bold {x bar}", "y {\\bf \\bar x}"},
        {"y bold {bar}", "y {\\bf \\bar}"},
    }, Mode::EQUATION);
}

TEST(EqnFonts, FontsAndDroppedSizes) {
    check({
        {"bold x", "{\\bf x}"},
        {"roman {sin x}", "{\\rm \\sin x}"},
        {"italic \"a b\" c", "{\\it a\\ b} c"},
        {"bold", "{\\bf }"},
        {"size 12 x", " x"},
        {"size {+2} y", " y"},
        {"gsize 12\nx", "x"},
        {"a gfont R\nb", "a b"},
        {"gsize 12", ""},
    }, Mode::EQUATION);
}

TEST(EqnDelimiters, LeftAndRight) {
    check({
        {"left ( a right )", "\\left( a \\right)"},
        {"left { x right }", "\\left\\{ x \\right\\}"},
        {"left floor x right floor", "\\left\\lfloor x \\right\\rfloor"},
        {"left nothing x", "\\left. x"},
        {"x right \"\"", "x \\right."},
        {"left [ a right |", "\\left[ a \\right|"},
        {"left\n  ceiling", "\\leftceiling"},
        {"right", "\\right"},
        {"right \"", "\\right."},
    }, Mode::EQUATION);
}

TEST(EqnOver, Fractions) {
    check({
        {"a over b", "{a \\over b }"},
        {"a+b over c", "{a+b \\over c }"},
        {"{a+b} over {c+d}", "{a+b  \\over c+d}"},
        {"x sup 12 over y", "{x^{12} \\over y }"},
        {"x sup 2 over y sub 1", "{x^2 \\over y_1 }"},
        {"1 over x sup 2 sub i z", "{1 \\over x^2_i }z"},
        {"a over (b+c)", "{a \\over ( }b+c)"},
        {"$x over y", "${x \\over y }"},
        {"p\n over q", "{p\n \\over q }"},
        {"a over", "{a \\over  }"},
        // The script's braced argument ends in "}" and is reused as the group.
        {"x sup {a+b} over c", "x^{{a+b}  \\over c }"},
    }, Mode::EQUATION);
}

TEST(EqnOver, FirstTokenOfACallWritesNoUnmatchedBrace) {
    check({
        {"over b", "\\over b "},
        {"over b c", "\\over b c"},
        {"over {c+d} e", "\\over {c+d} e"},
        {"  over b", "  \\over b "},
    }, Mode::EQUATION);
}

TEST(EqnOver, DenominatorTextIsBounded) {
    // Each sub pair adds 8 bytes; the text stops before passing 250 bytes
    // and the rest is translated after the fraction, nothing dropped.
    std::string chain;
    for (int i = 0; i < 40; ++i) chain += " sub abc";
    Translation t = in_math("a over x" + chain);
    std::string inside;
    for (int i = 0; i < 31; ++i) inside += "_{abc}";
    std::string after;
    for (int i = 0; i < 9; ++i) after += "_{abc}";
    EXPECT_EQ(t.out, "{a \\over x" + inside + " }" + after);
}

TEST(EqnScripts, SupSubFromTo) {
    check({
        {"x sup 2", "x^2"},
        {"x sup 12", "x^{12}"},
        {"x sub i sup 2", "x_i^2"},
        {"sum from i=0 to n", "\\sum_{i=0}^n"},
        {"x sup alpha", "x^{\\alpha}"},
        {"x \n sup\n 2", "x^2"},
        {"x sup {a+b}", "x^{{a+b}}"},
        {"e sup {i pi}", "e^{{i} \\pi}"},
        {"x sup a~b", "x^a\\ b"},
        {"x sup", "x^"},
        {"sup 2", "^2"},
    }, Mode::EQUATION);
}

TEST(EqnScripts, FontWordsInsideScripts) {
    check({
        {"x sup roman abc", "x^{{\\rm abc}}"},
        {"x sup italic abc", "x^{{\\it abc}}"},
        {"x sup roman {ab} c", "x^{{\\rm ab}} c"},
        {"x sub bold {ab} c", "x_{{\\bf ab}} c"},
        {"x sup roman", "x^{{\\rm }}"},
    }, Mode::EQUATION);
}

TEST(EqnScripts, ArgumentIsCutAt250Bytes) {
    std::string arg(300, 'y');
    Translation t = in_math("x sup " + arg);
    EXPECT_EQ(t.out, "x^{" + std::string(250, 'y') + "}" + std::string(50, 'y'));
}

TEST(EqnMotions, AmountsInHundredths) {
    check({
        {"up 50", "\\raise0.50ex"},
        {"down 250", "\\lower2.50ex"},
        {"fwd 5", "\\kern0.05em"},
        {"back 100 x", "\\kern-1.00em x"},
        {"up 1.5", "\\raise0.01ex"},
        {"up x", "\\raise0.00ex"},
        {"up", "\\raise0.00ex"},
        {"down 32767", "\\lower327.67ex"},
    }, Mode::EQUATION);
}

TEST(EqnMotions, AmountsBeyond16BitsAreHeldAtTheTop) {
    EXPECT_EQ(kwilt::classic::motion_amount("32768"), 32767);
    EXPECT_EQ(kwilt::classic::motion_amount(std::string(300, '9')), 32767);
    EXPECT_EQ(kwilt::classic::motion_amount("0099x"), 99);
    EXPECT_EQ(kwilt::classic::motion_amount(""), 0);
    check({{"up 99999999999999999999", "\\raise327.67ex"}}, Mode::EQUATION);
}

// Earlier text in the same output buffer belongs to the caller: rewrites
// stop at the start of this call's output.
TEST(EqnRewrite, ScansStopAtTheStartOfTheCall) {
    struct Case {
        std::string before;
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {"ab", "c over d", "ab{c \\over d }"},
        {"ab", "c bar", "ab\\bar c"},
        {"{ab} ", "x sup 2", "{ab} x^2"},
        {"ab ", "fat sup 2", "ab ^2"},
        {"ab}", "fat over d", "ab}{ \\over d }"},
        // The "{" that would balance lies before the call: the run from the
        // call's start is the operand.
        {"a{b", "c} bar", "a{b\\bar {c}}"},
    };
    for (const auto& c : cases) {
        TranslatorState st;
        st.math_mode = true;
        std::string out = c.before;
        kwilt::classic::translate(st, c.input.c_str(), out, kwilt::classic::FRAGMENT);
        EXPECT_EQ(out, c.output) << c.before << " | " << c.input;
    }
}

// An output whose text before `start` belongs to an enclosing call.
struct Written {
    std::string text;
    kwilt::classic::Output out;
    Written(const std::string& before, const std::string& after) : text(before), out(text) {
        out.append(after);
    }
};

TEST(EqnRewrite, BackwardScans) {
    Written whole("", "ab {c d}  ");
    EXPECT_EQ(whole.out.end_without_blanks(), 8u);
    EXPECT_EQ(Written("ab {c d} ", " ").out.end_without_blanks(), 9u);
    EXPECT_EQ(whole.out.scan_back_operand(8), 3u);
    EXPECT_EQ(Written("ab {c", " d}  ").out.scan_back_operand(8), 5u);
    EXPECT_EQ(whole.out.scan_back_operand(6), 6u);
    EXPECT_EQ(whole.out.scan_back_operand(5), 4u);
    EXPECT_EQ(whole.out.scan_back_to(8, " $"), 6u);
    EXPECT_EQ(whole.out.scan_back_to(2, " $"), 0u);
    EXPECT_EQ(Written("", "x$yz").out.scan_back_to(4, "$"), 2u);

    // Cuts and inserts never reach into the enclosing call's text.
    Written nested("abc", "def");
    EXPECT_EQ(nested.out.cut(1), "def");
    nested.out.append("xy");
    nested.out.insert(0, "<");
    EXPECT_EQ(nested.text, "abc<xy");
    EXPECT_EQ(nested.out.find_last('c'), std::string::npos);

    std::string dest;
    kwilt::classic::copy_group("{a{b}c}d", dest);
    EXPECT_EQ(dest, "{a{b}c}");
    kwilt::classic::copy_group("{a{b", dest);
    EXPECT_EQ(dest, "{a{b");
}

TEST(EqnDisplays, EqAndEn) {
    check({
        {".EQ\nx sup 2\n.EN\n", "$$\nx^2\n$$\n"},
        {".EQ (2)\nx\n.EN\n", "$$\nx\n\\eqno (2)$$\n"},
        {".EQ\n.EN\nafter\n", "\nafter\n"},
        {".EQ I (3.1)\na\n.EN\n", "$$\na\n\\eqno (3.1)$$\n", "lineups are ignored\n"},
        {".EQ (1.3) L\na\n.EN\n", "$$\na\n\\eqno (1.3)$$\n", "lineups are ignored\n"},
        {".EQ L (4) I\na\n.EN\n", "$$\na\n\\eqno (4)$$\n",
         "lineups are ignored\nlineups are ignored\n"},
        {".EQ I\na\n.EN\n", "$$\na\n$$\n", "lineups are ignored\n"},
        {".EQ C\na\n.EN\n", "$$\na\n\\eqno C$$\n"},
        {".EQ {(1) x}\na\n.EN\n", "$$\na\n\\eqno (1) x$$\n"},
        // A second .EQ inside an equation is eqn text.
        {".EQ\n.EQ\n.EN\n", "$$\n.EQ\n$$\n"},
        // The denominator takes the blanks after it, the newline included.
        {"text\n.EQ\na over b\n.EN\nmore\n", "text\n$$\n{a \\over b }$$\nmore\n"},
        // Requests are not recognised inside a display.
        {".EQ\n.PP\n.EN\n", "$$\n.PP\n$$\n"},
    });
}

TEST(EqnDisplays, DelimiterStatementAndInLineEquations) {
    check({
        {".EQ\ndelim $$\n.EN\n$x sup 2$ and $y$\n", "\n$x^2$ and $y$\n"},
        {".EQ\ndelim ##\n.EN\na #x bar# $\n", "\na $\\bar x$ \\$\n"},
        // The delimiter closes a display as well.
        {".EQ\ndelim $$\nx $ text\n", "$$\nx $ text\n"},
        {"$x$\n", "\\$x\\$\n"},
    });
}

TEST(EqnDisplays, DelimiterSettings) {
    TranslatorState st;
    st.math_mode = true;
    translate_with(st, "delim off and more\n", kwilt::classic::FRAGMENT);
    EXPECT_TRUE(st.delim_active);
    EXPECT_EQ(st.delim_string, "o");

    translate_with(st, "delim\n\n  !rest\nx", kwilt::classic::FRAGMENT);
    EXPECT_EQ(st.delim_string, "!");
    EXPECT_TRUE(st.math_mode);

    // At the end of the input the delimiter is empty and matches nothing.
    Translation t = translate_with(st, "delim   ", kwilt::classic::FRAGMENT);
    EXPECT_EQ(t.out, "");
    EXPECT_TRUE(st.delim_active);
    EXPECT_EQ(st.delim_string, "");
}

TEST(EqnDisplays, StateCarriesAcrossDocuments) {
    TranslatorState st;
    Translation first = translate_with(st, ".EQ\ndelim $$\n.EN\n.EQ\nx\n");
    EXPECT_EQ(first.out, "\n$$\nx\n");
    EXPECT_TRUE(st.math_mode);
    // The second document starts in the open display and keeps the delimiter.
    Translation second = translate_with(st, "y\n.EN\n$a$\n");
    EXPECT_EQ(second.out, "y\n$$\n$a$\n");
    EXPECT_FALSE(st.math_mode);
}

TEST(EqnDisplays, EmptyDisplayTestNeedsThreeCharactersOfThisCall) {
    TranslatorState st;
    st.math_mode = true;
    std::string out = "$$\n";
    kwilt::classic::translate(st, ".EN", out, kwilt::classic::FRAGMENT);
    EXPECT_EQ(out, "$$\n$$");
}

// Constructs cut short by the end of the input, and brace runs that never
// balance: each ends with a defined result.
TEST(EqnRobustness, TruncatedConstructsAndUnbalancedBraces) {
    check({
        {"over", "\\over  "},
        {"sup", "^"},
        {"bar", "\\bar"},
        {"left", "\\left"},
        {"left \"", "\\left."},
        {"up", "\\raise0.00ex"},
        {"size", ""},
        {"gsize", ""},
        {"a over {", "{a \\over "},
        {"{ { { over", "{ { {{ \\over  }"},
        {"} } } bar", "\\bar {} } }}"},
        {"x sup \xb0", "x^\xb0"},
        {"\"\xb0", "\xb0"},
        {std::string(2000, '{') + " bar", std::string(2000, '{') + "\\bar  "},
        {std::string(2000, '}') + " over x", std::string(1999, '}') + "  \\over x }"},
    }, Mode::EQUATION);
}

}  // namespace
