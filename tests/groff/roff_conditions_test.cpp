// Conditions, loops and numeric expressions as groff evaluates them on a
// typesetter. The expected values were checked against groff 1.22.4 with
// -Tps, whose units these are (1i = 72000, 1p = 1000, 1m = 10000).
#include <gtest/gtest.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

TEST(RoffConditions, ConditionsOnATypesetter) {
    // Each input prints "yes" when its condition holds.
    struct Condition {
        const char* condition;
        bool holds;
    };
    const Condition conditions[] = {
        {"t", true}, {"n", false}, {"!n", true}, {"!!t", true}, {"o", true}, {"e", false}, {"v", false},
        {"\\n(.g", true}, {"\\n[.g]-1", false},
        {"d s", true}, {"!d nosuch", true}, {"d ds", true},  // requests are defined too
        {"r r", true}, {"r .g", true}, {"r nosuch", false},
        {"c \\(bu", true}, {"c \\[nosuch]", false}, {"c x", true},
        {"F R", true}, {"m red", true}, {"S I", true},
        {"'abc'\\*s'", true}, {"\"abc\"abd\"", false}, {"'a b'a b'", true}, {"!'x'y'", true},
        {"(1+2)>2", true}, {"( 1 + 2 )", true}, {"1-1", false}, {"-1", false}, {"0.5", false},
        {"\\nr>2&\\nr<4", true}, {"1i>1m", true}, {"1c>1i", false}, {"3", true},
    };
    for (const Condition& c : conditions) {
        std::string input = ".ds s abc\n.nr r 3\n.if " + std::string(c.condition) + " yes\n";
        SCOPED_TRACE(input);
        Output o = roff_lines(input);
        EXPECT_EQ(o.text, c.holds ? "Text \"yes\"\n" : "");
        EXPECT_TRUE(o.messages.empty());
    }
}

// A name asked for ends at an escape, which starts the body.
TEST(RoffConditions, ANameEndsAtAnEscape) {
    expect_lines({
        {".ds s v\n.ie d s\\(enyes\n.el no\n", "Text \"\\\\(enyes\"\n", {}},
        {".ds . v\n.if d \\. yes\n", "Text \"yes\"\n", {}},
    });
}

TEST(RoffConditions, BodiesAndScopes) {
    expect_lines({
        // A blank ends a numeric condition outside parentheses: "> 2 P2" is
        // the body, as groff prints it.
        {".if ( 1 + 2 ) > 2 P2\n", "Text \"> 2 P2\"\n", {}},
        // A body that is not taken is never interpolated.
        {".nr x 0 1\n.if 0 \\n+x\n.if 1 \\n+x\n\\nx\n", "Text \"1\"\nText \"1\"\n", {}},
        {".if t \\{\\\na\n\\}\nb\n", "Text \"a\"\nText \"b\"\n", {}},
        {".if t \\{   sp\nx \\}\n.if t \\{\\\n.nop  nop \\\" c\n\\}\n", "Text \"sp\"\nText \"x \"\nText \"nop \"\n", {}},
        {".if 0 \\{\nhidden\n.if 1 \\{\nstill hidden\n.\\}\n\\}\nshown\n", "Text \"shown\"\n", {}},
        {".if t   .if t    text\n", "Text \"text\"\n", {}},
        // A .ds in a body reads its value in copy mode.
        {".if t .ds s \\\\fB\n\\*s\n", "Text \"\\\\fB\"\n", {}},
        // \} alone (with blanks or a comment) is no text line.
        {".if t \\{\\\ne\n\\} \nf\n\\}\\\" c\ng\n", "Text \"e\"\nText \"f\"\nText \"g\"\n", {}},
    });
}

TEST(RoffConditions, ScopeNeverClosedInABodyNotTaken) {
    // The rest of the input is skipped, as troff skips it, and the place
    // where the scope opened is told once.
    const std::string skipped = " opened here is never closed; the rest of the input is skipped";
    expect_lines({
        {"a\n.if 0 \\{\nhidden\n.if 1 \\{\nstill hidden\n\\}\nmore\n", "Text \"a\"\n",
         {"kwilt: in:2: \\{" + skipped}},
        {".ie 1 shown\n.el \\{\nnot shown\n", "Text \"shown\"\n", {"kwilt: in:2: \\{" + skipped}},
        {".ec !\n.if 0 !{\nhidden\n", "", {"kwilt: in:2: !{" + skipped}},
        // Closed in the last line: nothing to tell.
        {".if 0 \\{\nhidden\n\\}", "", {}},
    });
}

TEST(RoffConditions, IfElseStack) {
    expect_lines({
        {".ie 0 no\n.el yes\n", "Text \"yes\"\n", {}},
        // Nested .ie/.el inside a taken scope keep their own results.
        {".ie 1 \\{\\\none\n.  ie 0 x\n.  el y\n.\\}\n.el zzz\n.el unbalanced\n",
         "Text \"one\"\nText \"y\"\n", {}},
        {".ie 0 \\{\\\n.  ie 1 skipped\n.\\}\n.el \\{\\\nelse\n.\\}\n", "Text \"else\"\n", {}},
        {".el alone\n", "", {}},
    });
}

TEST(RoffConditions, Loops) {
    expect_lines({
        // The body is read again on each pass: \ni is 1, 2, 3.
        {".nr i 0\n.while \\ni<3 \\{\\\n.nr i +1\n[\\ni]\n.\\}\n", "Text \"[1]\"\nText \"[2]\"\nText \"[3]\"\n", {}},
        {".nr j 0\n.while \\nj<5 \\{ .nr j +1\n.if \\nj=2 .continue\n.if \\nj=4 .break\n<\\nj>\n.\\}\n",
         "Text \"<1>\"\nText \"<3>\"\n", {}},
        {".nr k 3\n.while \\nk .nr k -1\n\\nk\n", "Text \"0\"\n", {}},
        // A loop in a macro sees its arguments; .break ends the loop only.
        {".de M\n.nr n 0\n.while 1 \\{\\\n.nr n +1\n.if \\\\nn>\\\\$1 .break\n\\\\nn\n.\\}\ndone\n..\n.M 2\n",
         "Text \"1\"\nText \"2\"\nText \"done\"\n", {}},
    });
}

TEST(RoffConditions, NumericExpressions) {
    // .nr x EXPR, then \nx.
    struct Expression {
        const char* expression;
        const char* value;
    };
    const Expression expressions[] = {
        {"2m*3", "60000"}, {"2*3", "6"}, {"7/2", "3"}, {"1i/2", "36000"}, {"3+2*4", "20"},
        {"-3%2", "-1"}, {"1.5i", "108000"}, {"0.33333i", "23999"}, {"(1+2)*3", "9"}, {"1i*2", "144000"},
        {"1m", "10000"}, {"1n", "5000"}, {"1v", "12000"}, {"1p", "1000"}, {"1P", "12000"}, {"1c", "28346"},
        {"3<?2", "2"}, {"3>?2", "3"}, {"2>1&3>2", "0"}, {"0:1", "1"}, {"3m/1m", "3"}, {"1.7", "1"},
        {"-1.7", "-1"}, {"-(2+3)", "-5"}, {"3*-2", "-6"}, {"(i;1+1)", "144000"}, {"5>3+1", "2"},
        {"1==1", "1"}, {"2<=1", "0"}, {"1!=2", "1"},  // groff stops at '!'
        {"(1)(2)", "1"}, {"5 - 2", "5"},
    };
    for (const Expression& e : expressions) {
        std::string input = ".nr x " + std::string(e.expression) + "\n\\nx\n";
        SCOPED_TRACE(input);
        Output o = roff_lines(input);
        EXPECT_EQ(o.text, "Text \"" + std::string(e.value) + "\"\n");
        EXPECT_TRUE(o.messages.empty());
    }
    // Overflow (troff computes in 32 bits) and division by zero leave the
    // register as it was.
    expect_lines({
        {".nr x 4\n.nr x 99999999999\n.nr x 5%0\n.nr x 1/0\n\\nx\n", "Text \"4\"\n",
         {"kwilt: in:2: .nr x: no numeric expression", "kwilt: in:3: .nr x: no numeric expression",
          "kwilt: in:4: .nr x: no numeric expression"}},
    });
}

TEST(RoffConditions, EvaluateForTheMacroPackages) {
    Diagnostics diag(nullptr);
    roff::Reader reader(diag);
    reader.set_register("IN", 7200);
    std::int64_t v = 0;
    EXPECT_TRUE(reader.evaluate("1i", 'u', v));
    EXPECT_EQ(v, 72000);
    EXPECT_TRUE(reader.evaluate("5", 'n', v));
    EXPECT_EQ(v, 25000);
    EXPECT_TRUE(reader.evaluate("\\n(IN+1", 'u', v));
    EXPECT_EQ(v, 7201);
    EXPECT_TRUE(reader.evaluate("\\w'abc'u+2n", 'n', v));
    EXPECT_EQ(v, 25000);
    EXPECT_FALSE(reader.evaluate("abc", 'u', v));
    EXPECT_FALSE(reader.evaluate("1i junk", 'u', v));
}

TEST(RoffConditions, PackageMacrosAreDefined) {
    Diagnostics diag(nullptr);
    roff::Reader reader(diag);
    reader.set_package_macros({"TH", "SH"});
    reader.add_document("in", ".if d TH th\n.if !d UR .de UR\nur\n..\n.UR\n");
    roff::Line line;
    std::vector<std::string> texts;
    while (reader.next(line)) texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"th", "ur"}));
    EXPECT_FALSE(reader.is_macro("TH"));
    EXPECT_TRUE(reader.is_macro("UR"));
}

// In a run, the package read defines its names: the one asked for until
// the first macro, then the one the document turns out to use.
TEST(RoffConditions, ThePackageReadDefinesItsMacros) {
    struct Case {
        const char* input;
        format::Package package;
        const char* words;
    };
    for (const Case& c : std::vector<Case>{
             {".if d TP tp\n.if d NH nh\n.if d Bl bl\n.TH T 1\n.SH S\n", format::Package::Man, "tp"},
             {".LP\n.if d TP tp\n.if d NH nh\n.if d Bl bl\n", format::Package::Ms, "nh"},
             {".Dd x\n.Sh S\n.if d TP tp\n.if d NH nh\n.if d Bl bl\n", format::Package::Man, "bl"},
             // A page read as ms until its .TH: man's names from there on.
             {".TH T 1\n.SH S\n.if d TP tp\n.if d NH nh\n", format::Package::Ms, "tp"},
         }) {
        SCOPED_TRACE(c.input);
        Output o = tree_of(c.input, c.package);
        EXPECT_NE(o.text.find(std::string("Text \"") + c.words + "\""), std::string::npos) << o.text;
        EXPECT_EQ(o.messages, std::vector<std::string>{});
    }
}

TEST(RoffConditions, PackageMacrosUnderOtherNames) {
    // A document that wraps a package macro in its own keeps the package's
    // under the new name; appending to it keeps it as it is.
    Diagnostics diag(nullptr);
    diag.keep_messages(true);
    roff::Reader reader(diag);
    reader.set_package_macros({"TP", "SH"});
    reader.add_document("in", ".rn TP old-TP\n.de TP\n.old-TP \\\\$1\n..\n.TP 5\n.als H SH\n.H x\n"
                              ".am SH\nextra\n..\n.SH y\n");
    roff::Line line;
    std::string calls;
    while (reader.next(line)) {
        calls += line.name;
        for (const std::string& a : line.args) calls += " " + a;
        calls += "|";
    }
    EXPECT_EQ(calls, "TP 5|SH x|SH y|");
    EXPECT_EQ(diag.messages(), (std::vector<std::string>{
                                   "kwilt: in:8: .am SH: the macro package's .SH is kept as it is"}));
}

}  // namespace
}  // namespace kwilt::groff::test
