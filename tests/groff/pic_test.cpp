// pic in the -g reading: pictures laid out as groff's pic lays them (the
// geometry pinned as dumps, positions through print), the picture and its
// labels in the tree, the TikZ the writer makes of them, and the limits and
// rules that keep a hostile picture bounded and the machine's files and
// commands out of reach.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

struct Case {
    const char* input;  // the picture's lines, between .PS and .PE
    const char* expected;
    std::vector<std::string> messages = {};
};

std::string region(const char* input) { return std::string(".PS\n") + input + "\n.PE\n"; }

void expect_pictures(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Output o = picture_dumps(region(c.input));
        EXPECT_EQ(o.text, c.expected);
        EXPECT_EQ(o.messages, c.messages);
    }
}

// What print writes, one message a line, without the place.
std::vector<std::string> printed(const std::string& input) {
    std::vector<std::string> out;
    for (const std::string& m : picture_dumps(input).messages) {
        std::size_t at = m.find(": ", m.find("in:"));
        out.push_back(at == std::string::npos ? m : m.substr(at + 2));
    }
    return out;
}

TEST(PicLayout, ObjectsFollowEachOtherInTheCurrentDirection) {
    expect_pictures({
        {"box; arrow; circle; arrow; ellipse",
         "bbox (0,-0.25) (3,0.25)\n"
         "box (0.375,0) 0.75x0.5\n"
         "path (0.75,0) (1.15,0)\n"
         "polygon (1.25,0) (1.15,0.025) (1.15,-0.025) invis fill #000000\n"
         "circle (1.5,0) rad 0.25\n"
         "path (1.75,0) (2.15,0)\n"
         "polygon (2.25,0) (2.15,0.025) (2.15,-0.025) invis fill #000000\n"
         "ellipse (2.625,0) 0.75x0.5\n"},
        {"down; box; line; circle",
         "bbox (-0.375,-1.5) (0.375,0)\n"
         "box (0,-0.25) 0.75x0.5\n"
         "path (0,-0.5) (0,-1)\n"
         "circle (0,-1.25) rad 0.25\n"},
        // A path leaves the direction of its last motion.
        {"line up right; box",
         "bbox (0,0) (1.25,0.75)\n"
         "path (0,0) (0.5,0.5)\n"
         "box (0.875,0.5) 0.75x0.5\n"},
        // An arc turns the direction a quarter, each way.
        {"arc; arc cw; line",
         "bbox (0,0) (1,0.5)\n"
         "arc (0,0.25) rad 0.25 -90..0\n"
         "arc (0.5,0.25) rad 0.25 180..90\n"
         "path (0.5,0.5) (1,0.5)\n"},
        // A move draws nothing and still counts in the bounding box.
        {"move to (1,1); box",
         "bbox (0,0) (1.75,1.25)\n"
         "box (1.375,1) 0.75x0.5\n"},
        {"\"a\" at (5,5); box",
         "bbox (5,4.75) (5.75,5.25)\n"
         "text 0 (5,5)\n"
         "box (5.375,5) 0.75x0.5\n"},
    });
}

TEST(PicLayout, PathsTheirSegmentsHeadsAndChops) {
    expect_pictures({
        {"line right 1 then down .5 left 1 then right 1",
         "bbox (0,-0.5) (1,0)\n"
         "path (0,0) (1,0) (0,-0.5) (1,-0.5)\n"},
        // to after a motion starts a leg; a motion after to moves its end.
        {"line from (0,0) right 1 to (3,3); line to (4,4) right 1",
         "bbox (0,0) (5,4)\n"
         "path (0,0) (1,0) (3,3)\n"
         "path (3,3) (5,4)\n"},
        // A bare number goes in the direction in force where it stands.
        {"line down 0.2 0.7; line 0.7 down",
         "bbox (0,-2.1) (0,0)\n"
         "path (0,0) (0,-0.9)\n"
         "path (0,-0.9) (0,-2.1)\n"},
        {"arrow <- 1; line <->",
         "bbox (0,0) (1.5,0)\n"
         "path (0.1,0) (1,0)\n"
         "polygon (0,0) (0.1,-0.025) (0.1,0.025) invis fill #000000\n"
         "path (1.1,0) (1.4,0)\n"
         "polygon (1.5,0) (1.4,0.025) (1.4,-0.025) invis fill #000000\n"
         "polygon (1,0) (1.1,-0.025) (1.1,0.025) invis fill #000000\n"},
        {"arrowhead = 0; arrow",
         "bbox (0,0) (0.5,0)\n"
         "path (0,0) (0.5,0)\n"
         "path (0.4,0.025) (0.5,0) (0.4,-0.025)\n"},
        {"line from (0,0) to (1,0) chop 0.1 chop 0.2",
         "bbox (0.1,0) (0.8,0)\n"
         "path (0.1,0) (0.8,0)\n"},
        {"circle; circle at (1,-1); arrow from 1st circle to 2nd circle chop",
         "bbox (0,-1.25) (1.25,0.25)\n"
         "circle (0.25,0) rad 0.25\n"
         "circle (1,-1) rad 0.25\n"
         "path (0.4,-0.2) (0.79,-0.72)\n"
         "polygon (0.85,-0.8) (0.81,-0.705) (0.77,-0.735) invis fill #000000\n"},
        // pic measures a spline by its ends and the middles of its curves.
        {"spline right then up then left then down ->",
         "bbox (0,0) (0.438,0.438)\n"
         "spline (0,0) (0.5,0) (0.5,0.5) (0,0.5) (0,0)\n"
         "polygon (0,0) (0.025,0.1) (-0.025,0.1) invis fill #000000\n"},
        // An arc too small to reach from one end to the other grows.
        {"arc cw from (0,0) to (1,1); arc rad 1 from (0,0) to (1,1)",
         "bbox (-0.207,0) (1,1.207)\n"
         "arc (0.5,0.5) rad 0.707 -135..-315\n"
         "arc (0,1) rad 1 -90..0\n"},
    });
}

TEST(PicLayout, ClosedObjectsTheirSizesAndCorners) {
    expect_pictures({
        {"box wid 1 ht 1; box same; circle diam 1; ellipse wid 2",
         "bbox (0,-0.5) (5,0.5)\n"
         "box (0.5,0) 1x1\n"
         "box (1.5,0) 1x1\n"
         "circle (2.5,0) rad 0.5\n"
         "ellipse (4,0) 2x0.5\n"},
        {"box with .sw at (1,1); circle with .n at (0,0)",
         "bbox (-0.25,-0.5) (1.75,1.5)\n"
         "box (1.375,1.25) 0.75x0.5\n"
         "circle (0,-0.25) rad 0.25\n"},
        // The corner of a rounded box is on its arc.
        {"box rad 0.1; circle rad 0.01 at last box .ne; circle rad 0.01 at last box .e",
         "bbox (0,-0.25) (0.76,0.25)\n"
         "box (0.375,0) 0.75x0.5 rad 0.1\n"
         "circle (0.721,0.221) rad 0.01\n"
         "circle (0.75,0) rad 0.01\n"},
        {"box xslanted 0.1 yslanted 0.2",
         "bbox (0,-0.25) (0.75,0.25)\n"
         "polygon (0,-0.25) (0.75,-0.05) (0.85,0.45) (0.1,0.25)\n"},
        {"boxwid = 1; box; reset boxwid; box",
         "bbox (0,-0.25) (1.75,0.25)\n"
         "box (0.5,0) 1x0.5\n"
         "box (1.375,0) 0.75x0.5\n"},
        // With scale the unit is a centimetre; the picture is in inches.
        {"scale = 2.54; box; box wid 2.54 ht 2.54",
         "bbox (0,-0.5) (1.75,0.5)\n"
         "box (0.375,0) 0.75x0.5\n"
         "box (1.25,0) 1x1\n"},
        {"box dashed; circle dotted 0.1; box invis fill; ellipse fill 0.3 thick 2 outline \"red\"",
         "bbox (0,-0.25) (2.75,0.25)\n"
         "box (0.375,0) 0.75x0.5 dashed 0.05\n"
         "circle (1,0) rad 0.25 dotted 0.1\n"
         "box (1.625,0) 0.75x0.5 invis fill #808080\n"
         "ellipse (2.375,0) 0.75x0.5 thick 2 color #ff0000 fill #b3b3b3\n"},
        // color fills a closed object and draws its outline; shaded only fills.
        {"box color \"gold\"; circle shaded \"grey50\"; line color \"#0000ff\"",
         "bbox (0,-0.25) (1.75,0.25)\n"
         "box (0.375,0) 0.75x0.5 color #ffd700 fill #ffd700\n"
         "circle (1,0) rad 0.25 fill #7f7f7f\n"
         "path (1.25,0) (1.75,0) color #0000ff\n"},
    });
}

TEST(PicLayout, TextsStackAroundTheirPlace) {
    expect_pictures({
        // Each text half a line up (above) or down (below) of its place in
        // the stack; an empty text takes its line and shows nothing.
        {"line \"1\" \"2\" \"3\" above",
         "bbox (0,0) (0.5,0)\n"
         "path (0,0) (0.5,0)\n"
         "text 0 (0.25,0) lines -1\n"
         "text 1 (0.25,0)\n"
         "text 2 (0.25,0) lines 0.5\n"},
        {"\"a\" ljust \"b\" rjust; box \"x\" \"\"",
         "bbox (0,-0.25) (0.75,0.25)\n"
         "text 0 (0,0) ljust lines -0.5\n"
         "text 1 (0,0) rjust lines 0.5\n"
         "box (0.375,0) 0.75x0.5\n"
         "text 2 (0.375,0) lines -0.5\n"},
        {"line \"a\" aligned up right; arc \"c\"",
         "bbox (0,0) (0.75,0.75)\n"
         "path (0,0) (0.5,0.5)\n"
         "text 0 (0.25,0.25) angle 45\n"
         "arc (0.5,0.75) rad 0.25 -90..0\n"
         "text 1 (0.5,0.75)\n"},
        {"plot 3 \"x=%g\"; sprintf(\"%.1f\", 2) ljust",
         "bbox (0,0) (0,0)\ntext 0 (0,0)\ntext 1 (0,0) ljust\n"},
    });
}

TEST(PicLayout, PictureScaledAsPsAsksAndToThePage) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {".PS 2\nbox; box\n.PE\n", "bbox (0,-0.25) (1.5,0.25) scale 1.333\n"},
        // Width and height: the smaller scale of the two.
        {".PS 3 0.5\nbox; box\n.PE\n", "bbox (0,-0.25) (1.5,0.25)\n"},
        {".PS 0 2\nbox; box\n.PE\n", "bbox (0,-0.25) (1.5,0.25) scale 4\n"},
        {".PS\nbox wid 10 ht 2\n.PE\n", "bbox (0,-1) (10,1) scale 0.85\n"},
        {".PS\nbox\n.PF\n", "bbox (0,-0.25) (0.75,0.25) flyback\n"},
    };
    for (const auto& [input, first] : cases) {
        SCOPED_TRACE(input);
        Output o = picture_dumps(input);
        EXPECT_EQ(o.text.substr(0, o.text.find('\n') + 1), first);
        EXPECT_TRUE(o.messages.empty());
    }
}

TEST(PicPositions, PlacesCornersInterpolationsAndAttributes) {
    EXPECT_EQ(printed(region("A: box; print A.ne; print A .w; print A.x, A.y\n"
                             "C: circle at (2,0); print C.nw\n"
                             "E: ellipse at (0,2); print E.se; print E.wid \"x\" E.ht \" \" C.rad\n"
                             "print 1/3 <A.w, A.e>; print 1/4 of the way between A.w and A.e\n"
                             "print (A.n, C.e); print A + (1,2); print A.ne - (0.5, 0.5)\n"
                             "print Here; print upper left of A; print lower right of A; print top of C\n"
                             "print .se of A; print 1/2 <A.w, A.e> + (0, 1) - (1, 0)")),
              (std::vector<std::string>{
                  "0.75, 0.25", "0, 0", "0.375, 0", "1.82322, 0.176777", "0.265165, 1.82322",
                  "0.75x0.5 0.25", "0.25, 0", "0.1875, 0", "0.375, 0", "1.375, 2", "0.25, -0.25",
                  "0.375, 2", "0, 0.25", "0.75, -0.25", "2, 0.25", "0.75, -0.25", "-0.625, 1"}));
    // Objects by their order, and the points of lines and arcs (a line's
    // compass points are its ends; it has no size).
    EXPECT_EQ(
        printed(region("box; box; box wid 2; print 1st box.wid \" \" 2nd last box.x \" \" last box.wid\n"
                       "i = 1; print `i+1'th box.x - 1\n"
                       "L: line from (0,0) to (1,0.5) then to (2,-1)\n"
                       "print L.n \" \" L.s \" \" L.c \" \" L.end \" \" L.wid \" \" L.ht\n"
                       "R: arc; print R.n \" \" R.c \" \" R.start \" \" R.end")),
        (std::vector<std::string>{"0.75 1.125 2", "0.125", "0, 0 2, -1 1, -0.5 2, -1 0 0",
                                  "2, -0.5 2, -0.75 2, -1 2.25, -0.75"}));
}

TEST(PicBlocks, BlocksTheirLabelsAndScopes) {
    expect_pictures({
        {"[box; circle]; box",
         "bbox (0,-0.25) (2,0.25)\n"
         "box (0.375,0) 0.75x0.5\n"
         "circle (1,0) rad 0.25\n"
         "box (1.625,0) 0.75x0.5\n"},
        // A block moves with what is inside it, labels too.
        {"A: [B: box] with .sw at (1,1); circle rad 0.1 at A.B.ne",
         "bbox (1,1) (1.85,1.6)\n"
         "box (1.375,1.25) 0.75x0.5\n"
         "circle (1.75,1.5) rad 0.1\n"},
        {"[C: circle; P: C.e + (1,0)] with .P at (0,0)",
         "bbox (-1.5,-0.25) (-1,0.25)\n"
         "circle (-1.25,0) rad 0.25\n"},
        // A group gives back the place and direction it began with.
        {"{ line up 1; down }; box",
         "bbox (0,-0.25) (0.75,1)\n"
         "path (0,0) (0,1)\n"
         "box (0.375,0) 0.75x0.5\n"},
    });
    // = makes a variable in the block, := changes the one outside.
    EXPECT_EQ(printed(region("x = 3; y = 3; [ x := 5; y = 5 ]; print x \" \" y\n"
                             "B: [ C: circle; D: 1/2 <C.n, C.e> ] with .nw at (5,5)\n"
                             "print B.D; print last [].C.s")),
              (std::vector<std::string>{"5 3", "5.375, 4.875", "5.25, 4.5"}));
}

TEST(PicProgram, MacrosLoopsConditionsAndCopies) {
    // Arguments are text: sq( 1+1 ) is 1+1*1+1.
    EXPECT_EQ(
        printed(region("define sq { $1*$1 }; print sq(3) \" \" sq( 1+1 )\n"
                       "define pair { ($1, $2) }; print pair(1,2)\n"
                       "for i = 1 to 8 by *2 do { print \"i=\" i }\n"
                       "for i = 3 to 1 by -1 do\n{ print \"j=\" i }\n"
                       "for i = 1 to 0 do { print \"never\" }\n"
                       "if 1 > 2 then { print \"yes\" } else { print \"no\" }\n"
                       "if \"ab\" == \"ab\" && !0 then X print \"same\" X\n"
                       "print sprintf(\"%g|%5.2f|%e\", 1.5, 2, 3)\n"
                       "s = 0; for i = 1 to 10 do { s = s + i }; print s\n"
                       "print sin(0) \" \" atan2(1,1)*4 \" \" log(1000) \" \" exp(2) \" \" sqrt(16) "
                       "\" \" int(-2.7) \" \" max(1,2) \" \" min(1,2) \" \" 7%3 \" \" 2^3^2 \" \" -2^2")),
        (std::vector<std::string>{"9 3", "1, 2", "i=1", "i=2", "i=4", "i=8", "j=3", "j=2", "j=1", "no",
                                  "same", "1.5| 2.00|3.000000e+00", "55",
                                  "0 3.14159 3 100 4 -2 2 1 1 512 -4"}));
    expect_pictures({
        // A macro called without arguments, its text put where it stands.
        {"define filter {box ht 0.25 rad 0.125}\nfilter \"a\"; undef filter; box",
         "bbox (0,-0.25) (1.5,0.25)\n"
         "box (0.375,0) 0.75x0.25 rad 0.125\n"
         "text 0 (0.375,0)\n"
         "box (1.125,0) 0.75x0.5\n"},
        {"copy thru { circle rad .1 at ($1,$2) } until \"END\"\n1 2\n\n3 4\nEND\nbox",
         "bbox (0.9,1.9) (3.85,4.25)\n"
         "circle (1,2) rad 0.1\n"
         "circle (3,4) rad 0.1\n"
         "box (3.475,4) 0.75x0.5\n"},
        {"define tall { box ht $1 }\ncopy thru tall\n0.2\n0.3",
         "bbox (0,-0.15) (1.5,0.15)\n"
         "box (0.375,0) 0.75x0.2\n"
         "box (1.125,0) 0.75x0.3\n"},
    });
}

TEST(PicProgram, MacrosLastFromPictureToPicture) {
    Output o = picture_dumps(".PS\ndefine dot {circle rad 0.1 at $1}\nr = 0.3\n.PE\n"
                             ".PS\ndot((1,1)); circle rad r\n.PE\n");
    EXPECT_EQ(o.text,
              "bbox (0,0) (0,0)\n"
              "bbox (0.9,0.7) (1.7,1.3)\n"
              "circle (1,1) rad 0.1\n"
              "circle (1.4,1) rad 0.3\n");
    EXPECT_TRUE(o.messages.empty());
}

TEST(PicTree, PicturesAreNodesWithTheirLabelsAsInlines) {
    const std::vector<Case> cases = {
        // Fonts a label changes stay in it; the text after the picture is
        // in the font it was before.
        {".PS\nbox \"\\fBbold\" \"x\\(->y\"\n.PE\nafter\n",
         "Document\n  Picture /1 sp5\n    PictureText\n      Text B \"bold\"\n    PictureText\n"
         "      Text \"x\u2192y\"\n  Paragraph sp5\n    Text \"after\"\n"},
        // A troff line in the picture changes the labels after it.
        {".PS\n\"a\"\n.ft I\n\"b\"\n.PE\n.PS\n\"c\"\n.PE\n",
         "Document\n  Picture /1 sp5\n    PictureText\n      Text \"a\"\n    PictureText\n"
         "      Text I \"b\"\n  Picture 1 /1 sp10\n    PictureText\n      Text \"c\"\n"},
        {".EQ\ndelim $$\n.EN\n.PS\nbox \"$x sup 2$\"\n.PE\n",
         "Document\n  Picture /1 sp5\n    PictureText\n      InlineMath\n        MathScripts\n"
         "          MathIdent \"x\"\n          MathRow\n          MathNumber \"2\"\n"},
        // A picture that cannot be read: one message with its line, the
        // source kept, the document read on.
        {".LP\nbefore\n.PS 2\nbox\nbox wid\n.PF\nafter\n",
         "Document\n  Paragraph sp3\n    Text \"before\"\n"
         "  Comment 3 sp5 \".PS 2\\nbox\\nbox wid\\n.PF\"\n  Paragraph sp5\n    Text \"after\"\n",
         {"kwilt: in:5: pic: syntax error before the end of the statement; the picture is kept as a "
          "comment"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Output o = tree_of(c.input, format::Package::Ms);
        EXPECT_EQ(o.text, c.expected);
        EXPECT_EQ(o.messages, c.messages);
    }
}

// The package's .PS places the picture: ms centres it; man has no .PS, so
// the picture stands at the left, unless the page loads pic.tmac, whose .PS
// centres it on the line less the indent.
TEST(PicTree, ThePackagePlacesThePicture) {
    const std::pair<const char*, const char*> pages[] = {
        {".TH T 1\n.PS\nbox\n.PE\n", "Document\n  Picture\n"},
        {".TH T 1\n.mso pic.tmac\n.PS\nbox\n.PE\n", "Document\n  Picture /2\n"},
    };
    for (const auto& [page, tree] : pages) {
        SCOPED_TRACE(page);
        EXPECT_EQ(tree_of(page, format::Package::Man).text, tree);
    }
    Output o = latex_body(".TH T 1\n.mso pic.tmac\n.PS\nbox\n.PE\n");
    EXPECT_TRUE(o.text.starts_with("\\par\\noindent\\kwiltpicindent{0.75in}\\begin{tikzpicture}\n")) << o.text;
}

TEST(PicLatex, PicturesAsCentredTikz) {
    Output o = latex_body(".PS\nbox \"50% {$x$}\" dashed; arrow; circle fill \"\\fIc\\fP\" rjust\n.PE\n",
                          format::Package::Ms);
    EXPECT_EQ(o.text,
              "\\kwiltskip{0.5}\n\\begin{center}\n\\begin{tikzpicture}\n"
              "\\useasboundingbox (0in,0in) rectangle (1.75in,0.5in);\n"
              "\\path[draw=black,dash pattern=on 0.05in off 0.05in] (0in,0in) -- (0.75in,0in);\n"
              "\\path[draw=black,dash pattern=on 0.05in off 0.04in] (0.75in,0in) -- (0.75in,0.5in);\n"
              "\\path[draw=black,dash pattern=on 0.05in off 0.05in] (0.75in,0.5in) -- (0in,0.5in);\n"
              "\\path[draw=black,dash pattern=on 0.05in off 0.04in] (0in,0.5in) -- (0in,0in);\n"
              "\\node[inner sep=0pt,outer sep=0pt,anchor=base,yshift={-0.22em}] at (0.375in,0.25in) {50\\% \\{\\$x\\$\\}};\n"
              "\\path[draw=black] (0.75in,0.25in) -- (1.15in,0.25in);\n"
              "\\path[fill=black] (1.25in,0.25in) -- (1.15in,0.275in) -- (1.15in,0.225in) -- cycle;\n"
              "\\definecolor{kwiltpic0}{RGB}{128,128,128}\n"
              "\\path[draw=black,fill=kwiltpic0] (1.5in,0.25in) circle[radius=0.25in];\n"
              "\\node[inner sep=0pt,outer sep=0pt,anchor=base east,yshift={-0.22em}] at (1.5in,0.25in) {\\textit{c}};\n"
              "\\end{tikzpicture}\n\\end{center}\n");
    EXPECT_TRUE(o.messages.empty());
    // tikz is loaded where a picture is, and only there.
    EXPECT_NE(whole_latex(".PS\nbox\n.PE\n", format::Package::Ms).text.find("\\usepackage{tikz}\n"),
              std::string::npos);
    EXPECT_EQ(whole_latex(".LP\ntext\n", format::Package::Ms).text.find("tikz"), std::string::npos);
    // upLaTeX's output is made a PDF by dvipdfmx: TikZ writes for it.
    EXPECT_NE(whole_latex(".PS\nbox\n.PE\n", format::Package::Ms, true)
                  .text.find("\\def\\pgfsysdriver{pgfsys-dvipdfmx.def}\n\\usepackage{tikz}\n"),
              std::string::npos);
}

TEST(PicLatex, SplinesScalingAndFlyback) {
    Output o = latex_body(".PS 1\nspline right 1 then up 1 then right 1\n.PF\n", format::Package::Ms);
    // Half size: from the middle of the first leg a curve bent towards
    // each point between, straight on to the end; after .PF the picture
    // takes no height.
    EXPECT_NE(o.text.find("\\useasboundingbox (0in,0.5in) rectangle (1in,0.5in);\n"), std::string::npos)
        << o.text;
    EXPECT_NE(o.text.find("\\path[draw=black] (0in,0in) -- (0.25in,0in) .. controls (0.4167in,0in) and "
                          "(0.5in,0.0833in) .. (0.5in,0.25in) .. controls (0.5in,0.4167in) and "
                          "(0.5833in,0.5in) .. (0.75in,0.5in) -- (1in,0.5in);\n"),
              std::string::npos)
        << o.text;
}

// A folder with a picture's data and a file outside it, for copy.
class PicFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kwilt-pic-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        std::filesystem::create_directory(root_ / "doc");
        std::ofstream(root_ / "doc" / "points") << "1 2\n3 4\n";
        std::ofstream(root_ / "doc" / "part.pic") << ".PS\ncircle rad 0.5\n.PE\n";
        std::ofstream(root_ / "outside") << "0 0\n";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path root_;
};

TEST_F(PicFiles, CopyReadsWhatSoMayRead) {
    const std::string doc = (root_ / "doc").string();
    roff::Options sandbox;
    sandbox.sandbox = true;
    const std::string input =
        region("copy \"points\" thru { circle rad 0.1 at ($1, $2) }\ncopy \"part.pic\"");
    Output o = picture_dumps(input, sandbox, doc);
    EXPECT_EQ(o.text,
              "bbox (0.9,1.9) (4.1,4.5)\n"
              "circle (1,2) rad 0.1\n"
              "circle (3,4) rad 0.1\n"
              "circle (3.6,4) rad 0.5\n");
    EXPECT_TRUE(o.messages.empty()) << o.messages[0];
    // Outside the document's folder with the sandbox, and with no files
    // read at all: one message each, the picture kept as its source.
    o = picture_dumps(region("copy \"../outside\" thru { box }"), sandbox, doc);
    EXPECT_EQ(o.text, "");
    EXPECT_EQ(o.messages, (std::vector<std::string>{
                              "kwilt: in:2: pic: copy \"../outside\": not below the document's folder; not "
                              "read (--sandbox); the picture is kept as a comment"}));
    roff::Options no_files;
    no_files.read_files = false;
    o = picture_dumps(region("copy \"points\""), no_files, doc);
    EXPECT_EQ(o.messages, (std::vector<std::string>{"kwilt: in:2: pic: copy \"points\": files are not read "
                                                    "here; the picture is kept as a comment"}));
    // A folder is no file.
    o = picture_dumps(region("copy \".\""), {}, doc);
    EXPECT_EQ(o.messages, (std::vector<std::string>{"kwilt: in:2: pic: copy \".\": not a regular file; not "
                                                    "read; the picture is kept as a comment"}));
}

TEST(PicLimits, HostilePicturesEndWithOneMessage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"define f { f x }\nf", "kwilt: in:5: pic: macros nested more than 1000 deep"},
        {"define f { f f }\nf", "kwilt: in:5: pic: macros nested more than 1000 deep"},
        {"define f { [ f ] }\nf",
         "kwilt: in:5: pic: blocks, groups, bodies or parentheses nested more than 64 deep"},
        {"x = " + std::string(70, '(') + "1" + std::string(70, ')'),
         "kwilt: in:4: pic: blocks, groups, bodies or parentheses nested more than 64 deep"},
        {"for i = 1 to 1e9 do {}",
         "kwilt: in:4: pic: loops and copies in the document's pictures run more than "
         "100000 times"},
        {"for i = 1 to 1e9 do { box; box }",
         "kwilt: in:4: pic: the document's pictures make more than 100000 objects"},
        // A macro that brings a kilobyte of comment each time it is called.
        {"define b { # " + std::string(1000, 'x') + "\n}\nfor i = 1 to 1e5 do { b }",
         "kwilt: in:6: pic: macros, loops and copies in the document's pictures bring in more than 4 MB"},
        {"x = 1/0", "kwilt: in:4: pic: division by zero"},
        {"x = sqrt(-1)", "kwilt: in:4: pic: sqrt of a negative number"},
        {"box wid 1e308; box wid 1e308", "kwilt: in:4: pic: the picture is larger than numbers go"},
        {"box \"a", "kwilt: in:4: pic: a string without its closing quote"},
        {"for i = 1 to 2 do { box", "kwilt: in:4: pic: for: a body without its end"},
        {"circle at last box", "kwilt: in:4: pic: there is no last box"},
        {"print y", "kwilt: in:4: pic: there is no variable y"},
        {"box; ]", "kwilt: in:4: pic: syntax error before ']'"},
    };
    for (const auto& [input, message] : cases) {
        SCOPED_TRACE(input);
        auto start = std::chrono::steady_clock::now();
        Output o = tree_of(".LP\na\n" + region(input.c_str()) + "b\n", format::Package::Ms);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(o.messages, (std::vector<std::string>{message + "; the picture is kept as a comment"}));
        // The rest of the document is read on.
        EXPECT_NE(o.text.find("  Comment 3"), std::string::npos) << o.text;
        EXPECT_NE(o.text.find("    Text \"b\"\n"), std::string::npos) << o.text;
    }
}

TEST(PicLimits, ShellCommandsRunNothing) {
    char tmpl[] = "/tmp/kwilt-pic-sh-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string marker = std::string(tmpl) + "/ran";
    Output o = picture_dumps(region(("sh { touch " + marker + " }\nbox").c_str()));
    EXPECT_EQ(o.text, "bbox (0,-0.25) (0.75,0.25)\nbox (0.375,0) 0.75x0.5\n");
    EXPECT_EQ(o.messages,
              (std::vector<std::string>{
                  "kwilt: in:2: pic: sh runs nothing: kwilt never runs a command from its input"}));
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::filesystem::remove_all(tmpl);
}

}  // namespace
}  // namespace kwilt::groff::test
