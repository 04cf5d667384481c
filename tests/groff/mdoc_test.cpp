// The mdoc macros: what the prologue tells the page's heads and feet, and
// the bounds on runaway nesting. The trees the macros build are golden
// cases (tests/groff/regress/mdoc).
#include <gtest/gtest.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

const std::string prologue = ".Dd $Mdocdate: May 1 2020 $\n.Dt TOOL 1\n.Os\n";

TEST(MdocMacros, PrologueFillsTheHeadsAndFeetInEitherPackage) {
    struct PrologueCase {
        const char* prologue;
        format::Package package;
        std::string title, section, date, source, manual;
    };
    const PrologueCase cases[] = {
        {".Dd $Mdocdate: May 1 2020 $\n.Dt TOOL 1\n.Os", format::Package::Man,
         "TOOL", "1", "May 1, 2020", "BSD", "BSD General Commands Manual"},
        {".Dd March 3, 2021\n.Dt x 8 \"Local Manual\"\n.Os Debian", format::Package::Ms,
         "x", "8", "March 3, 2021", "Debian", "Local Manual"},
        // A date never filled in is today's.
        {".Dd $Mdocdate$\n.Dt y 3 amd64\n.Os", format::Package::Man,
         "y", "3", "January 1, 2000", "BSD", "BSD Library Functions Manual"},
    };
    setenv("SOURCE_DATE_EPOCH", "946684800", 1);
    for (const PrologueCase& c : cases) {
        SCOPED_TRACE(c.prologue);
        Diagnostics diag(nullptr);
        roff::Reader reader(diag);
        reader.add_document("in", std::string(c.prologue) + "\n.Sh N\ntext\n");
        tree::Document doc = format::build_document(reader, c.package);
        EXPECT_TRUE(doc.info.manual_page);
        EXPECT_EQ(doc.info.title, c.title);
        EXPECT_EQ(doc.info.section, c.section);
        EXPECT_EQ(doc.info.date, c.date);
        EXPECT_EQ(doc.info.source, c.source);
        EXPECT_EQ(doc.info.manual, c.manual);
        EXPECT_EQ(tree::dump(*doc.root), "Document\n  Heading 1 sp10\n    Text \"N\"\n  Paragraph\n    Text \"text\"\n");
    }
    unsetenv("SOURCE_DATE_EPOCH");
    // Once a section has begun the head is set: a later .Dt changes nothing.
    Diagnostics diag(nullptr);
    roff::Reader reader(diag);
    reader.add_document("in", ".Dd May 1, 2020\n.Dt A 1\n.Os\n.Sh N\n.Dt B 3 x\ntext\n");
    tree::Document doc = format::build_document(reader, format::Package::Man);
    EXPECT_EQ(doc.info.title, "A");
    EXPECT_EQ(doc.info.section, "1");
}

TEST(MdocMacros, RunawayNestingIsBounded) {
    std::string deep = ".Op";
    for (int i = 0; i < 40; ++i) deep += " Op";
    deep += " x\n";
    Output o = tree_of(prologue + deep);
    EXPECT_NE(o.text.find("[[[[[[[[[[[[[[[[[Op"), std::string::npos) << o.text;
    std::string lists;
    for (int i = 0; i < 40; ++i) lists += ".Bl -tag\n.It x\n";
    o = tree_of(prologue + lists);
    ASSERT_EQ(o.messages.size(), 8u);
    EXPECT_EQ(o.messages[0], "kwilt: in:68: .Bl nested too deeply: its items go on in the list outside");
}

}  // namespace
}  // namespace kwilt::groff::test
