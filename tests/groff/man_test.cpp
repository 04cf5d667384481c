// The man macros: what .TH tells the page's heads and feet. The trees the
// macros build are golden cases (tests/groff/regress/man).
#include <gtest/gtest.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

// Each case is one .TH line and the five header fields it should fill. The second to fourth cases
// leave the date and source empty, and the manual name follows the section: "General Commands
// Manual" for 1, "System Calls Manual" for 2 and "System Manager's Manual" for 8. In the last
// case, the font escapes and \- are taken out of the title, leaving "x-y".
TEST(ManMacros, TitleFillsTheHeadsAndFeet) {
    struct TitleCase {
        const char* th;
        std::string title, section, date, source, manual;
    };
    const TitleCase cases[] = {
        {".TH LS 1 2024-01-02 \"coreutils 9\" \"User Commands\"",
         "LS", "1", "2024-01-02", "coreutils 9", "User Commands"},
        {".TH LS 1", "LS", "1", "", "", "General Commands Manual"},
        {".TH open 2 \"\" \"\" ", "open", "2", "", "", "System Calls Manual"},
        {".TH \\fBx\\-y\\fP 8", "x-y", "8", "", "", "System Manager's Manual"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.th);
        Diagnostics diag(nullptr);
        roff::Reader reader(diag);
        // A section heading and a text line follow the .TH line, so the page has a body after its
        // title line.
        reader.add_document("in", std::string(c.th) + "\n.SH N\ntext\n");
        tree::Document doc = format::build_document(reader, format::Package::Man);
        EXPECT_EQ(doc.info.title, c.title);
        EXPECT_EQ(doc.info.section, c.section);
        EXPECT_EQ(doc.info.date, c.date);
        EXPECT_EQ(doc.info.source, c.source);
        EXPECT_EQ(doc.info.manual, c.manual);
        // Every case counts as a manual page, even one whose .TH gives only a title and a section.
        EXPECT_TRUE(doc.info.manual_page);
    }
}

}  // namespace
}  // namespace kwilt::groff::test
