// Text-mode translation: LaTeX specials, backslash escapes and the font
// memory, plus what the token loop itself shows in the output (line starts,
// dollar signs, lists closed at the end, state kept between calls).
#include <gtest/gtest.h>

#include "support.h"

using kwilt::classic::TranslatorState;
using kwilt_test::translate_text;
using kwilt_test::translate_with;

namespace {

using kwilt_test::Case;
using kwilt_test::check;
using kwilt_test::Mode;

TEST(Text, LatexSpecialsAndPlainText) {
    check({
        {"#&{}%_", "\\#\\&\\{\\}\\%\\_", ""},
        {"a~b^c", "a\\~{}b\\^{}c", ""},
        {"x<y>z|w", "x$<$y$>$z$|$w", ""},
        {"cost $5", "cost \\$5", ""},
        {"``quoted'' it's, (ok)!\n", "``quoted'' it's, (ok)!\n", ""},
        {"\xb0\xa1\xb0\xa2 kana2.5\n", "\xb0\xa1\xb0\xa2 kana2.5\n", ""},
    });
}

TEST(Text, SimpleEscapes) {
    check({
        {"a\\-b", "a--b", ""},
        {"\\~x\\^", "\\/x\\/", ""},
        {"\\0x", "\\ x", ""},
        {"\\e and \\\\", "\\bs  and \\bs ", ""},
        {"a\\|b\\&c", "a\\,bc", ""},
        {"a\\ b\\\tc\\\nd", "a\\ b\\\tc\\\nd", ""},
        // The accent stays in the input and is copied as the next token.
        {"\\'e\\`a", "'e`a", ""},
        {"50\\(de and \\(em", "50$^\\circ$ and ---", ""},
        {"\\(bux", "x", "I am not prepared to handle \\(bu\n"},
        {"\\s-2word \\s0x", "word ", ""},
        {"\\qx", "x", "I am not prepared to handle \\q\n"},
        // One backslash before "$" is no parameter reference.
        {"\\$1", "1", "I am not prepared to handle \\$\n"},
        {"\\\\$1", "\\bs \\$1", ""},
    });
}

TEST(Text, CommentEscapeKeepsTheLineEnd) {
    std::string long_rest(500, 'c');
    check({
        {"x\\\" comment\ny", "x% comment\ny", ""},
        {"x\\\"", "x%", ""},
        // The comment holds at most 500 bytes; the rest is ordinary text.
        {"\\\"" + long_rest + "_tail\n", "%" + long_rest + "\\_tail\n", ""},
    });
}

TEST(Text, AccentStrings) {
    check({
        {"\\*'e", "\\'{e}", ""},
        {"\\*`a", "\\`{a}", ""},
        {"\\*:u", "\\\"{u}", ""},
        {"\\*Cc", "\\v{c}", ""},
        {"\\*,c", "\\c{c}", ""},
        {"\\*^o\\*~n", "\\^{o}\\~{n}", ""},
        {"\\*(Tmx", "x", "I am not prepared to handle \\*( cases\n"},
    });
}

TEST(Text, FontEscapes) {
    check({
        {"a \\fBbold\\fR text", "a %\n\\bf bold %\n\\rm text", ""},
        {"\\fIword\\fP next", "%\n\\it word \\rm%\nnext", ""},
        {"\\fPx", "\\rm%\nx", ""},
        // The previous font stays bold after the first \fP.
        {"\\fB\\fI\\fP\\fP", "%\n\\bf %\n\\it \\bf%\n\\bf%\n", ""},
        {"\\f1a\\f2b\\f3c", "%\n\\rm a%\n\\it b%\n\\bf c", ""},
        // The blank after the font name is replaced by one space.
        {"\\fB\tx\\fR\ny\\fI\fz", " %\n\\bf x %\n\\rm y %\n\\it z", ""},
        {"\\fB\rx", "%\n\\bf \rx", ""},
        {"\\fXy", "y", "I do not understand \\fX yet\n"},
        {"\\f(CWx", "CWx", "I do not understand \\f( yet\n"},
        // An unknown font leaves the memory alone: \fP still goes to roman.
        {"\\fB\\f4\\fP", "%\n\\bf \\rm%\n", "I do not understand \\f4 yet\n"},
    });
}

TEST(Text, FontMemoryBelongsToOneCall) {
    // The argument of .B starts in roman; the document's \fP returns to
    // italic, which the argument's escape did not disturb.
    check({
        {"\\fI\\fB\n.B \\fPy\n\\fP", "%\n\\it  %\n\\bf {\\bf \\rm%\ny}\n\\it%\n", ""},
    });
    TranslatorState st;
    translate_with(st, "\\fB");
    EXPECT_EQ(translate_with(st, "\\fPx").out, "\\rm%\nx");
}

TEST(Text, EscapeCutShortByTheEndOfTheInput) {
    // The checker puts bytes after the NUL that ends each input: they would
    // show in the output if an escape read past it.
    check({
        {"a\\", "a", ""},
        {"a\\(", "a", ""},
        {"a\\(e", "a", "I am not prepared to handle \\(e\n"},
        {"a\\*", "a", ""},
        // The accent keeps an empty argument of its own.
        {"a\\*'", "a\\'{}", ""},
        {"a\\*:", "a\\\"{}", ""},
        {"a\\*(", "a", "I am not prepared to handle \\*( cases\n"},
        {"a\\*(T", "a", "I am not prepared to handle \\*( cases\n"},
        {"a\\f", "a", ""},
        {"a\\s", "a", ""},
        {"a\\s-", "a", ""},
    });
}

// Each conversion of a message text takes the next argument: %c writes a
// number as the byte it is, %d and %zu in decimal, %s a text.
TEST(Messages, ConversionsTakeTheirArguments) {
    using kwilt::classic::Message;
    using kwilt::classic::message_text;
    EXPECT_EQ(message_text(Message::UNIT_UNKNOWN, {int('P')}), "unknown units P, using default units\n");
    EXPECT_EQ(message_text(Message::AMOUNT_SUSPECT, {"1in", 'i'}),
              "Suspect problem in parsing 1in, unit used is i\n");
    EXPECT_EQ(message_text(Message::ESCAPE_UNKNOWN, {static_cast<unsigned char>(0xB0)}),
              "I am not prepared to handle \\\xb0\n");
    EXPECT_EQ(message_text(Message::TOO_MANY_DEFINES, {kwilt::classic::MAXDEF}), "Too many defines. MAXDEF=200\n");
    EXPECT_EQ(message_text(Message::EXPANSION_LIMIT, {kwilt::classic::EXPANSION_LIMIT}),
              "kwilt: replaced macros and defines expand to more than 16383500 bytes in one "
              "document\n");
    // A missing argument writes nothing; the text around it stays.
    EXPECT_EQ(message_text(Message::CANNOT_OPEN), "kwilt: Cannot open \n");
}

TEST(TokenLoop, RequestsOnlyAtTheStartOfALine) {
    check({
        {"", "", ""},
        // Only white space so far: still the start of a line.
        {"\n\n  .PP\nx", "\n\n  \\par\nx", ""},
        {"\t.PP\nx", "\t\\par\nx", ""},
        {"text .PP b\n", "text .PP b\n", ""},
        {"a\n  .PP\n", "a\n  .PP\n", ""},
        {"a\n.PP\n", "a\n\\par\n", ""},
        {"  '''x\n", "  %x\n", ""},
    });
    TranslatorState st;
    EXPECT_EQ(translate_with(st, ".5i", kwilt::classic::ARGUMENT).out, ".5i");
    EXPECT_EQ(translate_with(st, "'''x", kwilt::classic::ARGUMENT).out, "'''x");
    auto t = translate_with(st, ".5i", kwilt::classic::FRAGMENT);
    EXPECT_EQ(t.out, "%.5i\n");
    EXPECT_EQ(t.diagnostics, "I cannot translate troff macro .5i\n");
}

TEST(TokenLoop, DollarSigns) {
    TranslatorState st;
    EXPECT_EQ(translate_with(st, "$x$").out, "\\$x\\$");

    // Inside a macro body a bare "$" and the doubled backslash form are
    // parameter references; the digit is copied as text.
    st.macro_param_counter = 1;
    auto t = translate_with(st, "$1 \\\\$2 \\$3", kwilt::classic::FRAGMENT);
    EXPECT_EQ(t.out, "#1 #2 3");
    EXPECT_EQ(t.diagnostics, "I am not prepared to handle \\$\n");
    EXPECT_EQ(st.macro_param_counter, 3);

    // The parameter reference comes before the in-line delimiter.
    st.delim_active = true;
    EXPECT_EQ(translate_with(st, "$", kwilt::classic::FRAGMENT).out, "#");
    EXPECT_FALSE(st.math_mode);

    st.macro_param_counter = 0;
    EXPECT_EQ(translate_with(st, "a $", kwilt::classic::FRAGMENT).out, "a $");
    EXPECT_TRUE(st.math_mode);
}

TEST(TokenLoop, OpenListsClosedAtTheEndInFixedOrder) {
    TranslatorState st;
    st.man_mode = true;
    // The TPlist opened first is still closed last.
    auto t = translate_with(st, ".TP\nt\nb\n.QP\n.IP a\n");
    EXPECT_EQ(t.out,
              "\\begin{TPlist}{t}\n\\item[{t}]\nb\n\\begin{quotation}\n"
              "\\begin{itemize}\n\\item[{a}]\n"
              "\\end{itemize}\n\\end{quotation}\n\\end{TPlist}\n");
    EXPECT_EQ(st.itemize_open + st.quotation_open + st.tplist_open, 0);

    // A fragment leaves them open; an empty document still closes them.
    st.itemize_open = st.tplist_open = true;
    EXPECT_EQ(translate_with(st, "", kwilt::classic::FRAGMENT).out, "");
    EXPECT_EQ(translate_with(st, ".IP b\n", kwilt::classic::FRAGMENT).out, "\\item[{b}]\n");
    EXPECT_TRUE(st.itemize_open);
    EXPECT_EQ(translate_with(st, "").out, "\\end{itemize}\n\\end{TPlist}\n");
}

TEST(TokenLoop, StateCarriesFromOneDocumentToTheNext) {
    TranslatorState st;
    EXPECT_EQ(translate_with(st, ".IP a\n").out,
              "\\begin{itemize}\n\\item[{a}]\n\\end{itemize}\n");
    // The list was closed with the first document: the next opens anew.
    EXPECT_EQ(translate_with(st, ".IP b\n").out,
              "\\begin{itemize}\n\\item[{b}]\n\\end{itemize}\n");

    // Equation mode left open stays on: the next document's first line is
    // equation text, not a request.
    st.delim_active = true;
    translate_with(st, "open $");
    ASSERT_TRUE(st.math_mode);
    EXPECT_EQ(translate_with(st, ".PP\n").out.find("\\par"), std::string::npos);
}

}  // namespace
