// Conditions and numeric expressions as groff evaluates them on a
// typesetter, and the package's macros as conditions see them. The
// expected values were checked against groff 1.22.4 with -Tps, whose units
// these are (1i = 72000, 1p = 1000, 1m = 10000). Bodies, scopes, .ie/.el
// and loops are golden cases (tests/groff/regress/roff).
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
