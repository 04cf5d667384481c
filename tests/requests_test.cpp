// Requests: the dispatcher and its fallbacks, the request table and its
// line collectors, font, list, spacing and header requests. Each table
// gives whole documents and the exact output and messages they produce.
#include <gtest/gtest.h>

#include "support.h"

using kwilt::classic::TranslatorState;
using kwilt_test::translate_text;
using kwilt_test::translate_with;

namespace {

using kwilt_test::Case;
using kwilt_test::check;
using kwilt_test::Mode;

TEST(Dispatch, UnknownRequestsBecomeComments) {
    std::string long_rest(499, 'r');
    std::string long_name(300, 'n');
    check({
        {".XY arg\nnext\n", "%.XY arg\nnext\n", "I cannot translate troff macro .XY\n"},
        {".XY arg", "%.XY arg\n", "I cannot translate troff macro .XY\n"},
        // Names compare whole and case-sensitively.
        {".sp2\n", "%.sp2\n", "I cannot translate troff macro .sp2\n"},
        {".pp\n", "%.pp\n", "I cannot translate troff macro .pp\n"},
        // The raw rest of the line (blank included) stops at 500 bytes; the
        // remainder is text.
        {".XY " + long_rest + "_x\n", "%.XY " + long_rest + "\\_x\n",
         "I cannot translate troff macro .XY\n"},
        // A name stops at 250 bytes; the rest of it is the rest of the line.
        {"." + long_name + "\n", "%." + long_name + "\n",
         "I cannot translate troff macro ." + long_name.substr(0, 249) + "\n"},
        {"a .PP b\n", "a .PP b\n", ""},
    });
}

TEST(Dispatch, LoneDot) {
    check({
        {".\\\" note\nx\n", "% note\nx\n", ""},
        {".\\\"", "%", ""},
        // A line holding only a dot keeps the next line intact.
        {".\nnext\n", "%.\nnext\n", ""},
        {"x\n.", "x\n%.\n", ""},
        // Anything else: the byte after the dot's neighbour is written twice.
        {".(ab\nz", "%.(aab\nz", "I cannot translate troff macro .(a\n"},
        {". x\n", "%. xx\n", "I cannot translate troff macro . x\n"},
        {".(", "%.(\n", "I cannot translate troff macro .(\n"},
    });
}

TEST(Dispatch, ManOnlyRequestsNeedManMode) {
    check({
        {".BR a b\n", "%.BR a b\n", "I cannot translate troff macro .BR\n"},
        {".TP\nt\n", "%.TP\nt\n", "I cannot translate troff macro .TP\n"},
        {".HP\n", "%.HP\n", "I cannot translate troff macro .HP\n"},
        {".TH LS 1 \"x y\"\n", "\\phead{LS 1 \"x y\"}\n", ""},
    });
    check({{".TH LS 1\n", "\\phead{LS}{1}{}\n\n", ""}}, Mode::MAN_PAGE);
}

TEST(Dispatch, ApostropheAtALineStart) {
    check({
        {"'''comment\nx", "%comment\nx", ""},
        {"''quoted\n", "''quoted\n", ""},
        {"'sp 2\n", "'sp 2\n", ""},
        {"a '''b\n'''", "a '''b\n%", ""},
    });
}

// Every request-table entry, given the same lines after it while an itemize
// list is open: its text, how it takes an argument and whether it ends the
// list.
TEST(RequestTable, EveryEntry) {
    struct Entry {
        const char* name;
        const char* out;
        bool closes;
    };
    const Entry entries[] = {
        {".1C", "\\onecolumn\nL1\nL2\n", true},
        {".2C", "\\twocolumn\nL1\nL2\n", true},
        {".AE", "\\end{abstract}\nL1\nL2\n", true},
        {".AI", "\\authoraff{L1 \\\\\nL2}\n", true},
        {".AU", "\\author{L1 \\\\\nL2}\n", true},
        {".Ac", "\\ACK\nL1\nL2\n", true},
        {".B1", "\\boxit{\nL1\nL2\n", false},
        {".B2", "}\nL1\nL2\n", false},
        {".DE", "\\displayend\nL1\nL2\n", true},
        {".DS", "\\displaybegin\nL1\nL2\n", true},
        {".FE", "}\nL1\nL2\n", false},
        {".FS", "\\footnote{\nL1\nL2\n", false},
        {".Ic", "\\caption{\nL1\nL2\n", true},
        {".Ie", "}\\end{figure}\nL1\nL2\n", true},
        {".Is", "\\begin{figure}\nL1\nL2\n", true},
        {".KS", "{\\nobreak\nL1\nL2\n", false},
        {".LP", "\\par\\noindent\nL1\nL2\n", true},
        {".MH", "\\mhead{L1 \\\\\nL2}\n", true},
        {".NH", "\\section{L1}\nL2\n", true},
        {".PP", "\\par\nL1\nL2\n", true},
        {".QE", "\\end{quotation}\nL1\nL2\n", true},
        {".QS", "\\begin{quotation}\nL1\nL2\n", true},
        {".SH", "\\shead{L1}\nL2\n", true},
        {".TH", "\\phead{L1}\nL2\n", false},
        {".TL", "\\title{L1 \\\\\nL2}\n", true},
        {".UC", "L1\nL2\n", false},
        {".UL", "\\undertext{L1}\nL2\n", false},
        {".bp", "\\newpage\nL1\nL2\n", true},
        {".br", "\\nwl\nL1\nL2\n", false},
        {".ce", "\\cntr{L1}\nL2\n", false},
        {".cu", "\\undertext{L1}\nL2\n", false},
        {".fi", "\\fill\nL1\nL2\n", false},
        {".na", "\\raggedright\nL1\nL2\n", false},
        {".nf", "\\nofill\nL1\nL2\n", false},
        {".ns", "L1\nL2\n", false},
        {".ul", "\\undertext{L1}\nL2\n", false},
    };
    for (const Entry& e : entries) {
        TranslatorState st;
        st.itemize_open = true;
        auto t = translate_with(st, std::string(e.name) + "\nL1\nL2\n", kwilt::classic::FRAGMENT);
        std::string want = std::string(e.closes ? "\\end{itemize}" : "") + e.out;
        EXPECT_EQ(t.out, want) << "request " << e.name;
        EXPECT_EQ(st.itemize_open, !e.closes) << "request " << e.name;
        EXPECT_EQ(t.diagnostics, "") << "request " << e.name;
    }
}

TEST(RequestTable, LineArguments) {
    check({
        {".PP dropped\ntext\n", "\\par\ntext\n", ""},
        {".SH\nNAME\n", "\\shead{NAME}\n", ""},
        {".SH \"SEE ALSO\" extra\nx", "\\shead{SEE ALSO}\nx", ""},
        {".NH 2 Intro_x\n", "\\section{2 Intro\\_x}\n", ""},
        // The argument line is itself a request line.
        {".SH\n.B name\n", "\\shead{{\\bf name}}\n", ""},
        {".SH", "\\shead{}", ""},
        {".UC anything\nx\n", "x\n", ""},
    });
}

TEST(RequestTable, BlocksOfLines) {
    std::string long_line(500, 'w');
    check({
        {".TL\nFirst\n.br\nSecond\n.AU\nMe\n",
         "\\title{First \\\\\n\\nwl\n \\\\\nSecond}\n\\author{Me}\n", ""},
        // No lines taken: the request line's own newline follows.
        {".TL\n.AU\nMe\n", "\\title{}\n\\author{Me}\n", ""},
        {".TL", "\\title{}", ""},
        {".TL ignored\nlast", "\\title{last}", ""},
        // A line is cut at 500 bytes and the rest translated after it.
        {".TL\n" + long_line + "\\fBcut\nnext\n",
         "\\title{" + long_line + "%\n\\bf cut \\\\\nnext}\n", ""},
    });
}

TEST(RequestTable, CountedLines) {
    check({
        {".ce 2\nA\nB\nC\n", "\\cntr{A \\\\\nB}\nC\n", ""},
        {".ce\n.PP\nC\n", "\\cntr{\\par\n}\nC\n", ""},
        {".ce 0\nA\n", "\\cntr{}\nA\n", ""},
        {".ce -3\nA\n", "\\cntr{}\nA\n", ""},
        {".ce x\nA\n", "\\cntr{}\nA\n", ""},
        {".ce 2x junk\nA\nB\n", "\\cntr{A \\\\\nB}\n", ""},
        {".ce 99999999999999999999\nA\nB", "\\cntr{A \\\\\nB}", ""},
        {".ce 3\nA\n", "\\cntr{A}\n", ""},
        {".ul 1", "\\undertext{}", ""},
        {".cu", "\\undertext{}", ""},
    });
}

// While a .de body is read, list changes are recorded on the macro being
// defined; the text is written all the same.
TEST(RequestTable, ListEffectsRecordedInAMacroBody) {
    using kwilt::classic::ListEffect;
    struct Step {
        const char* input;
        const char* out;
        ListEffect effect;
    };
    const Step steps[] = {
        {".br\n", "\\nwl\n", ListEffect::NONE},
        {".PP\n", "\\par\n", ListEffect::CLOSE},
        {".IP x\n", "\\begin{itemize}\n\\item[{x}]\n", ListEffect::ITEMIZE},
        {".TP\nt\n", "\\begin{TPlist}{t}\n\\item[{t}]\n", ListEffect::TPLIST},
        {".QP\n", "\\begin{quotation}\n", ListEffect::QUOTATION},
        {".LP\n", "\\par\\noindent\n", ListEffect::CLOSE},
    };
    TranslatorState st;
    st.man_mode = true;
    st.macro_param_counter = 1;
    for (const Step& s : steps) {
        auto t = translate_with(st, s.input, kwilt::classic::FRAGMENT);
        EXPECT_EQ(t.out, s.out) << "input: «" << s.input << "»";
        EXPECT_TRUE(st.macro_in_progress.list_effect == s.effect) << "input: «" << s.input << "»";
        EXPECT_EQ(st.itemize_open + st.quotation_open + st.tplist_open, 0)
            << "input: «" << s.input << "»";
    }
}

TEST(FontRequests, SingleFont) {
    check({
        {".B\nx\n", "\\bf\nx\n", ""},
        {".I two words\n", "{\\it two} words\n", ""},
        {".B \"two words\"\n", "{\\bf two\\ words}\n", ""},
        {".R {a b}c\n", "{\\rm a b}c\n", ""},
        {".bf x_y\n.it .5i\n.rm z", "{\\bf x\\_y}\n{\\it .5i}\n{\\rm z}", ""},
        {".BX\n", "\\fbox{}\n", ""},
        {".BX word more\n", "\\fbox{word} more\n", ""},
        // Font requests leave the memory of the \f escapes alone.
        {"\\fB\n.R x\n\\fP", " %\n\\bf {\\rm x}\n\\rm%\n", ""},
    });
}

TEST(FontRequests, AlternatingFonts) {
    check(
        {
            {".BR name (1)\nx\n", "{\\bf name}{\\rm (1)}\nx\n", ""},
            {".RI a b c\n", "{\\rm a}{\\it b}{\\rm c}\n", ""},
            {".IB \"a b\"  c\n", "{\\it a\\ b}{\\bf c}\n", ""},
            // get_arg takes nothing at "$" or "}": the rest is dropped.
            {".BR a $b c\nx\n", "{\\bf a}\nx\n", ""},
            {".IR a }b\n", "{\\it a}\n", ""},
            {".RB\nnext\n", "\nnext\n", ""},
            {".BR x", "{\\bf x}\n", ""},
        },
        Mode::MAN_PAGE);
}

TEST(Lists, IndentedParagraphs) {
    check({
        {".IP a\nx\n.IP b\ny\n.PP\n",
         "\\begin{itemize}\n\\item[{a}]\nx\n\\item[{b}]\ny\n\\end{itemize}\\par\n", ""},
        {".IP (a) 5\n", "\\begin{itemize}\n\\item[{(a)}]\n\\end{itemize}\n", ""},
        {".IP\n", "\\begin{itemize}\n\\item[{}]\n\\end{itemize}\n", ""},
        {".IP x_1\n", "\\begin{itemize}\n\\item[{x\\_1}]\n\\end{itemize}\n", ""},
        {".QP\nq\n.QP\n", "\\begin{quotation}\nq\n\\begin{quotation}\n\\end{quotation}\n", ""},
    });
}

TEST(Lists, TaggedParagraphs) {
    check(
        {
            {".TP\n.B \\-v\nbody\n.TP\nt2\nb2\n",
             "\\begin{TPlist}{{\\bf --v}}\n\\item[{{\\bf --v}}]\nbody\n\\item[{t2}]\nb2\n"
             "\\end{TPlist}\n",
             ""},
            // An itemize opened before the TPlist is ended by the next .TP.
            {".IP a\n.TP\nt\n.TP\nu\n",
             "\\begin{itemize}\n\\item[{a}]\n\\begin{TPlist}{t}\n\\item[{t}]\n"
             "\\end{itemize}%\n\\item[{u}]\n\\end{TPlist}\n",
             ""},
            {".TP\nt\n.QP\nq\n.HP\nh\n",
             "\\begin{TPlist}{t}\n\\item[{t}]\n\\begin{quotation}\nq\n"
             "\\end{quotation}%\n\\item[{h}]\n\\end{TPlist}\n",
             ""},
            {".TP", "\\begin{TPlist}{}\n\\item[{}]\\end{TPlist}\n", ""},
            // A tag that ends with an accent string: the accent's own empty
            // braces keep it off the closing "}" and "]".
            {".TP\n\\*d\nbody\n",
             "\\begin{TPlist}{\\d{}}\n\\item[{\\d{}}]\nbody\n\\end{TPlist}\n", ""},
        },
        Mode::MAN_PAGE);
}

TEST(Lists, IndentsKeepsAndAbstract) {
    check({
        {".RS\n.RS x\n.RE\n", "\\ind{1\\parindent}\n\\ind{2\\parindent} x\n\\ind{1\\parindent}\n",
         ""},
        {".RE\n.RE\n", "\\ind{-1\\parindent}\n\\ind{-2\\parindent}\n",
         ".RS with no matching .RE\n.RS with no matching .RE\n"},
        {".KS\nk\n.KE\n", "{\\nobreak\nk\n}\n", ""},
        {".KF\nf\n.KE\n.KE\n", "\\begin{figure}\nf\n\\end{figure}\n}\n", ""},
        {".AB no\n.AB\n.AB nope\n", "\\bigskip\n\\begin{abstract}\n\\begin{abstract}\n", ""},
    });
    // The .RS depth belongs to one call.
    TranslatorState st;
    translate_with(st, ".RS\n");
    auto t = translate_with(st, ".RE\n");
    EXPECT_EQ(t.out, "\\ind{-1\\parindent}\n");
    EXPECT_EQ(t.diagnostics, ".RS with no matching .RE\n");
}

TEST(Lists, References) {
    check({
        {".Re\nA. Author,\n.I Title\n.br\n1990.\n\n.Re\nSecond\n.sp\n",
         "\\REF\n\\reference{A. Author, {\\it Title} \\nwl\n 1990.}\n\n"
         "\\reference{Second}\n\\par\\vspace{1.0\\baselineskip}\n",
         ""},
        {".Re\nOne\n.bp\n.B Two\n.PP\n",
         "\\REF\n\\reference{One \\newpage\n {\\bf Two}}\n\\par\n", ""},
        {".Re\n\ntext", "\\REF\n\\reference{}\n\ntext", ""},
        {".Re", "\\REF\n\\reference{}", ""},
    });
}

TEST(Spacing, Requests) {
    check({
        {".sp\n.sp 2\n.sp 0.5i\n",
         "\\par\\vspace{1.0\\baselineskip}\n\\par\\vspace{2.0\\baselineskip}\n"
         "\\par\\vspace{0.5in}\n",
         ""},
        {".vs\n.vs 12p\n.vs\n", "\\par\\vspace{1.0pt}\n\\par\\vspace{12.0pt}\n\\par\\vspace{1.0pt}\n",
         ""},
        {".ls 2\n.ls\n", "\\baselineskip=2.0\\normalbaselineskip\n\\baselineskip=1.0\\normalbaselineskip\n",
         ""},
        {".in\n.in 5\n.in\n", "\\ind{0.0em}\n\\ind{5.0em}\n\\ind{0.0em}\n", ""},
        {".in 5\n.in +2\n", "\\ind{5.0em}\n\\ind{7.0em}\n", ""},
        {".in 5\n.in 3\n.in\n.in\n", "\\ind{5.0em}\n\\ind{3.0em}\n\\ind{5.0em}\n\\ind{5.0em}\n", ""},
        {".in 3n\n.sp 2v\n.sp 2c\n.in 12p\n",
         "\\ind{1.5em}\n\\par\\vspace{2.0ex}\n\\par\\vspace{2.0cm}\n\\ind{12.0pt}\n", ""},
        // A relative amount counts in the previous number whatever its unit.
        {".in 3m\n.in +1i\n.in -1\n", "\\ind{3.0em}\n\\ind{4.0in}\n\\ind{3.0in}\n", ""},
        {".sp +1\n", "\\par\\vspace{2.0\\baselineskip}\n", ""},
        {".in 5\n.ti +2\n.ti\n", "\\ind{5.0em}\n\\tmpind{7.0em}\n\\tmpind{5.0em}\n", ""},
        {".ti -2\n", "\\tmpind{-2.0em}\n", ""},
        {".sp 1.5.2\n.sp 2 extra\n",
         "\\par\\vspace{1.5\\baselineskip}\n\\par\\vspace{2.0\\baselineskip} extra\n", ""},
        {".sp 123.456\n", "\\par\\vspace{123.5\\baselineskip}\n", ""},
    });
}

TEST(Spacing, SuspectArguments) {
    check({
        {".in 1in\n", "\\ind{1.0in}\n", "Suspect problem in parsing 1in, unit used is i\n"},
        {".sp 1P\n", "\\par\\vspace{1.0\\baselineskip}\n", "unknown units P, using default units\n"},
        // No digits at all: the amount is taken as 0.
        {".sp |1i\n", "\\par\\vspace{0.0\\baselineskip}\n",
         "Suspect problem in parsing |1i, unit used is |\nunknown units |, using default units\n"},
        {".in 4\n.in +\n.in -i\n", "\\ind{4.0em}\n\\ind{4.0em}\n\\ind{4.0in}\n", ""},
    });
}

TEST(Spacing, SettingsCarryOverToTheNextDocument) {
    TranslatorState st;
    translate_with(st, ".in 5\n.ls 3\n");
    EXPECT_EQ(translate_with(st, ".in +2\n.ls\n").out,
              "\\ind{7.0em}\n\\baselineskip=1.0\\normalbaselineskip\n");
}

TEST(Spacing, Input) {
    std::string name(250, 'f');
    check({
        {".so file.tr\nx", "\\input file.tr\nx", ""},
        // A long name is kept whole up to the 250-byte argument limit; what
        // follows it is ordinary text.
        {".so " + name + "\n", "\\input " + name + "\n", ""},
        {".so " + name + "_x\n", "\\input " + name + "\\_x\n", ""},
    });
}

TEST(Headers, ManTitle) {
    check(
        {
            {".TH LS 1\n", "\\phead{LS}{1}{}\n\n", ""},
            {".TH a b c d e\n", "\\phead{a}{b}{c}\n d e\n", ""},
            {".TH \"A B\" 1 x_y\n", "\\phead{A\\ B}{1}{x_y}\n\n", ""},
            {".TH", "\\phead{}{}{}\n", ""},
        },
        Mode::MAN_PAGE);
}

TEST(Headers, StringDefinitions) {
    check({
        {".ds CF - % -\n", "\\footer{\\rm\\thepage}\n", ""},
        {".ds CF Draft\n", "\\footer{Draft}\n", ""},
        {".ds LH Left side\n.ds RH Right_x\n", "\\lefthead{Left side}\n\\righthead{Right\\_x}\n", ""},
        {".ds LH\nWhole next line\nx", "\\lefthead{Whole next line}\nx", ""},
        {".ds RH \"quoted\n", "\\righthead{\"quoted}\n", ""},
        {".ds LH .B x\n", "\\lefthead{{\\bf x}}\n", ""},
        {".ds CH Title_1\n", "%.ds CH Title\\_1\n", "I do not understand .ds CH\n"},
        // A message shows control bytes by their code: the terminal it goes
        // to takes no commands from the document.
        {".ds \x1b]0;t\x07 x\n", "%.ds \x1b]0;t\x07 x\n", "I do not understand .ds \\x1B]0;t\\x07\n"},
    });
}

}  // namespace
