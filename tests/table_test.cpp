// tbl tables: the table body translated on its own (output, messages and
// how much input it consumed), then tables inside whole documents.
#include <gtest/gtest.h>

#include "classic/defs/defs.h"
#include "support.h"


namespace {

using kwilt::classic::Message;
using kwilt::classic::message_text;

const std::string WARNING = message_text(Message::TABLE_WARNING);
const std::string OUTSIDE = message_text(Message::TABLE_END_OUTSIDE);
const std::string NO_FORMAT = message_text(Message::TABLE_NO_FORMAT);
const std::string UNEXPECTED = message_text(Message::TABLE_UNEXPECTED_END);
const std::string UNFINISHED = message_text(Message::TABLE_UNFINISHED);

std::string header(const std::string& letters) { return "\\par\n\\begin{tabular}{" + letters + "}\n"; }
const std::string CLOSE = "\\end{tabular}\n\\par\n";

using kwilt_test::Case;
using kwilt_test::check;
using kwilt_test::Mode;

TEST(TranslateTable, OptionsAndFormatLines) {
    const std::vector<Case> cases = {
        // tab option, last row end taken back
        {"tab(:);\nl c r.\na:b:c\nd:e:f\n.TE\nnext\n",
         header("lcr") + "a & b & c\\\\\nd & e & f\n" + CLOSE, "", "next\n"},
        // no options line: tab separates
        {"l l.\na\tb\n.TE\n",
         header("ll") + "a & b\n" + CLOSE, "", ""},
        // options not starting with tab keep the tab
        {"center tab(:);\nl l.\na:b\tc\n.TE\n",
         header("ll") + "a:b & c\n" + CLOSE, "", ""},
        // tab option without a fifth byte keeps the tab
        {"tab;\nl l.\na\tb\n.TE\n",
         header("ll") + "a & b\n" + CLOSE, "", ""},
        // every non-blank format byte is a column
        {"lb r|n\tS.\n.TE\n",
         header("lcrccc") + "\n" + CLOSE, "", ""},
        // no rows: nothing of the header goes
        {"l l.\n.TE\n", header("ll") + "\n" + CLOSE, "",
         ""},
    };
    check(cases, Mode::TABLE_BODY);
}

TEST(TranslateTable, Rows) {
    const std::vector<Case> cases = {
        // rules and empty lines between rows vanish
        {"l l.\n_\na\tb\n\n___\nc\td\n.TE\n",
         header("ll") + "a & b\\\\\nc & d\n" + CLOSE, "", ""},
        // a short row shifts the next ones
        {"l l l.\na\tb\nc\td\n.TE\n",
         header("lll") + "a & b\nc & d\n" + CLOSE, "", ""},
        // one column: every line a row, .TE unexpected
        {"l.\nx\n\ny\n.TE\n",
         header("l") + "\\\\\nx\\\\\n\\\\\ny\\\\\n" + CLOSE, UNEXPECTED, ""},
        // .TE where the last cell was expected
        {"l l.\na\tb\nc\t.TE\nz",
         header("ll") + "a & b\\\\\nc & " + CLOSE, UNEXPECTED, "z"},
        // .TE in a middle column keeps the row ends
        {"l l l.\na\tb\tc\nd\t.TE\n",
         header("lll") + "a & b & c\\\\\nd & \n" + CLOSE, "", ""},
        // .TE takes one byte after it
        {"l l.\na\tb\n.TE tail\n",
         header("ll") + "a & b\n" + CLOSE, "", "tail\n"},
        // cells keep their blanks
        {"l l.\n a \tb c\n.TE\n",
         header("ll") + " a  & b c\n" + CLOSE, "", ""},
    };
    check(cases, Mode::TABLE_BODY);
}

TEST(TranslateTable, EndOfInputInsideTable) {
    const std::vector<Case> cases = {
        // ends after the format line
        {"l l.", header("ll") + CLOSE, UNFINISHED, ""},
        // ends after a row
        {"l l.\na\tb\n", header("ll") + "a & b\\\\\n" + CLOSE, UNFINISHED,
         ""},
        // ends inside the last cell
        {"l l.\na\tb", header("ll") + "a & b\\\\\n" + CLOSE,
         UNFINISHED, ""},
        // Dropped lines at the end leave no empty row behind.
        // ends after an empty line
        {"l l.\na\tb\n\n", header("ll") + "a & b\\\\\n" + CLOSE,
         UNFINISHED, ""},
        // ends on a rule
        {"l l.\na\tb\n__", header("ll") + "a & b\\\\\n" + CLOSE,
         UNFINISHED, ""},
        // ends inside a middle cell
        {"l l l.\na", header("lll") + "a &  & \\\\\n" + CLOSE,
         UNFINISHED, ""},
        // .TE is the last text
        {"l l.\na\tb\n.TE", header("ll") + "a & b\n" + CLOSE, "", ""},
        // .TE as the last cell at the end
        {"l l.\na\t.TE", header("ll") + "a & " + CLOSE,
         UNEXPECTED, ""},
    };
    check(cases, Mode::TABLE_BODY);
}

TEST(TranslateTable, CommentedWithoutFormatLine) {
    const std::vector<Case> cases = {
        // format on two lines
        {"l l\nl l.\nab\n.TE\nnext",
         "%l l\n%l l.\n%ab\n", NO_FORMAT, "next"},
        // format line without columns
        {" .\nab\n.TE\n", "%\n%ab\n", NO_FORMAT, ""},
        // options line only
        {"tab(:);\nab\n.TE\n", "%ab\n", NO_FORMAT, ""},
        // .TE at once
        {".TE\nnext\n", "", NO_FORMAT, "next\n"},
        // empty body
        {"", "", NO_FORMAT, ""},
        // input ends without .TE
        {"x\nab", "%x\n%ab\n", NO_FORMAT, ""},
        // lines are translated as requests
        {"x\n.XY arg\n.TE\n", "%x\n%%.XY arg\n\n",
         NO_FORMAT + "I cannot translate troff macro .XY\n", ""},
    };
    check(cases, Mode::TABLE_BODY);
}

TEST(TranslateTable, CellCutAt250Bytes) {
    const std::string a250(250, 'a');
    const std::string b250(250, 'b');
    const std::vector<Case> cases = {
        // The 251st byte is stepped over as the separator would be.
        // middle cell
        {"l l.\n" + a250 + "Qb\n.TE\n", header("ll") + a250 + " & b\n" + CLOSE,
         "", ""},
        // last cell
        {"l l.\nx\t" + b250 + "Q\n.TE\n", header("ll") + "x & " + b250 + "\n" + CLOSE,
         "", ""},
    };
    check(cases, Mode::TABLE_BODY);
}

// Nothing here is bounded by the work texts of a table: long format lines,
// many columns and long commented lines come through whole.
TEST(TranslateTable, LongLinesAndManyColumns) {
    std::string format, row, cells, letters;
    for (int i = 0; i < 300; ++i) {
        format += "l ";
        row += (i ? "\t" : "") + std::to_string(i);
        cells += (i ? " & " : "") + std::to_string(i);
        letters += "l";
    }
    std::string options = "tab(\t)" + std::string(600, ' ') + ";";
    std::string longline = std::string(500, 'x') + "yz";
    std::string cut_before_te = std::string(500, 'x') + ".TE z";
    check(
        {
            // 300 columns
            {options + "\n" + format + ".\n" + row + "\n.TE\n",
             header(letters) + cells + "\n" + CLOSE},
            // A line over the 500-byte line argument goes on as a comment
            // line of its own; no byte of it is lost.
            {"no format\n" + longline + "\n.TE\n",
             "%no format\n%" + std::string(500, 'x') + "\n%yz\n", NO_FORMAT},
            // A .TE past the cut is in mid-line: it does not end the table.
            {"no format\n" + cut_before_te + "\nw\n.TE\n",
             "%no format\n%" + std::string(500, 'x') + "\n% z\n%w\n", NO_FORMAT + OUTSIDE},
        },
        Mode::TABLE_BODY);
}

TEST(TranslateTable, CellStartingWithDotIsARequest) {
    check({{"l l.\n.XY\tb\n.TE\n", header("ll") + "%.XY\n & b\n" + CLOSE,
            "I cannot translate troff macro .XY\n"}},
          Mode::TABLE_BODY);
}

TEST(TableRequests, InsideDocuments) {
    const std::vector<Case> cases = {
        // table between text lines
        {"before\n.TS junk\nl r.\na\tb\n.TE\nafter\n",
         "before\n" + header("lr") + "a & b\n" + CLOSE + "after\n", WARNING},
        // text after .TE on its line
        {".TS\nl l.\na\tb\n.TE more\nnext\n",
         header("ll") + "a & b\n" + CLOSE + "more\nnext\n", WARNING},
        // .TS then .TE
        {"x\n.TS\n.TE\ny\n", "x\ny\n", WARNING + NO_FORMAT},
        // .TS at the end
        {"x\n.TS", "x\n", WARNING + NO_FORMAT},
        // .TE outside a table
        {"a\n.TE\nb\n", "a\n\nb\n", OUTSIDE},
        // two tables
        {".TS\nl.\n.TE\n.TS\nl l.\n.TE\n",
         header("l") + "\\\\\n" + CLOSE + header("ll") + "\n" + CLOSE,
         WARNING + UNEXPECTED + WARNING},
        // a request after the table is seen
        {".TS\nl l.\na\tb\n.TE\n.TE\n",
         header("ll") + "a & b\n" + CLOSE + "\n", WARNING + OUTSIDE},
    };
    check(cases);
}

}  // namespace
