// Runaway input ends in one clear message, quickly, and the rest of the
// document is still read: recursion of macros and strings, loops that never
// end, expansion that grows without bound, conditions nested on one line,
// files that source themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

const std::string stopped = "; macros are no longer expanded";

std::string repeat_text(const std::string& piece, int times) {
    std::string s;
    for (int k = 0; k < times; ++k) s += piece;
    return s;
}

TEST(RoffLimits, MacroCallingItself) {
    Output o = roff_lines(".de a\nx\n.a\n..\n.a\nafter\n");
    EXPECT_EQ(o.messages, (std::vector<std::string>{
                              "kwilt: in:5: macros nested more than 1000 deep at .a (a macro that calls itself?)" +
                              stopped}));
    // The lines made before the limit, then the rest of the document.
    EXPECT_EQ(o.text.size(), std::string("Text \"x\"\n").size() * 999 + std::string("Text \"after\"\n").size());
    EXPECT_TRUE(o.text.ends_with("Text \"x\"\nText \"after\"\n"));
}

TEST(RoffLimits, InputTrapSettingItselfAgain) {
    // Each line of the trap's macro springs the trap it sets again from
    // inside the macro: the nesting limit ends it, then the document goes on.
    Output o = roff_lines(".de T\n.it 1 T\nx\n..\n.it 1 T\ny\n.it\nafter\n");
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_TRUE(o.messages[0].starts_with("kwilt: in:6: macros nested more than 1000 deep at .T")) << o.messages[0];
    EXPECT_TRUE(o.text.starts_with("Text \"y\"\nText \"x\"\n"));
    EXPECT_TRUE(o.text.ends_with("Text \"x\"\nText \"after\"\n"));
}

TEST(RoffLimits, MacrosCallingEachOtherTwice) {
    // Depth first, the nesting limit comes first.
    Output o = roff_lines(".de a\n.b\n.b\n..\n.de b\n.a\n.a\n..\n.a\nafter\n");
    EXPECT_EQ(o.text, "Text \"after\"\n");
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_TRUE(o.messages[0].starts_with("kwilt: in:9: macros nested more than 1000 deep at ."));
}

TEST(RoffLimits, ExpansionGrowingWithoutBound) {
    // 30 levels, each calling the next twice: 2^30 calls, never deep. The
    // expansion limit (16 MB and 16 bytes a byte of input) ends it.
    std::string doc;
    for (int k = 1; k < 30; ++k)
        doc += ".de m" + std::to_string(k) + "\n.m" + std::to_string(k + 1) + "\n.m" + std::to_string(k + 1) + "\n..\n";
    doc += ".de m30\n..\n.m1\nafter\n";
    Output o = roff_lines(doc);
    EXPECT_EQ(o.text, "Text \"after\"\n");
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_TRUE(o.messages[0].starts_with("kwilt: in:119: macros and strings expanded to more than 16 MB"))
        << o.messages[0];
    // A smaller limit, as a caller may set it.
    roff::Options small;
    small.max_expansion_bytes = 1 << 20;
    o = roff_lines(doc, small);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_TRUE(o.messages[0].starts_with("kwilt: in:119: macros and strings expanded to more than 1 MB"));
}

TEST(RoffLimits, ArgumentsAndRegistersCountAsExpansion) {
    // Each makes 6 MB from about 64 KB of input: a hundred copies of an
    // argument on one line, of all the arguments, and of a register
    // formatted (.af) 64 KB wide, printed through a string or as it stands.
    const std::string wide(64 << 10, '0');
    struct Case {
        const char* what;
        std::string input;
    };
    const Case cases[] = {
        {"\\$1", ".de M\n" + repeat_text("\\\\$1", 100) + "\n..\n.M " + wide + "\nafter\n"},
        {"\\$*", ".de M\n" + repeat_text("\\\\$*", 100) + "\n..\n.M " + wide + "\nafter\n"},
        {".af through a string", ".nr x 1\n.af x " + wide + "\n.ds s \\\\nx\n" + repeat_text("\\*s", 100) + "\nafter\n"},
        {".af as it stands", ".nr x 1\n.af x " + wide + "\n" + repeat_text("\\nx", 100) + "\nafter\n"},
    };
    roff::Options small;
    small.max_expansion_bytes = 1 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = roff_lines(c.input, small);
        EXPECT_EQ(o.messages.size(), 1u);
        const std::string message = o.messages.empty() ? "" : o.messages[0];
        EXPECT_NE(message.find(": macros and strings expanded to more than "), std::string::npos) << message;
        // Cut at the limit (1 MB and 16 bytes a byte of input), the rest read.
        EXPECT_LT(o.text.size(), std::size_t(3) << 20);
        EXPECT_TRUE(o.text.ends_with("Text \"after\"\n"));
    }
}

TEST(RoffLimits, StringsNamingThemselves) {
    // Written \\*x so that the definition keeps \*x (copy mode).
    Output o = roff_lines(".ds x \\\\*x\\\\*x\n[\\*x]\n.ds y a\\\\*y\n[\\*y]\nafter\n");
    EXPECT_EQ(o.messages, (std::vector<std::string>{
                              "kwilt: in:2: strings nested more than 64 deep at \\*[x] (a string that names itself?)" +
                              stopped}));
    EXPECT_EQ(o.text, "Text \"[]\"\nText \"[]\"\nText \"after\"\n");
    // The macro whose line hit the limit still has its arguments for the
    // rest of that line.
    o = roff_lines(".ds x \\\\*x\n.de M\n\\\\*x\\\\$1\nnot read\n..\n.M arg\nafter\n");
    EXPECT_EQ(o.text, "Text \"arg\"\nText \"after\"\n");
    EXPECT_EQ(o.messages.size(), 1u);
}

TEST(RoffLimits, EndlessLoops) {
    Output o = roff_lines(".while 1 .nop x\nafter\n");
    EXPECT_EQ(o.messages, (std::vector<std::string>{
                              "kwilt: in:1: a .while loop ran 100000 times (an endless loop?)" + stopped}));
    EXPECT_TRUE(o.text.ends_with("Text \"x\"\nText \"after\"\n"));
    // Loops within loops, with nothing to show.
    o = roff_lines(".while 1 \\{\\\n.  while 1 \\{\\\n.  \\}\n.\\}\nafter\n");
    EXPECT_EQ(o.text, "Text \"after\"\n");
    EXPECT_EQ(o.messages.size(), 1u);
    roff::Options few;
    few.max_loop_iterations = 10;
    o = roff_lines(".nr i 0 1\n.while 1 \\n+i\n", few);
    std::string passes;
    for (int k = 1; k <= 10; ++k) passes += "Text \"" + std::to_string(k) + "\"\n";
    EXPECT_EQ(o.text, passes);
}

TEST(RoffLimits, ConditionsNestedOnOneLine) {
    std::string line;
    for (int k = 0; k < 70; ++k) line += ".if t ";
    Output o = roff_lines(line + "deep\n.if t .if t shallow\n");
    EXPECT_EQ(o.text, "Text \"shallow\"\n");
    EXPECT_EQ(o.messages, (std::vector<std::string>{
                              "kwilt: in:1: conditions nested more than 64 deep on one line; the rest is left out"}));
}

TEST(RoffLimits, DeepNestingWithinOneLine) {
    // None of these may exhaust the stack; each is read as far as it goes.
    const std::string many_signs(100000, '-');
    Output o = roff_lines(".nr x 1\n.nr x " + many_signs + "1\n\\nx\n");
    EXPECT_EQ(o.text, "Text \"1\"\n");
    EXPECT_EQ(o.messages, (std::vector<std::string>{"kwilt: in:2: .nr x: no numeric expression"}));
    o = roff_lines(".if " + std::string(100000, '(') + "1 x\n");
    EXPECT_EQ(o.text, "");
    // \EE...E is \E, the escape character (groff: \EEfBx is a bold x).
    o = roff_tokens("\\" + std::string(100000, 'E') + "fBx\n");
    EXPECT_EQ(o.text, "\\f[B] \"x\"\n");
    std::string widths = "a";
    for (int k = 0; k < 1000; ++k) widths = "\\w'" + widths + "'";
    o = roff_tokens("x" + widths + "y\n");
    EXPECT_TRUE(o.text.starts_with("\"x")) << o.text;
    std::string overstrikes = "a";
    for (int k = 0; k < 1000; ++k) overstrikes = "\\o'" + overstrikes + "'";
    o = roff_tokens(overstrikes + "\n");
    EXPECT_TRUE(o.messages.empty());
}

TEST(RoffLimits, CharactersDefinedByEachOther) {
    // Each level triples: the depth limit alone would allow 3^16 copies.
    Output o = roff_tokens(".char \\[x] \\[x]\\[x]\\[x]b\nza\\[x]\nnext\n");
    EXPECT_EQ(o.messages, (std::vector<std::string>{
                              "kwilt: in:2: characters defined by each other (.char, .tr) expand past 64 KB on one "
                              "line; the rest is left out"}));
    EXPECT_TRUE(o.text.starts_with("\"zab")) << o.text.substr(0, 40);
    EXPECT_TRUE(o.text.ends_with("\n\"next\"\n"));
}

TEST(RoffLimits, FileSourcingItself) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kwilt_roff_loop_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path self = dir / "self.tr";
    std::ofstream(self) << "line\n.so " << self.string() << "\n";
    Output o = roff_lines(".so " + self.string() + "\nafter\n");
    std::string lines;
    // The document and 31 copies of the file make 32 open files.
    for (int k = 0; k < 31; ++k) lines += "Text \"line\"\n";
    EXPECT_EQ(o.text, lines + "Text \"after\"\n");
    EXPECT_EQ(o.messages, (std::vector<std::string>{"kwilt: " + self.string() + ":2: .so " + self.string() +
                                                    ": files sourced more than 32 deep; not read"}));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kwilt::groff::test
