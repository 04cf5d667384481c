// tbl in the -g reading: what tbl reads a region into, before any tree;
// tables as LaTeX, from sources and from a tree made by hand, and the limits
// that keep hostile tables bounded. The trees of regions as tbl reads them
// (options, format, data, text blocks, requests between rows) are golden
// cases (tests/groff/regress/tbl).
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "groff/latex/latex.h"
#include "groff/tbl/tbl.h"
#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

struct Case {
    const char* input;
    const char* expected;
    std::vector<std::string> messages = {};
};

// The names of measured widths depend on where the table falls in the
// output; the tests read that part as ID.
std::string named_columns(const std::string& latex) {
    static const std::regex name(R"(\{[0-9]+(c[0-9]+|el?)\})");
    return std::regex_replace(latex, name, "{ID$1}");
}

void expect_latex(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Output o = latex_body(c.input, format::Package::Ms);
        EXPECT_EQ(named_columns(o.text), c.expected);
        EXPECT_EQ(o.messages, c.messages);
    }
}

TEST(TblLatex, TablesAsTabulars) {
    expect_latex({
        // Spans, rules from the format and the frame; numbers aligned on
        // their points in boxes LaTeX measures first.
        {".TS\ncenter box tab(;);\nc s\nl | n.\nTitle\na;1.5\nbb;22.25\n.TE\n",
         "\\kwiltskip{0.8}\n\\kwiltnummeasure{IDc1}{1}{.5}%\n\\kwiltnummeasure{IDc1}{22}{.25}%\n"
         "\\begin{center}\n\\begin{tabular}{|l|c|}\n\\hline\n\\multicolumn{2}{|c|}{Title} \\\\\n"
         "a & \\kwiltnum{IDc1}{1}{.5} \\\\\nbb & \\kwiltnum{IDc1}{22}{.25} \\\\\n\\hline\n"
         "\\end{tabular}\n\\end{center}\n"},
        // allbox: rules everywhere but through a cell spanning down, whose
        // text is set in its first row, lowered to the middle of the span.
        {".TS\nallbox tab(;);\nl l l.\nA;B;C\n\\^;D;E\nF;G;H\n.TE\n",
         "\\kwiltskip{0.8}\n\\begin{flushleft}\n\\begin{tabular}{|l|l|l|}\n\\hline\n"
         "\\kwiltspandown{c}{1}{A} & B & C \\\\\n\\cline{2-3}\n & D & E \\\\\n\\hline\n"
         "F & G & H \\\\\n\\hline\n\\end{tabular}\n\\end{flushleft}\n"},
        // Rule lines (a double one through the vertical rules), rows of
        // rule cells, a rule and a repeat in a row.
        {".TS\ndoublebox tab(;);\nl l.\na;b\n_\nc;d\n=\n_;\\=\ne;_\n\\R-;f\n.TE\n",
         "\\kwiltskip{0.8}\n\\begin{flushleft}\n\\begin{tabular}{||ll||}\n\\hline\\hline\n"
         "a & b \\\\\n\\hline\nc & d \\\\\n\\hhline{||==||}\n"
         "\\cline{1-2}\\noalign{\\vskip\\doublerulesep}\\cline{2-2}\ne & \\kwiltcellrule \\\\\n"
         "\\kwiltrepeat{-} & f \\\\\n\\hline\\hline\n\\end{tabular}\n\\end{flushleft}\n"},
        // A head over pages; text blocks as wide as w() or, without one, a
        // share of the line; one cell gives the column its minimum width.
        {".TS H\ntab(;);\nl lw(2i).\nName;Text\n.TH\na;T{\nBlock text.\nT}\nT{\nOther\nT};b\n.TE\n",
         "\\kwiltskip{0.8}\n\\begin{kwiltlongtable}{l}{@{}ll@{}}\n"
         "Name & \\kwiltmin{144pt}{l}{Text} \\\\\n\\endhead\na & \\kwilttextblock{144pt}{\n"
         "\\noindent Block text.} \\\\\n\\kwilttextblock{0.3333\\linewidth}{\n"
         "\\noindent Other} & b \\\\\n\\end{kwiltlongtable}\n"},
        // expand fills the line with space between the columns, x with the
        // column itself.
        {".TS\nexpand tab(;);\nl r.\na;b\n.TE\n.TS\ntab(;);\nl lx.\na;b\n.TE\n",
         "\\kwiltskip{0.8}\n\\begin{flushleft}\n"
         "\\begin{tabular*}{\\linewidth}{@{\\extracolsep{\\fill}}lr@{}}\na & b \\\\\n"
         "\\end{tabular*}\n\\end{flushleft}\n\\kwiltskip{1.3}\n\\begin{flushleft}\n"
         "\\begin{tabularx}{\\linewidth}{@{}l>{\\raggedright\\arraybackslash}X@{}}\na & b \\\\\n"
         "\\end{tabularx}\n\\end{flushleft}\n"},
        // Gaps in ens, a rule in the middle of its gap; a cell after a
        // gap of its own keeps the padding away on its left. A spanned
        // column takes no item.
        {".TS\nl0 c s | r4 l\nl c c | r2 | l.\na\tb\tr\tz\nc\td\te\tf\tg\n.TE\n",
         "\\kwiltskip{0.8}\n\\begin{flushleft}\n"
         "\\begin{tabular}{@{}l@{}cc|r@{\\hspace{0.5em}}|@{\\hspace{0.5em}}l@{}}\n"
         "a & \\multicolumn{2}{@{}c|}{b} & \\multicolumn{1}{r@{\\hspace{1em}}}{r} & z \\\\\n"
         "c & d & e & f & g \\\\\n\\end{tabular}\n\\end{flushleft}\n"},
        // e: as wide as the widest e cell; z: not widening its column; u:
        // half a line up.
        {".TS\nle le lz lu.\na\tlonger\tzero\tup\n.TE\n",
         "\\kwiltskip{0.8}\n\\kwiltnummeasure{IDe}{a}{}%\n\\kwiltnummeasure{IDe}{longer}{}%\n"
         "\\begin{flushleft}\n\\begin{tabular}{@{}llll@{}}\n"
         "\\kwiltmin{\\kwiltwidth{IDel}}{l}{a} & \\kwiltmin{\\kwiltwidth{IDel}}{l}{longer} & \\makebox[0pt][l]{zero} & \\raisebox{.5\\normalbaselineskip}{up} \\\\\n"
         "\\end{tabular}\n\\end{flushleft}\n"},
        // Text is escaped; a row starting with [ or * is not read as \\'s
        // argument; .sp is the space of the row before; lines broken in a
        // cell make a tabular of their own.
        {".TS\ntab(;);\nl l.\n[x];*y\n&%$#_{}~^\\e;\\fBbold\\fP\n.sp\n.ft I\na\\pb;c\n.TE\n",
         "\\kwiltskip{0.8}\n\\begin{flushleft}\n\\begin{tabular}{@{}ll@{}}\n{}[x] & *y \\\\\n"
         "\\&\\%\\$\\#\\_\\{\\}\\textasciitilde{}\\textasciicircum{}\\textbackslash{} & \\textbf{bold} \\\\[1\\normalbaselineskip]\n"
         "\\begin{tabular}[t]{@{}l@{}}\\textit{a}\\\\\n"
         "\\textit{b}\\end{tabular} & \\textit{c} \\\\\n\\end{tabular}\n\\end{flushleft}\n"},
    });
}

// A cell spanning down is lowered by the lines under its first one: here
// the second line of its row's text block and the row below; a text block
// keeps its own line spacing; leading blanks stay at the start of a cell.
TEST(TblLatex, SpanPlacementLineSpacingAndLeadingBlanks) {
    expect_latex({
        {".TS\ntab(;);\nl lt ld l.\nA;B;C;T{\none\n.br\ntwo\nT}\n\\^;\\^;\\^;x\n.TE\n",
         "\\kwiltskip{0.8}\n\\begin{flushleft}\n\\begin{tabular}{@{}llll@{}}\n"
         "\\kwiltspandown{c}{2}{A} & \\kwiltspandown{t}{2}{B} & \\kwiltspandown{b}{2}{C} & \\kwilttextblock{0.2\\linewidth}{\n"
         "\\noindent one\\\\\ntwo} \\\\\n &  &  & x \\\\\n\\end{tabular}\n\\end{flushleft}\n"},
        // A text block spanning down counts for its own lines, not its row's.
        {".TS\ntab(;);\nl l.\nT{\none\n.br\ntwo\n.br\nthree\nT};a\n\\^;b\n.TE\n",
         "\\kwiltskip{0.8}\n\\begin{flushleft}\n\\begin{tabular}{@{}ll@{}}\n"
         "\\kwiltspandown{c}{1}{\\kwilttextblock{0.3333\\linewidth}{\n\\noindent one\\\\\ntwo\\\\\n"
         "three}} & a \\\\\n & b \\\\\n\\end{tabular}\n\\end{flushleft}\n"},
        // A row of rules it spans takes no line.
        {".TS\ntab(;);\nl l.\nA;B\n\\^;_\n\\^;C\n.TE\n",
         "\\kwiltskip{0.8}\n\\begin{flushleft}\n\\begin{tabular}{@{}ll@{}}\n"
         "\\kwiltspandown{c}{1}{A} & B \\\\\n\\cline{2-2}\n & C \\\\\n\\end{tabular}\n"
         "\\end{flushleft}\n"},
        {".TS\ntab(;);\nlv16 l.\nT{\nx\nT};  y\n.TE\n",
         "\\kwiltskip{0.8}\n\\begin{flushleft}\n\\begin{tabular}{@{}ll@{}}\n"
         "\\kwilttextblock{0.3333\\linewidth}{\\kwiltlinespacing{16pt}\n"
         "\\noindent x} & \\hspace*{0.50em}y \\\\\n\\end{tabular}\n\\end{flushleft}\n"},
    });
}

// A table runs over pages when its lines would not fit one: many rows, or
// few rows of long text blocks.
TEST(TblLatex, TablesTallerThanAPageBreakAcrossPages) {
    struct Tall {
        const char* what;
        int rows;
        int block_words;  // 0: no text block
        bool long_table;
    };
    const Tall cases[] = {
        {"a few short rows", 10, 0, false},
        {"more rows than a page holds", 60, 0, true},
        {"a few rows of short blocks", 10, 5, false},
        {"a few rows of long blocks", 10, 60, true},
    };
    for (const Tall& c : cases) {
        SCOPED_TRACE(c.what);
        std::string page = ".TS\ntab(;);\nl l.\n";
        for (int r = 0; r < c.rows; ++r) {
            page += "name;";
            if (c.block_words == 0) {
                page += "text\n";
                continue;
            }
            page += "T{\n";
            for (int w = 0; w < c.block_words; ++w) page += "word ";
            page += "\nT}\n";
        }
        page += ".TE\n";
        Output o = latex_body(page, format::Package::Ms);
        EXPECT_EQ(o.text.find("\\begin{kwiltlongtable}") != std::string::npos, c.long_table);
        EXPECT_EQ(o.text.find("\\begin{tabular}") != std::string::npos, !c.long_table);
    }
}

// The writer trusts no table: spans past the last column, unknown row
// kinds, odd format values and stray children are cut to what fits.
TEST(TblLatex, TablesMadeByHandAreWrittenWithinTheirColumns) {
    tree::Document doc;
    tree::Node* table = doc.root->add(tree::Kind::Table);
    table->value = 2;
    auto text_cell = [](tree::Node* row, std::int32_t span, std::int32_t format, const char* text) {
        tree::Node* cell = row->add(tree::Kind::Cell);
        cell->value = span;
        cell->value2 = format;
        cell->add(tree::Kind::Text)->text = text;
        return cell;
    };
    tree::Node* row = table->add(tree::Kind::Row);
    text_cell(row, 5, 0, "wide");
    text_cell(row, 1, 0, "beyond");
    row = table->add(tree::Kind::Row);
    row->value = 99;
    text_cell(row, 1, 0, "unknown row");
    row = table->add(tree::Kind::Row);
    row->add(tree::Kind::Text)->text = "stray";
    text_cell(row, 0, -7, "odd");
    text_cell(row, 1, 3, "numeric, not split");
    tree::Document empty;
    empty.root->add(tree::Kind::Table);

    std::string out;
    latex::write_document(doc, {}, out);
    latex::write_document(empty, {}, out);
    std::size_t begin = out.find("\\begin{document}\n") + 17;
    EXPECT_EQ(out.substr(begin, out.find("\\end{document}") - begin),
              "\\begin{flushleft}\n\\begin{tabular}{@{}lc@{}}\n\\multicolumn{2}{l}{wide} \\\\\n"
              "odd & numeric, not split \\\\\n\\end{tabular}\n\\end{flushleft}\n");
    EXPECT_EQ(out.find("begin{tabular}", out.find("\\end{document}")), std::string::npos);
}


bool has_message(const Output& o, const std::string& text) {
    for (const std::string& m : o.messages)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

// Hostile tables end in a message and text, in time linear in their size.
TEST(TblLimits, WideFormatsManyCellsAndDeepNesting) {
    std::string wide = ".TS\n";
    for (int k = 0; k < 300; ++k) wide += "l ";
    wide += ".\na\n.TE\n";
    Output o = tree_of(wide, format::Package::Ms);
    EXPECT_EQ(o.messages, std::vector<std::string>{
                              "kwilt: in:2: table has more than 256 columns; the table is kept as text"});
    EXPECT_EQ(o.text.find("Table"), std::string::npos);

    // Every short row is padded to 100 columns: the cells outgrow the source.
    std::string sparse = ".TS\n";
    for (int k = 0; k < 100; ++k) sparse += "l ";
    sparse += ".\n";
    for (int k = 0; k < 5000; ++k) sparse += "a\n";
    sparse += ".TE\nafter\n";
    auto start = std::chrono::steady_clock::now();
    o = tree_of(sparse, format::Package::Ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(has_message(o, "table has more cells than its source can make; the rest of it is kept as text"));
    EXPECT_NE(o.text.find("LineBlock"), std::string::npos);
    EXPECT_NE(o.text.find("Text \"after\""), std::string::npos);

    // Tables in text blocks in tables ...: the reader's nesting limit.
    std::string nested = ".TS\nl l.\n";
    for (int k = 0; k < 40; ++k) nested += "a\tT{\n.TS\nl l.\n";
    nested += "x\ty\n.TE\n";
    o = tree_of(nested, format::Package::Ms);
    EXPECT_TRUE(has_message(o, "text blocks nested too deeply; this one is left out"));
}

// What tbl reads from the first region of a document, one step a line:
// "D" data, "_" "=" rules, "F" a format change, "H" the head's end,
// "R name" a request; each row after it as [cells], each cell as
// span/rules left and right/alignment/content letters then its text, a
// block's lines or a numeric item's split. "no table" when it cannot be read.
std::string tbl_steps(const std::string& input, std::vector<std::string>* messages = nullptr) {
    Diagnostics diag(nullptr);
    diag.keep_messages(true);
    roff::Reader reader(diag);
    reader.add_document("in", input);
    roff::Line region;
    while (reader.next(region) && region.kind != roff::LineKind::Block) {}
    std::string out;
    tbl::Table table;
    if (!tbl::read_table(region, reader, table)) {
        out = "no table\n";
    } else {
        out = std::to_string(table.columns) + " columns, " + std::to_string(table.formats.size()) +
              " formats, flags " + std::to_string(table.options.flags) + "\n";
        tbl::read_rows(region, reader, table, [&](const tbl::Step& s) {
            out += std::string("D_=FHR").substr(s.kind, 1) + (s.request.empty() ? "" : " " + s.request);
            for (const tbl::Row& r : s.rows) {
                out += std::string(" ") + "D_="[static_cast<int>(r.kind)] + (r.head ? "h" : "") +
                       (r.excess ? "+" : "") + "[";
                for (const tbl::Cell& c : r.cells) {
                    out += std::to_string(c.span) + "/" + std::to_string(c.rules_left) +
                           std::to_string(c.rules_right) + "/" + "lrcna"[static_cast<int>(c.align)] +
                           "t_=-~rvb"[static_cast<int>(c.content)] + "'" + c.text + "'";
                    if (c.split != std::string::npos) out += "@" + std::to_string(c.split);
                    for (const std::string& l : c.lines) out += "|" + l;
                    out += " ";
                }
                out += "]";
            }
            out += "\n";
            return true;
        });
    }
    if (messages) *messages = diag.messages();
    return out;
}

TEST(TblData, RowsAndCellsAsRead) {
    struct DataCase {
        const char* input;
        const char* expected;
        std::vector<std::string> messages = {};
    };
    const std::vector<DataCase> cases = {
        // Spans take no item; the rules around a span are its outer ones.
        {".TS\nbox;\nl | s | r.\na\tb\n_\n.TE\n",
         "3 columns, 1 formats, flags 4\nD D[2/01/lt'a' 1/10/rt'b' ]\n_ _[]\n"},
        // A text block's lines, the items after T} on its line, and a line
        // continued with a backslash.
        {".TS\nl l l.\nT{\none\n.br\ntwo\nT}\tx\\\ny\tz\n.TE\n",
         "3 columns, 1 formats, flags 0\n"
         "D D[1/00/lb''|one|.br|two 1/00/lt'xy' 1/00/lt'z' ]\n"},
        // Numeric items split where they align; one without digits is
        // centred; rule items and \^ below a row.
        {".TS\nn n n.\n1.5\tabc\t_\n\\^\t\\=\t\\Rx\n.TE\n",
         "3 columns, 1 formats, flags 0\n"
         "D D[1/00/nt'1.5'@1 1/00/ct'abc' 1/00/n_'' ]\n"
         "D D[1/00/nv'' 1/00/n~'' 1/00/nr'x' ]\n"},
        // .TS H: rows before .TH are the head; a format line of rules alone
        // is a row of its own; .T& changes the format; requests are left to
        // the caller; items beyond the cells are marked.
        {".TS H\n_ _\nl l.\na\tb\tc\n.TH\n.sp\n.T&\nc.\nd\n.TE\n",
         "2 columns, 2 formats, flags 32\n"
         "D _h[] Dh+[1/00/lt'a' 1/00/lt'b' ]\nH\nR sp\nF\nD D[1/00/ct'd' 1/00/lt'' ]\n"},
        {".TS\nl l\na\n.TE\n", "no table\n",
         {"kwilt: in:2: table format without its closing period; the table is kept as text"}},
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.input);
        std::vector<std::string> messages;
        EXPECT_EQ(tbl_steps(c.input, &messages), c.expected);
        EXPECT_EQ(messages, c.messages);
    }
}

}  // namespace
}  // namespace kwilt::groff::test
