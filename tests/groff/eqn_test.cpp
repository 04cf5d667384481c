// eqn in the -g reading: equations parsed by eqn's grammar (its precedences,
// defines, statements, words) into math nodes, and those written as TeX.
// Most cases are { eqn source, expected TeX }; the tree is pinned where the
// grouping is the point.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "groff/eqn/lexer.h"
#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

std::string display(const std::string& eqn) { return ".EQ\n" + eqn + "\n.EN\n"; }

// The math node of a displayed equation, dumped, indented from column 0.
Output math_tree(const std::string& eqn) {
    // The dump is read as an ms document so that the display gets the paper's handling; the lines
    // below then cut away the Document and Equation lines above the math node.
    Output o = tree_of(display(eqn), format::Package::Ms);
    // The display's space above it is the paper's, not the equation's.
    const std::string head = "Document\n  Equation";
    // Where the dump has no Equation line under Document (a region that sets nothing, for
    // example), it is returned whole, so the test compares the full dump.
    if (o.text.compare(0, head.size(), head) != 0) return o;
    std::string out;
    // Skips the rest of the Equation line, which may carry the label and alignment (as in Equation
    // 2 sp5 "(2)"), and starts at the first math line.
    std::size_t at = o.text.find('\n', head.size()) + 1;
    while (at < o.text.size()) {
        std::size_t end = o.text.find('\n', at);
        // Each math line sits four columns in, below Document and Equation, so taking from at + 4
        // turns "    MathIdent \"x\"" into "MathIdent \"x\""; deeper lines keep their extra indent
        // relative to column 0.
        out += o.text.substr(at + 4, end - at - 4) + "\n";
        at = end + 1;
    }
    o.text = out;
    return o;
}

// The TeX of a centred display without its equation* lines.
Output math_tex(const std::string& eqn) {
    // ms places a \kwiltskip line for the space above a display before the equation, and it is
    // dropped first so that the wrapper test below sees the \begin line at position 0.
    Output o = latex_body(display(eqn), format::Package::Ms);
    if (o.text.starts_with("\\kwiltskip{")) o.text.erase(0, o.text.find('\n') + 1);
    const std::string open = "\\begin{equation*}\n", close = "\n\\end{equation*}\n";
    // The wrapper is stripped only when both the opening and closing lines are present; the size
    // check keeps the closing compare from starting before the text. Other forms, such as
    // \kwilteqleft or the "\mbox{}\n" of a display that sets nothing, are left as they stand.
    if (o.text.compare(0, open.size(), open) == 0 && o.text.size() >= open.size() + close.size() &&
        o.text.compare(o.text.size() - close.size(), close.size(), close) == 0)
        o.text = o.text.substr(open.size(), o.text.size() - open.size() - close.size());
    return o;
}

// One expected translation: the eqn source, its TeX with the equation* lines removed, and the
// exact messages, none by default.
struct Case {
    std::string eqn;
    std::string expected;
    std::vector<std::string> messages = {};
};

// Text and messages are both compared for each case, so a case that lists no messages fails if any
// message appears.
void expect_tex(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Output o = math_tex(c.eqn);
        EXPECT_EQ(o.text, c.expected) << "eqn: " << c.eqn;
        EXPECT_EQ(o.messages, c.messages) << "eqn: " << c.eqn;
    }
}

// Trees are compared here instead of TeX, because two groupings can print alike while their nodes
// differ; "1 over 1 - x" parses as a fraction followed by "- x", whereas "1-x" is a single word.
TEST(Eqn, PrecedencesGroupAsEqnDoes) {
    // Juxtaposition is loosest, then from/to, over, sqrt, sub/sup; a word
    // without blanks (1-x) is one thing.
    const std::vector<Case> cases = {
        {"x sup 2 over 1-x",
         "MathFraction\n"
         "  MathScripts\n"
         "    MathIdent \"x\"\n"
         "    MathRow\n"
         "    MathNumber \"2\"\n"
         "  MathRow\n"
         "    MathNumber \"1\"\n"
         "    MathSymbol \"\u2212\"\n"
         "    MathIdent \"x\"\n"},
        {"1 over 1 - x",
         "MathRow\n"
         "  MathFraction\n"
         "    MathNumber \"1\"\n"
         "    MathNumber \"1\"\n"
         "  MathSymbol \"\u2212\"\n"
         "  MathIdent \"x\"\n"},
        {"sqrt a over b",
         "MathFraction\n"
         "  MathRoot\n"
         "    MathIdent \"a\"\n"
         "  MathIdent \"b\"\n"},
        {"sum from i=0 to n x",
         "MathRow\n"
         "  MathLimits\n"
         "    MathSymbol 1 \"\u2211\"\n"
         "    MathRow\n"
         "      MathIdent \"i\"\n"
         "      MathSymbol \"=\"\n"
         "      MathNumber \"0\"\n"
         "    MathIdent \"n\"\n"
         "  MathIdent \"x\"\n"},
        {"roman x bar sup 2",
         "MathScripts\n"
         "  MathFont\n"
         "    MathAccent \"bar\"\n"
         "      MathIdent \"x\"\n"
         "  MathRow\n"
         "  MathNumber \"2\"\n"},
    };
    // Every tree case must also produce no message, since a message would mean part of the input
    // was kept as text.
    for (const Case& c : cases) {
        Output o = math_tree(c.eqn);
        EXPECT_EQ(o.text, c.expected) << "eqn: " << c.eqn;
        EXPECT_TRUE(o.messages.empty()) << "eqn: " << c.eqn;
    }
}

// over groups to the left (a over b over c puts a/b in the numerator), while sup nests to the
// right. A sub followed by a sup attaches the sup to the inner script, so braces are needed to put
// the 2 on x. from and to nest the same way, as the from chains show.
TEST(Eqn, AssociativityOfScriptsFractionsAndLimits) {
    expect_tex({
        {"a over b over c", "\\dfrac{\\dfrac{a}{b}}{c}"},
        {"a over sqrt b over c", "\\dfrac{\\dfrac{a}{\\sqrt{b}}}{c}"},
        {"x sup y sup z", "x^{y^{z}}"},
        {"x sup y sub z", "x^{y_{z}}"},
        {"x sub i sup 2", "x_{i}^{2}"},
        {"x sub i sub 1 sup 2", "x_{i_{1}^{2}}"},
        {"x sub {i sub 1} sup 2", "x_{i_{1}}^{2}"},
        {"e sup {i omega t}", "e^{i \\omega t}"},
        {"{a+b} sup 2", "{a + b}^{2}"},
        {"a from b to c", "\\mathop{\\kern0pt a}\\limits_{b}^{c}"},
        {"a from b from c to d",
         "\\mathop{\\kern0pt a}\\limits_{\\mathop{\\kern0pt b}\\limits_{\\mathop{\\kern0pt "
         "c}\\limits^{d}}}"},
        {"a to b from c", "\\mathop{\\kern0pt a}\\limits^{\\mathop{\\kern0pt b}\\limits_{c}}"},
        {"sum from i=0 to {i= inf} x sup i", "\\sum \\limits_{i = 0}^{i = \\infty } x^{i}"},
        {"lim from {x -> 0} f(x)", "\\lim \\limits_{x \\rightarrow 0} f ( x )"},
        {"sum sub i x", "\\sum \\nolimits_{i} x"},
        {"sqrt {a sup 2 over b sub 2}", "\\sqrt{\\dfrac{a^{2}}{b_{2}}}"},
    });
}

// Each line covers one table of names; a name that is not in any table is written in italic as one
// identifier, as with \mathit{pi} inside f(pi).
TEST(Eqn, WordsGreekSpecialNamesAndFunctions) {
    expect_tex({
        {"alpha beta GAMMA Omega Alpha omicron", "\\alpha \\beta \\Gamma \\Omega \\mathrm{A} o"},
        {"x >= y <= z != w == v +- u -> t <- s << r >> q",
         "x \\geq y \\leq z \\neq w \\equiv v \\pm u \\rightarrow t \\leftarrow s \\ll r \\gg q"},
        {"inf partial half approx cdot times del grad", "\\infty \\partial \\frac12 \\approx "
                                                        "\\cdot \\times \\nabla \\nabla"},
        {"a ... b ,..., c cdots nothing dollar", "a \\ldots b , \\ldots , c \\cdots \\$"},
        {"int sum prod union inter", "\\int \\sum \\prod \\bigcup \\bigcap"},
        {"sin x cos x lim log ln exp max min det", "\\sin x \\cos x \\lim \\log \\ln \\exp "
                                                   "\\max \\min \\det"},
        {"Re z Im z arc and if for", "\\operatorname{Re} z \\operatorname{Im} z "
                                     "\\operatorname{arc} \\mathrm{and} \\mathrm{if} \\mathrm{for}"},
        // The last names of each table, as the search finds the first.
        {"zeta ZETA Xi upsilon tanh sinh cosh tan ldots", "\\zeta \\mathrm{Z} \\Xi \\upsilon \\tanh "
                                                           "\\sinh \\cosh \\tan \\ldots"},
        // Only whole words are special; inside a word only >= and <= are.
        {"f(pi) 2pi k>=1 x->y", "f ( \\mathit{pi} ) 2 \\mathit{pi} k \\geq 1 x - > y"},
        // Primes join what they follow; a superscript already there is
        // closed first, or TeX would see a double superscript.
        {"x' f'' prime", "x' f'''"},
        {"x sup 2 prime + {a x sup 2} prime + x sub 1 prime + x accent y prime",
         "x^{2}{}' + a x^{2}{}' + x_{1}' + \\mathop{\\kern0pt x}\\limits^{y}{}'"},
        {"100 3.14 .5", "100 3.14 .5"},
        {"a#b%c&d_e$f", "a \\# b \\% c \\& d \\_ e \\$ f"},
    });
}

// Piles and column cells are each set in \displaystyle within an array. A column shorter than the
// others gets an empty cell, as with the trailing "& " after y in the matrix case.
TEST(Eqn, BracketsPilesAndMatrices) {
    expect_tex({
        {"left ( a over b right )", "\\left( \\dfrac{a}{b} \\right)"},
        {"left [ x right ]", "\\left[ x \\right]"},
        {"left { a right }", "\\left\\{ a \\right\\}"},
        {"left | x right |", "\\left| x \\right|"},
        {"left floor x right floor <= left ceiling y right ceiling",
         "\\left\\lfloor x \\right\\rfloor \\leq \\left\\lceil y \\right\\rceil"},
        // right may be left out; left "" is a left nothing.
        {"left { x", "\\left\\{ x \\right."},
        {"left \"\" x right )", "\\left. x \\right)"},
        {"pile { a above b above c }",
         "\\begin{array}{@{}c@{}} \\displaystyle a \\\\ \\displaystyle b \\\\ \\displaystyle c "
         "\\end{array}"},
        {"lpile { 1 above -1 } ~ rpile { x above y }",
         "\\begin{array}{@{}l@{}} \\displaystyle 1 \\\\ \\displaystyle - 1 \\end{array} \\ "
         "\\begin{array}{@{}r@{}} \\displaystyle x \\\\ \\displaystyle y \\end{array}"},
        {"matrix { lcol { 1 above 2 } ccol { x sub i above y } rcol { 3 } }",
         "\\begin{array}{@{}lcr@{}} \\displaystyle 1 & \\displaystyle x_{i} & \\displaystyle 3 "
         "\\\\ \\displaystyle 2 & \\displaystyle y &  \\end{array}"},
        // A pile under a sum is as small as the limit it is.
        {"sum from pile { i above j } x",
         "\\sum \\limits_{\\begin{subarray}{c} i \\\\ j \\end{subarray}} x"},
        {"cpile 50 { a above b }",
         "\\begin{array}{@{}c@{}} \\displaystyle a \\\\ \\displaystyle b \\end{array}"},
    });
}

// Relative sizes do not add up: +2 gives 12 and -2 then gives 8 rather than 10, so both are taken
// from the same base. Motions come out in hundredths of an em, so fwd 50 becomes 0.50em.
TEST(Eqn, FontsSizesSpacesAndMarks) {
    expect_tex({
        {"roman abc italic 2 bold x fat y",
         "\\mathrm{abc} \\mathit{2} \\mathbf{x} \\boldsymbol{y}"},
        {"font B x font I y font CW z", "\\mathbf{x} \\mathit{y} \\mathtt{z}"},
        {"bold {x sub i}", "\\mathbf{x_{i}}"},
        {"size 12 x size +2 y size -2 z",
         "\\mbox{\\fontsize{12}{14}\\selectfont$\\displaystyle x$} "
         "\\mbox{\\fontsize{12}{14}\\selectfont$\\displaystyle y$} "
         "\\mbox{\\fontsize{8}{9}\\selectfont$\\displaystyle z$}"},
        // Scripts are made smaller by TeX already.
        {"x sub size 7 m", "x_{m}"},
        {"x~=~y^+^z", "x \\ = \\ y \\, + \\, z"},
        // A display ending in a space keeps it; one printing nothing is no
        // blank line, which would end TeX's paragraph in mathematics.
        {"x~", "x \\ "},
        {"fwd 0 nothing", "{}"},
        {"fwd 50 x back 20 y", "\\hspace{0.50em} x \\hspace{-0.20em} y"},
        {"up 30 z down 10 w", "\\raisebox{0.30em}{$\\displaystyle z$} "
                              "\\raisebox{-0.10em}{$\\displaystyle w$}"},
        {"x dot y dotdot z hat w tilde v vec u dyad t bar",
         "\\dot{x} \\ddot{y} \\hat{z} \\tilde{w} \\vec{v} \\overleftrightarrow{u} \\bar{t}"},
        {"x+y+z bar ~ ab hat ~ xy vec ~ x under ~ x utilde",
         "\\overline{x + y + z} \\ \\widehat{\\mathit{ab}} \\ \\overrightarrow{\\mathit{xy}} \\ "
         "\\underline{x} \\ "
         "\\mathop{\\kern0pt x}\\limits_{\\sim}"},
        {"x accent \"*\"", "\\mathop{\\kern0pt x}\\limits^{\\textit{*}}"},
        {"\"sin(x)\" + sin (x)", "\\textit{sin(x)} + \\sin ( x )"},
        {"roman \"{ size alpha }\"", "\\textnormal{\\{ size alpha \\}}"},
        {"\"\" sup 2 roman He", "{}^{2} \\mathrm{He}"},
        {"\"a\\\"b\"", "\\textit{a\\textquotedbl{}b}"},
        {"x \\(*a \\fIy\\fP \\(>= \\s-2z\\s0", "x \\alpha \\mathit{y} \\geq z"},
        {"\"\\fBbold\\fR text\"", "\\textbf{\\textup{bold}} \\textnormal{ text}"},
        {"type \"binary\" + vcenter x", "+ x"},
        {"split \"ab\" nosplit cd", "a b \\textit{cd}"},
        // A word in text italic, as eqn sets it.
        {"utilization ~=~ requested over required",
         "\\mathit{utilization} \\ = \\ \\dfrac{\\mathit{requested}}{\\mathit{required}}"},
    });
}

// A define's body is read as text where the name appears; a body that names another define is
// expanded again, as in a → b → c. Only define and tdefine have an effect here: sdefine g leaves
// g(1) as it is, and ndefine n leaves n.
TEST(Eqn, DefinesExpandAsText) {
    expect_tex({
        {"define xy 'x sub i sub 1 + y' xy", "x_{i_{1}} + y"},
        {"define emx \"{e sup mx}\" a emx", "a e^{\\mathit{mx}}"},
        // Keywords may be redefined; quotes protect a name from itself.
        {"define / ' over ' a / b", "\\dfrac{a}{b}"},
        {"define X ' roman \"X\" ' X", "\\textnormal{X}"},
        // Arguments: $n, missing ones empty; without any the body stays.
        {"define f '$1 + $2' f(a, b) f(x) f", "a + b x + \\$ 1 + \\$ 2"},
        {"define f '$1 sup $1' f(f(x))", "x^{x^{x^{x}}}"},
        {"sdefine g 'y' g(1)", "g ( 1 )"},
        {"ndefine n 'terminal' tdefine t 'typesetter' n t", "n \\mathit{typesetter}"},
        {"define u 'v' undef u u", "u"},
        {"define d 'x' ifdef d / yes / ifdef e / no /", "\\mathit{yes}"},
        {"define a 'b' define b 'c' a", "c"},
    });
}

// Every statement in this region (delim, define, gsize, gfont, set, chartype, grfont, gbfont) is
// accepted without a message, and the region adds no node to the document.
TEST(Eqn, StatementsLeaveNothing) {
    // A region that only defines and sets gives no node at all.
    Output o = tree_of(".EQ\ndelim $$\ndefine x 'y'\ngsize 9\ngfont I\nset x_height 45\n"
                       "chartype \"letter\" @\ngrfont R\ngbfont B\n.EN\n",
                       format::Package::Ms);
    // Only the Document line remains: no Equation node and no paragraph.
    EXPECT_EQ(o.text, "Document\n");
    EXPECT_TRUE(o.messages.empty());
    // include and copy read nothing. Each gives a message naming the file, and the rest of the
    // equation is still set.
    expect_tex({
        {"include \"/etc/passwd\" x", "x",
         {"kwilt: in:2: eqn: include \"/etc/passwd\" not read: equations take no files"}},
        {"copy notes x", "x", {"kwilt: in:2: eqn: copy \"notes\" not read: equations take no files"}},
    });
}

TEST(Eqn, DisplaysTheirLabelAndAlignment) {
    Output o = latex_body(".EQ (1.3)\nx\n.EN\n.EQ I (3.1a)\nx = f(y/2)\n.EN\n.EQ L\ny\n.EN\n"
                          ".EQ C\nz\n.EN\n",
                          format::Package::Ms);
    // Only the first display gets \kwiltskip{0.5}; each later one gets 1.0.
    EXPECT_EQ(o.text,
              "\\kwiltskip{0.5}\n\\begin{equation*}\nx\n\\tag*{(1.3)}\n\\end{equation*}\n"
              "\\kwiltskip{1.0}\n\\kwilteqleft{\\kwilteqindent}{x = f ( y / 2 )}{(3.1a)}\n"
              "\\kwiltskip{1.0}\n\\kwilteqleft{0pt}{y}{}\n\\kwiltskip{1.0}\n\\begin{equation*}\nz\n"
              "\\end{equation*}\n");
    // The tree keeps the alignment and label on the Equation line itself.
    Output t = tree_of(".EQ I (2)\nx\n.EN\n", format::Package::Ms);
    EXPECT_EQ(t.text, "Document\n  Equation 2 sp5 \"(2)\"\n    MathIdent \"x\"\n");
}

TEST(Eqn, MarkAndLineupLineDisplaysUp) {
    Output o = latex_body(".EQ I\nx+y mark = z\n.EN\n.EQ I\nx lineup = 1\n.EN\n"
                          ".EQ\n{a mark b} = c\n.EN\n",
                          format::Package::Ms);
    // The mark sits inside braces in the third display, so it is not in the top row, and that
    // display is set as a plain centred equation with its braces gone.
    EXPECT_EQ(o.text,
              "\\kwiltskip{0.5}\n\\kwiltmarkeq{i}\n{x + y}\n{= z}\n{}\n"
              "\\kwiltskip{1.0}\n\\kwiltlineupeq\n{x}\n{= 1}\n{}\n\\kwiltskip{1.0}\n"
              // Only a mark in the top row can line anything up.
              "\\begin{equation*}\na b = c\n\\end{equation*}\n");
}

// The define from the first region is used by the in-line equations of the paragraph, and delim
// off ends the $ delimiter for the text that follows.
TEST(Eqn, InlineEquationsShareTheDefines) {
    Output o = latex_body(".EQ\ndelim $$\ndefine sq 'x sup 2'\n.EN\n.PP\nLet $sq over 2$ be $alpha$.\n"
                          ".EQ\ndelim off\n.EN\nNow $x$ costs.\n",
                          format::Package::Ms);
    // ms's .EQ breaks the line even where the equation sets nothing.
    EXPECT_EQ(o.text, "\\kwiltskip{0.3}\nLet $\\frac{x^{2}}{2}$ be $\\alpha $.\n\n\\noindent Now \\$x\\$ costs.\n\n");
    EXPECT_TRUE(o.messages.empty());
    // Among kept lines the formula is read with its characters' meanings.
    Output kept = latex_body(".EQ\ndelim $$\n.EN\n.nf\na $x sub i$\n", format::Package::Ms);
    EXPECT_NE(kept.text.find("a \\kwiltkeptmath{x_{i}}"), std::string::npos) << kept.text;
    // A mark alone prints nothing; $$ would open a display.
    Output mark = latex_body(".EQ\ndelim $$\n.EN\nA $mark$ b\n", format::Package::Ms);
    EXPECT_EQ(mark.text, "\\noindent A ${}$ b\n\n");
    // A statement alone in an in-line equation leaves nothing.
    Output g = tree_of(".EQ\ndelim $$\n.EN\nA $gsize -2$ b\n", format::Package::Ms);
    EXPECT_EQ(g.text, "Document\n  Paragraph\n    Text \"A  b\"\n");
}

// Covers how far an in-line equation may run past the end of its line, and what stops it.
TEST(Eqn, InlineEquationsAcrossLineEnds) {
    const std::string delim = ".EQ\ndelim $$\n.EN\n.PP\n";
    // Eleven lines w0 to w10 place the closing $ on the twelfth line after the opening one, which
    // is past the ten further lines that an open equation may take.
    std::string eleven;  // an equation still open after ten more lines
    for (int k = 0; k < 11; ++k) eleven += "w" + std::to_string(k) + "\n";
    const struct {
        const char* what;
        std::string input, expected;
    } cases[] = {
        {"an equation left open takes the next lines until it closes",
         delim + "Let $a +\nb\nover c$ be.\n", "\\kwiltskip{0.3}\nLet $a + \\frac{b}{c}$ be.\n\n"},
        {"a control line ends the search: the delimiter stays text",
         delim + "Costs $5\n.PP\nmore $x$\n", "\\kwiltskip{0.3}\nCosts \\$5\n\n\\kwiltskip{0.3}\n"
                                              "more $x$\n\n"},
        {"one still open after ten lines stays as it was",
         delim + "A $b\n" + eleven + "z$ end\n",
         "\\kwiltskip{0.3}\nA \\$b w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 z\\$ end\n\n"},
    };
    // Whole paragraphs are compared, so every case also checks that the text around the equation
    // is kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = latex_body(c.input, format::Package::Ms);
        EXPECT_EQ(o.text, c.expected);
    }
}

// Each error keeps the word in question as \textnormal text, or drops it, together with one
// message that names the equation's line.
TEST(Eqn, ErrorsAreReportedAndKeptAsText) {
    expect_tex({
        {"x sup", "x \\textnormal{sup}", {"kwilt: in:2: eqn: nothing after sup"}},
        {"sup 2", "\\textnormal{sup} 2", {"kwilt: in:2: eqn: sup with nothing before it: kept as text"}},
        {"a over", "a \\textnormal{over}", {"kwilt: in:2: eqn: nothing after over"}},
        {"a }\nb", "a \\textnormal{\\}} b", {"kwilt: in:2: eqn: } without {: kept as text"}},
        {"{ a\nb", "a b", {"kwilt: in:3: eqn: missing } to close {"}},
        {"a above b", "a \\textnormal{above} b",
         {"kwilt: in:2: eqn: above outside a pile or column: kept as text"}},
        {"x\nright )", "x )", {"kwilt: in:3: eqn: right without left: its delimiter is kept as text"}},
        {"pile a", "\\textnormal{pile} a", {"kwilt: in:2: eqn: pile without its {"}},
        {"matrix { x }", "\\begin{array}{@{}c@{}} \\displaystyle x \\end{array}",
         {"kwilt: in:2: eqn: matrix holds columns (col, lcol, ccol, rcol), not \"x\""}},
        {"\"open", "\\textit{open }", {"kwilt: in:2: eqn: quoted text without its closing quote"}},
        {"font Q x", "\\mathrm{x}", {"kwilt: in:2: eqn: font Q unknown: set in roman"}},
        {"size big x", "x", {"kwilt: in:2: eqn: size needs a number, not \"big\""}},
        {"define", "\\mbox{}\n", {"kwilt: in:2: eqn: define without a name"}},
        {"define x 'y", "\\mbox{}\n", {"kwilt: in:2: eqn: define x: no closing '; the body runs to the end of the equation"}},
    });
    // In-line equations name the line they are on.
    Output o = latex_body(".EQ\ndelim $$\n.EN\n.PP\none\ntwo $x sup$\n", format::Package::Ms);
    EXPECT_EQ(o.messages, std::vector<std::string>{"kwilt: in:6: eqn: nothing after sup"});
}

// A define that reaches itself, directly or through another define, is left as the word it is;
// only the first loop is reported.
TEST(Eqn, RunawayInputStopsWithAMessage) {
    // A define using itself, directly or through another.
    expect_tex({
        {"define X 'roman X' X", "\\mathrm{X}",
         {"kwilt: in:2: eqn: define X uses itself; the word is kept as it is"}},
        {"define a 'x b' define b 'y a' a", "x y a",
         {"kwilt: in:2: eqn: define a uses itself; the word is kept as it is"}},
    });
    // Defines doubling each other: stopped by the count of expansions.
    std::string doubling;
    // Writes 24 defines, a through x, each expanding to two copies of the next letter, so a would
    // grow to 2^24 copies of y without the limit.
    for (char c = 'a'; c < 'y'; ++c)
        doubling += std::string("define ") + c + " '" + char(c + 1) + " " + char(c + 1) + "'\n";
    Output o = math_tex(doubling + "a");
    // The output bound shows that expansion stopped well short of the full doubling.
    EXPECT_LT(o.text.size(), 200000u);
    EXPECT_EQ(o.messages,
              std::vector<std::string>{"kwilt: in:26: eqn: defines expand more than 10000 times "
                                       "or 256 KB in one equation; the rest is read without "
                                       "expanding them"});
    // A call that calls itself through its arguments grows until its limit.
    Output grow = math_tex("define f 'f($1 $1)' f(x)");
    ASSERT_EQ(grow.messages.size(), 1u);
    EXPECT_NE(grow.messages[0].find("defines expand more than"), std::string::npos);
}

// All four inputs nest far past 40 levels in different ways (braces, chained sup, chained accents,
// mixed left/sqrt/roman), and each must stop at 40 with one message.
TEST(Eqn, DeepNestingIsKeptAsText) {
    const std::string deep_braces = std::string(100000, '{') + "x" + std::string(100000, '}');
    const std::vector<std::string> inputs = {
        deep_braces,
        [] {
            std::string s = "x";
            for (int i = 0; i < 50000; ++i) s += " sup x";
            return s;
        }(),
        [] {
            std::string s = "x";
            for (int i = 0; i < 50000; ++i) s += " bar";
            return s;
        }(),
        [] {
            std::string s;
            for (int i = 0; i < 50000; ++i) s += "left ( sqrt roman ";
            return s + "x";
        }(),
    };
    for (const std::string& in : inputs) {
        // The clock checks that input past the limit is not walked level by level in a way that
        // would take longer and longer; 20 seconds is a loose upper bound.
        auto start = std::chrono::steady_clock::now();
        Output o = math_tree(in);
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 20.0) << in.substr(0, 40);
        EXPECT_EQ(o.messages, std::vector<std::string>{
                                  "kwilt: in:2: eqn: constructs nested deeper than 40; the rest "
                                  "of the equation is kept as text"})
            << in.substr(0, 40);
        // The tree holds the 40 levels and the rest as one text.
        EXPECT_NE(o.text.find("MathText 1 \""), std::string::npos) << in.substr(0, 40);
    }
    // Forty levels are still mathematics, one more is not.
    Output forty = math_tree(std::string(40, '{') + "x" + std::string(40, '}'));
    EXPECT_TRUE(forty.messages.empty());
    Output more = math_tree(std::string(41, '{') + "x" + std::string(41, '}'));
    EXPECT_EQ(more.messages.size(), 1u);
}

TEST(Eqn, EquationTooLargeIsKeptAsText) {
    // An equation is one line to the document's bound: its own stops it.
    // Each ~ is a node; the rest past the limit is one text.
    Output o = math_tree(std::string(eqn::EQN_MAX_NODES + 1000, '~') + " x y");
    EXPECT_EQ(o.messages, std::vector<std::string>{"kwilt: in:2: eqn: equation of more than 1048576 nodes; the "
                                                   "rest of the equation is kept as text"});
    // Every node is one line of the dump, so the line count stays close to the node limit; the 10
    // leaves room for the header and the text line.
    EXPECT_LE(std::count(o.text.begin(), o.text.end(), '\n'), std::ptrdiff_t(eqn::EQN_MAX_NODES) + 10);
    // The dump must end with the trailing tildes and " x y" inside one quoted text, so nothing
    // after the limit is dropped.
    EXPECT_TRUE(o.text.ends_with("~~~ x y\"\n")) << o.text.substr(o.text.size() - std::min<std::size_t>(o.text.size(), 80));
}

// The TeX of the cases above, and of the corpus's forms, must typeset:
// one document with all of them through pdflatex, when it is installed.
TEST(Eqn, TexOfEquationsTypesets) {
    // The test runs only where pdflatex can be started; otherwise it is reported as skipped, not
    // passed.
    if (std::system("pdflatex --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no pdflatex";
    const std::string source =
        ".EQ\ndelim $$\n.EN\n.PP\nIn-line $x sup 2 over 1-x$ and $sum from i=0 to n x sub i$.\n"
        ".nf\nkept $alpha sub i$ and $pile { a above b }$ $lineup$\n.fi\n"
        "Primes $x sup 2 prime$ $f'' prime$ ${a x sup 2} prime$ $sum from a prime$.\n"
        ".EQ I (1)\nG(z)~mark =~ e sup { ln ~ G(z) } ~=~ exp left ( sum from k>=1 "
        "{S sub k z sup k} over k right )\n.EN\n"
        ".EQ I\nlineup = left ( 1 + S sub 1 z + { S sub 1 sup 2 z sup 2 } over 2! + ... right )\n.EN\n"
        ".EQ L\nsign (x) ~==~ left { rpile {1 above 0 above -1} ~~lpile {if above if above if} "
        "~~lpile {x>0 above x=0 above x<0}\n.EN\n"
        ".EQ\nmatrix { ccol { x sub i above y sub i } ccol { x sup 2 above y sup 2 } } + "
        "left floor x over y right floor <= left ceiling a over b right ceiling\n.EN\n"
        ".EQ\nx dot under + x hat + y tilde + X hat + Y dotdot = z+Z bar + xy vec + x dyad + "
        "x utilde + x accent \"*\" + fat {roman V} bar sub nu\n.EN\n"
        ".EQ\nsize 14 bold x = y + size 14 {alpha + beta} + up 20 z + back 10 w + "
        "\"{ size alpha }\" + \"a&b#c$d%e_f^g~h\\\\i\" + roman \"sup\" ~ a#b%c&d_e\n.EN\n"
        ".EQ\nlim from {x -> pi /2} ( tan~x) sup{sin~2x}~=~1 + int from a to b + "
        "union from i + inter to j + a from b from c to d + x sup y sup z sub w\n.EN\n"
        ".EQ\n{a mark b} + x \\(*a \\fIy\\fP \\(>= \\s-2z\\s0 \\(lf \\(sq \\[u2A00]\n.EN\n"
        ".EQ\nleft \\(lf x right \\(rf + left < x right > + left \\(or x right \\(or + "
        "left \"\" x right )\n.EN\n";
    // One outer brace and 38 more enclose a chain of fonts, accents, a script, a fraction, a root
    // and limits, which tests deep but accepted nesting in TeX.
    std::string deep = "{" + std::string(38, '{') + "fat bold x vec hat tilde sup 2 over "
                       "sqrt { a from b } }" + std::string(38, '}');
    // All the displays and the deep one go into a single document, so a single pdflatex run checks
    // them all together.
    Output o = latex_body(source + ".EQ\n" + deep + "\n.EN\n", format::Package::Ms);
    // mkdtemp replaces the X's with a unique name and creates the directory, so runs running in
    // parallel do not share files.
    char dir_template[] = "/tmp/kwilt-eqn-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    {
        std::ofstream tex(dir + "/eqn.tex");
        tex << "\\documentclass{article}\n\\usepackage[T1]{fontenc}\n\\usepackage[utf8]{inputenc}\n"
               "\\usepackage{textcomp}\n\\usepackage{kwiltroff}\n\\begin{document}\n"
            << o.text << "\\end{document}\n";
    }
    // The styles, from this file's place in the source tree.
    std::string here = __FILE__;
    // The styles are found relative to this source file, so the test only works from inside a
    // source tree that has the tex directory two levels up.
    const std::string tex_dir = here.substr(0, here.rfind('/')) + "/../../tex";
    // The trailing colon in TEXINPUTS keeps TeX's default search path after the tex directory, so
    // the standard packages are still found; -halt-on-error makes the first error give a nonzero
    // status.
    const std::string cmd = "cd " + dir + " && TEXINPUTS=" + tex_dir +
                            ": pdflatex -interaction=nonstopmode -halt-on-error eqn.tex > "
                            "/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream log(dir + "/eqn.log");
    std::string line, errors;
    // TeX begins each error line in its log with "!"; collecting those lines gives a readable
    // cause when the status check fails.
    while (std::getline(log, line))
        if (!line.empty() && line[0] == '!') errors += line + "\n";
    // Both checks are made, because an error line and a nonzero status can each occur without the
    // other.
    EXPECT_EQ(status, 0) << errors << o.text;
    EXPECT_EQ(errors, "");
    // The directory is removed at the end, and this line is reached even when the expectations
    // above have failed.
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace
}  // namespace kwilt::groff::test
