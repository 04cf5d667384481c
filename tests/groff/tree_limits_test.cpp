// The document tree is bounded by the input: input that makes a node for
// each byte or more (tables of one-letter cells, many empty columns, lines
// of one letter kept as they are) stops at the bound with one message, and
// the rest of the input is left out.
#include <gtest/gtest.h>

#include <algorithm>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

std::string repeated(const std::string& piece, std::size_t size) {
    std::string s;
    while (s.size() + piece.size() <= size) s += piece;
    return s;
}

TEST(TreeLimits, InputMakingANodeForEachByteStopsAtTheBound) {
    struct Case {
        const char* what;
        std::string input;
    };
    const std::size_t size = std::size_t(5) << 18;  // 1.25 MB
    const Case cases[] = {
        {"lines of one letter kept as they are", ".nf\n" + repeated("a\n", size)},
        {"a table of one-letter cells", ".TS\nl l l.\n" + repeated("a\tb\tc\n", size) + ".TE\n"},
        {"a table of 200 columns and one-letter rows",
         ".TS\n" + repeated("l ", 400) + ".\n" + repeated("x\n", size / 6) + ".TE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = c.input + "after\n";
        Output o = tree_of(input, format::Package::Ms);
        const std::size_t bound =
            format::Formatter::MAX_TREE_NODES + input.size() / format::Formatter::INPUT_BYTES_PER_NODE;
        EXPECT_EQ(o.messages.size(), 1u);
        const std::string message = o.messages.empty() ? "" : o.messages[0];
        EXPECT_TRUE(message.ends_with(": the document's tree grew past " + std::to_string(bound) +
                                      " nodes (1048576 and one for every 8 bytes of input); the rest of the "
                                      "input is left out"))
            << message;
        // One node a line of the dump: the bound, and what the line or row
        // that passed it made.
        const auto nodes = static_cast<std::size_t>(std::count(o.text.begin(), o.text.end(), '\n'));
        EXPECT_GT(nodes, bound);
        EXPECT_LT(nodes, bound + 1000);
        EXPECT_EQ(o.text.find("after"), std::string::npos);
    }
}

TEST(TreeLimits, RealDocumentsStayFarBelowTheBound) {
    // A page as large as the largest installed ones, of lists, examples
    // and a table, makes a node for every 7 bytes or more.
    std::string page = ".TH BIG 1\n.SH DESCRIPTION\n";
    const std::string piece =
        ".TP\n.B \\-x\nAn option with \\fIsome\\fP text, and more words after it.\n"
        ".PP\nA paragraph of a few words,\nover two lines.\n"
        ".nf\nan example\n  indented\n.fi\n"
        ".TS\nl l.\nname\tvalue\n.TE\n";
    while (page.size() < (std::size_t(400) << 10)) page += piece;
    Output o = tree_of(page);
    EXPECT_TRUE(o.messages.empty());
    const auto nodes = static_cast<std::size_t>(std::count(o.text.begin(), o.text.end(), '\n'));
    EXPECT_LT(nodes * 7, page.size());
}

}  // namespace
}  // namespace kwilt::groff::test
