// .de macros and eqn defines: definitions, calls, list effects, illegal
// names, table limits, and definitions that carry from one document to the
// next.
#include <gtest/gtest.h>

#include "classic/defs/defs.h"
#include "support.h"

using kwilt::classic::TranslatorState;
using kwilt_test::translate_text;
using kwilt_test::translate_with;

namespace {

using kwilt_test::Case;
using kwilt_test::check;

TEST(Macros, DefinitionsAndCalls) {
    const std::vector<Case> cases = {
        // no parameters
        {".de XX\nhello\n..\n.XX\n", "\\def\\XX{hello}\n\\XX\n", ""},
        // two reference forms declare two parameters
        {".de MC\nx $1 and \\\\$2\n..\n.MC p \"q r\"\n",
         "\\def\\MC#1#2{x #1 and #2}\n\\MC{p}{q\\ r}\n", ""},
        // every reference counts
        {".de MC\n$1$1\n..\n.MC a\n",
         "\\def\\MC#1#2{#1#1}\n\\MC{a}{}\n", ""},
        // body lines are joined
        {".de AB\na\nb\n..\n", "\\def\\AB{ab}\n", ""},
        // requests inside a body
        {".de SP\n.sp 2\n.B x\n..\n",
         "\\def\\SP{\\par\\vspace{2.0\\baselineskip}{\\bf x}}\n", ""},
        // a single backslash before $ is no reference
        {".de MC\n\\$1\n..\n",
         "\\def\\MC{1}\n", "I am not prepared to handle \\$\n"},
        // illegal names keep their body
        {".de par\nX\n..\n.par\n.de x2\nY $1\n..\n.x2 z\n", "X\nY #1{z}\n",
         "illegal TeX macro, par, replacing it\nillegal TeX macro, x2, replacing it\n"},
        // a macro replaces a table request
        {".de PP\nmine\n..\n.PP\n", "\\def\\PP{mine}\n\\PP\n", ""},
        // built-in requests cannot be redefined
        {".de sp\nmine\n..\n.sp\n",
         "\\def\\sp{mine}\n\\par\\vspace{1.0\\baselineskip}\n", ""},
        // name split by the word reader
        {".de X-y\nbody\n..\n.X-y rest\n",
         "body rest\n", "illegal TeX macro, X-y, replacing it\n"},
        // unterminated body takes the rest
        {".de MC\nx\ny\n", "\\def\\MC{xy}\n", ""},
        // end word on the .de line is a body line
        {".de MC EN\na\n..\n",
         "\\def\\MC{ENa}\n", ""},
        // a .de inside a body keeps the outer references counted
        {".de AA\nx $1\n.de BB\ny $1\n..\n.AA p\n",
         "\\def\\AA#1#2{x #1\\def\\BB{}\ny #1}\n\\AA{p}{}\n", ""},
    };
    check(cases);
}

TEST(Macros, ListEffects) {
    const std::vector<Case> cases = {
        // a list-opening macro closes lists before each call and opens after
        {".de LI\n.IP x\n..\n.LI\na\n.LI\nb\n",
         "\\def\\LI{\\begin{itemize}\n\\item[{x}]\n}\n"
         "\n\\LI\na\n\\end{itemize}\n\\LI\nb\n\\end{itemize}\n",
         ""},
        // a closing request in a body closes nothing when defined
        {".IP a\n.de PQ\n.PP\n..\ntext\n.PQ\n",
         "\\begin{itemize}\n\\item[{a}]\n\\def\\PQ{\\par\n}\ntext\n\\end{itemize}\n\\PQ\n", ""},
        // the last list request of a body wins
        {".de MM\n.QP\n.PP\n..\n.MM\nx\n",
         "\\def\\MM{\\begin{quotation}\\par\n}\n\n\\MM\nx\n", ""},
        // a call inside a body passes its effect on
        {".de IN\n.QP\n..\n.de OUT\n.IN\n..\n.OUT\n",
         "\\def\\IN{\\begin{quotation}}\n\\def\\OUT{\\IN}\n\n\\OUT\n\\end{quotation}\n", ""},
    };
    check(cases);
}

TEST(Macros, LongBodyLineIsKeptWhole) {
    std::string line(1200, 'w');
    auto t = translate_text(".de LL\n" + line + "\n..\n");
    EXPECT_EQ(t.out, "\\def\\LL{" + line + "}\n");
}

TEST(Definitions, CarryAcrossDocuments) {
    TranslatorState st;
    translate_with(st, ".de MC\n$1!\n..\n.EQ\ndefine sq 'x sup 2'\ndefine p2 'y'\n.EN\n");
    auto second = translate_with(st, ".MC hi\n.EQ\nsq + p2\n.EN\n");
    EXPECT_EQ(second.out, "\\MC{hi}\n$$\n\\sq + y\n$$\n");
}

TEST(Defines, StatementsAndUses) {
    const std::vector<Case> cases = {
        // legal name moves the display opening behind the def
        {".EQ\ndefine sq 'x sup 2'\n.EN\nText\n.EQ\nsq + sq+1\n.EN\n",
         "\\def\\sq{x^2}\n\nText\n$$\n\\sq + \\sq+1\n$$\n", ""},
        // text before the define stays in the display
        {".EQ\na\ndefine b 'c'\nb\n.EN\n", "\\def\\b{c}\n$$\na\n\\b\n$$\n", ""},
        // An in-line equation opens with a single "$": only it moves, and
        // the text before it is kept.
        // in-line equation keeps the text before it
        {".EQ\ndelim $$\n.EN\nSee $define q 'r' q+1$ now\n",
         "\nSee \\def\\q{r}\n$\\q+1$ now\n", ""},
        // in-line equation right after a word
        {".EQ\ndelim ##\n.EN\nw#define q 'r' q#\n", "\nw\\def\\q{r}\n$\\q$\n", ""},
        // illegal names are replaced at every use
        {".EQ\ndefine x2 'a+b'\nx2 + 1\n.EN\n", "$$\na+b + 1\n$$\n",
         "illegal TeX macro, x2, replacing it\n"},
        // primitive names are illegal
        {".EQ\ndefine over '/'\na over b\n.EN\n", "$$\na / b\n$$\n",
         "illegal TeX macro, over, replacing it\n"},
        // names of non-word characters
        {".EQ\ndefine <= 'LE'\na <= b\n.EN\n", "$$\na LE b\n$$\n",
         "illegal TeX macro, <=, replacing it\n"},
        // the first of two replaced definitions stays
        {".EQ\ndefine f1 'a'\ndefine f1 'b'\nf1\n.EN\n", "$$\na\n$$\n",
         "illegal TeX macro, f1, replacing it\nillegal TeX macro, f1, replacing it\n"},
        // a missing closing delimiter is reported
        {".EQ\ndefine q 'a b\n", "\\def\\q{a b\n}\n$$\n",
         "WARNING: missing right delimiter in define, define=a b\n\n"},
        // define at the very end of the input
        {".EQ\ndefine", "\\def\\{}\n$$\n",
         "WARNING: missing right delimiter in define, define=\n"},
    };
    check(cases);
}

TEST(Defines, BodyCutAt250Bytes) {
    std::string body(260, 'b');
    auto t = translate_text(".EQ\ndefine z '" + body + "'\n.EN\n");
    EXPECT_EQ(t.diagnostics,
              "WARNING: missing right delimiter in define, define=" + std::string(250, 'b') + "\n");
    // The rest of the body is equation text of the display.
    EXPECT_EQ(t.out, "\\def\\z{" + std::string(250, 'b') + "}\n$$\nbbbbbbbbbb'\n$$\n");
}

TEST(Defines, WithoutDisplayOpeningInTheCallsOutput) {
    // In a fragment of its own there is no "$" to move: the def is written
    // where the statement stands and nothing else is touched.
    TranslatorState st;
    st.math_mode = true;
    auto t = translate_with(st, "a define q 'r' q", kwilt::classic::FRAGMENT);
    EXPECT_EQ(t.out, "a \\def\\q{r}\n\\q");
    // A "$" that is the call's first byte is moved alone.
    TranslatorState st2;
    st2.math_mode = true;
    auto u = translate_with(st2, "$x define q 'r' q", kwilt::classic::FRAGMENT);
    EXPECT_EQ(u.out, "\\def\\q{r}\n$x \\q");
}

const std::string kFullTables =
    kwilt::classic::message_text(kwilt::classic::Message::TOO_MANY_MACROS, {kwilt::classic::MAXDEF}) +
    kwilt::classic::message_text(kwilt::classic::Message::TOO_MANY_DEFINES, {kwilt::classic::MAXDEF});

TEST(DefinitionTables, FullTableEndsTheRun) {
    TranslatorState st;
    std::string messages;
    st.diagnostics_capture = &messages;
    std::string macros, defines = ".EQ\n";
    for (int i = 0; i < kwilt::classic::MAXDEF; ++i) {
        macros += ".de A\nx\n..\n";
        defines += "define a 'x'\n";
    }
    std::string out;
    kwilt::classic::translate(st, macros.c_str(), out, kwilt::classic::DOCUMENT);
    kwilt::classic::translate(st, (defines + ".EN\n").c_str(), out, kwilt::classic::DOCUMENT);
    EXPECT_EQ(st.macro_count(), 200);
    EXPECT_EQ(st.define_count(), 200);
    try {
        kwilt::classic::translate(st, ".de B\ny\n..\n", out, kwilt::classic::DOCUMENT);
        ADD_FAILURE() << "the 201st macro must end the run";
    } catch (const kwilt::classic::FatalExit& e) {
        EXPECT_EQ(e.status, 255);
    }
    try {
        kwilt::classic::translate(st, ".EQ\ndefine b 'y'\n.EN\n", out, kwilt::classic::DOCUMENT);
        ADD_FAILURE() << "the 201st define must end the run";
    } catch (const kwilt::classic::FatalExit& e) {
        EXPECT_EQ(e.status, 255);
    }
    EXPECT_EQ(messages, kFullTables);
}

// A definition nested in another one's body takes the last free entry while
// the outer one is being read; the outer one then finds the table full.
TEST(DefinitionTables, NestedDefinitionTakesTheLastEntry) {
    TranslatorState st;
    std::string messages;
    st.diagnostics_capture = &messages;
    std::string macros, defines = ".EQ\n";
    for (int i = 0; i < kwilt::classic::MAXDEF - 1; ++i) {
        macros += ".de A\nx\n..\n";
        defines += "define a 'x'\n";
    }
    std::string out;
    kwilt::classic::translate(st, macros.c_str(), out, kwilt::classic::DOCUMENT);
    kwilt::classic::translate(st, (defines + ".EN\n").c_str(), out, kwilt::classic::DOCUMENT);
    EXPECT_THROW(kwilt::classic::translate(st, ".de B\n.de C y\n..\n", out, kwilt::classic::DOCUMENT), kwilt::classic::FatalExit);
    EXPECT_THROW(kwilt::classic::translate(st, ".EQ\ndefine b 'define c \"y\" z'\n", out, kwilt::classic::DOCUMENT),
                 kwilt::classic::FatalExit);
    EXPECT_EQ(st.macro_count(), kwilt::classic::MAXDEF);
    EXPECT_EQ(st.define_count(), kwilt::classic::MAXDEF);
    EXPECT_EQ(messages, kFullTables);
}

TEST(DefinitionTables, FullTableFromTheCommandLine) {
    std::string first, second = "before\n.de B\ny\n..\n";
    for (int i = 0; i < kwilt::classic::MAXDEF; ++i) first += ".de A\nx\n..\n";
    auto r = kwilt_test::run_cli({"a", "b"}, {{"a", first}, {"b", second}});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Code : ASCII\nCode : ASCII\nToo many .de's. MAXDEF=200\n");
    // The first document was written; nothing of the second, no trailer.
    ASSERT_TRUE(r.preamble_ok);
    EXPECT_EQ(r.body.find("before"), std::string::npos);
    EXPECT_TRUE(r.body.ends_with("}\n\\def\\A{x}\n")) << r.body.substr(r.body.size() - 40);
}

}  // namespace
