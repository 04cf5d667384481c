// Made-up documents for -g in the shape of today's manual pages and papers
// (generated preambles with their own macros, \f[B] and \(bu escapes, lists,
// examples, tables, equations), built to any size from repeated pieces.
// The benchmark measures -g's throughput on them; the regression tests
// hold the growth of the -g worst cases.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "worst_cases.h"

namespace kwilt_groff_docs {

using kwilt_worst::repeat_to;

// A manual page of about size bytes: a generator's preamble defining its
// own macros and strings, then sections of options, lists and examples.
inline std::string man_page(std::size_t size) {
    const std::string head =
        ".\\\" Generated page: the preamble defines what the body uses.\n"
        ".de Vb\n.ft CW\n.nf\n.ne \\\\$1\n..\n"
        ".de Ve\n.ft R\n.fi\n..\n"
        ".ie n \\{\\\n.ds Lq \\&\"\n.ds Rq \\&\"\n.\\}\n.el \\{\\\n.ds Lq ``\n.ds Rq ''\n.\\}\n"
        ".nr rF 0\n.if \\n(.g .ds Aq \\(aq\n.if !\\n(.g .ds Aq '\n"
        ".TH STITCH 1 \"2026-12-13\" \"stitch 4.2\" \"User Commands\"\n"
        ".SH NAME\nstitch \\- join patches along their seams\n"
        ".SH SYNOPSIS\n.SY stitch\n.OP \\-v\n.OP \\-o file\n.RI [ patch \\&.\\|.\\|.]\n.YS\n";
    const std::vector<std::string> body = {
        ".SH DESCRIPTION\n"
        "\\fBstitch\\fR reads the \\fIpatches\\fR named on the command line and sews\n"
        "them into one quilt, seam by seam; the result goes to standard output\n"
        "unless \\f[B]\\-o\\f[R] names a file.  Each seam costs \\(Po2 and 5% of the\n"
        "thread \\(em see \\*(Lqseams\\*(Rq below.\n",
        ".SS \"Options\"\n.TP\n.BR \\-v \", \" \\-\\-verbose\n"
        "Say what is sewn, patch by patch, on standard error.\n"
        ".TP\n.BI \\-o \" file\"\\fR,\\fP \\-\\-output= file\nWrite the quilt to\n.I file\n.RB ( \\- for standard output).\n"
        ".TP\n\\fB\\-\\-all\\fR\nUse every patch, even the torn ones\\(emthey are mended first.\n",
        ".PP\nThe order of work:\n.IP \\(bu 2\nsquares first, four to a corner;\n"
        ".IP \\(bu 2\ntriangles next, six to a corner;\n.IP \\(bu 2\nborders last.\n",
        ".SH EXAMPLES\n.PP\nSew two patches, then check the seams:\n.PP\n.Vb 4\n"
        "\\&    $ stitch \\-o quilt.q red.p blue.p\n\\&    $ stitch \\-\\-check quilt.q\n"
        "\\&    seams: 4, corners: 1\n.Ve\n",
        ".RS 4\n.nf\n.EX\nstitch \\-v *.p | seam\\-count \\-\\-by\\-colour\n.EE\n.fi\n.RE\n",
        ".SS \"Exit status\"\n.PD 0\n.TP 4\n0\nAll patches were sewn.\n.TP\n1\nA patch could not be read.\n.PD\n",
        ".SH ENVIRONMENT\n.IP \\fBSTITCH_THREAD\\fR 4\nThe thread colour, as \\*(Aqred\\*(Aq or "
        "\\(lqblue\\(rq\\|; the default is \\f(CWwhite\\fP.\n",
        ".SH \"SEE ALSO\"\n.BR seam (1),\n.BR quilt (5),\n.UR https://example.org/stitch\nthe stitch home page\n.UE .\n",
    };
    return head + repeat_to(body, size > head.size() ? size - head.size() : 0);
}

// A paper of about size bytes in the ms macros: headings, paragraphs,
// lists, displays, a table and equations.
inline std::string ms_paper(std::size_t size) {
    const std::string head =
        ".TL\nSeams, Corners and the Cost of a Quilt\n.AU\nA. Patchwork\n.AI\nThe Sewing Room\n"
        ".AB\nHow many seams a quilt needs, and what they cost.\n.AE\n"
        ".EQ\ndelim $$\n.EN\n";
    const std::vector<std::string> body = {
        ".NH 1\nSeams and corners\n.PP\n"
        "A quilt is sewn from \\fIpatches\\fP along \\fBseams\\fP; each costs $2 and\n"
        "about 5% of the thread, so the sum of seams & corners matters.\n",
        ".IP (a) 5\nSquare patches meet four to a corner.\n"
        ".IP (b) 5\nTriangles meet six to a corner, see [2].\n",
        ".LP\nThe total is $S = 2 n ( n - 1 )$ for an\n.I n\nby\n.I n\nquilt.\n",
        ".EQ (1)\nS = sum from i=1 to n { x sub i sup 2 } over { n + 1 }\n.EN\n",
        ".DS\nline one\n    line two, indented\n.DE\n",
        ".TS\ncenter tab(:);\nl c r.\ncotton:110:8\nlinen:140:12\nsilk:90:30\n.TE\n",
        ".NH 2\nThread\n.PP\nThread is measured in \\s-2METRES\\s0, never in \\(lqyards\\(rq;\n"
        ".B bold\nand\n.I italic\nwords run on in the paragraph.\n",
        ".QP\nA quoted paragraph, set narrower than the text around it.\n",
    };
    return head + repeat_to(body, size > head.size() ? size - head.size() : 0);
}

// Repetitive worst cases of -g, about 8 KB a unit: what a quadratic slip
// in the reader, the builder or the writer would show first.
inline std::string many_macro_calls(int times) {
    return ".de Xx\n.B \"\\\\$1\"\n\\\\$2 \\\\$*\n..\n" +
           repeat_to({".Xx word \"two words\" three\n"}, 8000 * static_cast<std::size_t>(times));
}

inline std::string long_filled_paragraph(int times) {
    return ".TH LONG 1\n.SH TEXT\n" +
           repeat_to({"a \\fBbold\\fP word and \\(bu a glyph \\*(lqquoted\\*(rq\n"},
                     8000 * static_cast<std::size_t>(times));
}

inline std::string long_example(int times) {
    return ".TH LONG 1\n.SH EXAMPLE\n.nf\n.ft CW\n" +
           repeat_to({"  line\tof\tcode \\fIwith\\fP tabs\n"}, 8000 * static_cast<std::size_t>(times)) +
           ".fi\n";
}

inline std::string many_list_items(int times) {
    return ".TH LONG 1\n.SH OPTIONS\n" +
           repeat_to({".TP\n.B \\-x\nAn option.\n", ".IP \\(bu 2\nA bullet.\n", ".RS\n.PP\nIn.\n.RE\n"},
                     8000 * static_cast<std::size_t>(times));
}

inline std::string many_conditions(int times) {
    return repeat_to({".if \\n(.g .ds Aq \\(aq\n", ".ie n .ds Q \"\n.el .ds Q ``\n",
                      ".nr N +1\n", ".if \\nN>3 \\{\\\nText \\*Q\\*(Aq\n.\\}\n"},
                     8000 * static_cast<std::size_t>(times));
}

// Appends to one string (.as) and to one macro (.am): each must take the
// time of what it appends, not of what the definition holds already. The
// string is 32 KB a unit, so that copying it whole at each of the 4 KB of
// appends would show even at 1x.
inline std::string many_string_appends(int times) {
    const auto n = static_cast<std::size_t>(times);
    return ".ds x " + std::string(32000 * n, 'a') + "\n" + repeat_to({".as x y\n"}, 4000 * n) + "\\*x\n";
}

inline std::string many_macro_appends(int times) {
    return repeat_to({".am M\nline\n..\n"}, 8000 * static_cast<std::size_t>(times)) + ".M\n";
}

// ms reads its page-head strings again only after a definition changed: a
// long head (32 KB a unit) and another string changed before each of 4 KB
// of paragraphs.
inline std::string long_head_string(int times) {
    const auto n = static_cast<std::size_t>(times);
    return ".ds LH " + std::string(32000 * n, 'a') + "\n" + repeat_to({".as x y\n.PP\nz\n"}, 4000 * n);
}

// Worst cases of -g for memory, 128 KB a unit: each makes a node of the
// tree for every byte or two of input (a table of one-letter cells, lines
// of one letter kept as they are, an equation of one-letter words), reads
// one long line deeply (conditions nested on it), or takes lines of one
// letter into a macro or past .ig. The regression tests hold the heap each
// takes at its peak to its bytes for each byte of input; the benchmark
// reports it.
inline std::string one_letter_cells(int times) {
    return ".TS\nl l l.\n" + repeat_to({"a\tb\tc\n"}, 128000 * static_cast<std::size_t>(times)) + ".TE\n";
}

inline std::string one_letter_lines(int times) {
    return ".nf\n" + repeat_to({"a\n"}, 128000 * static_cast<std::size_t>(times));
}

inline std::string long_equation(int times) {
    return ".EQ\n" + repeat_to({"a b c d\n"}, 128000 * static_cast<std::size_t>(times)) + ".EN\n";
}

inline std::string conditions_on_one_line(int times) {
    return repeat_to({".if 1 "}, 128000 * static_cast<std::size_t>(times)) + "x\n";
}

inline std::string long_definition(int times) {
    return ".de M\n" + repeat_to({"a\n"}, 128000 * static_cast<std::size_t>(times)) + "..\n";
}

inline std::string long_ignored_block(int times) {
    return ".ig\n" + repeat_to({"a\n"}, 128000 * static_cast<std::size_t>(times)) + "..\n";
}

struct WorstCase {
    const char* name;
    std::string (*make)(int);
    bool man;  // -m
};

inline const WorstCase worst_cases[] = {
    {"many_macro_calls", many_macro_calls, true},
    {"long_filled_paragraph", long_filled_paragraph, true},
    {"long_example", long_example, true},
    {"many_list_items", many_list_items, true},
    {"many_conditions", many_conditions, false},
    {"many_string_appends", many_string_appends, false},
    {"many_macro_appends", many_macro_appends, false},
    {"long_head_string", long_head_string, false},
};

inline const WorstCase memory_cases[] = {
    {"one_letter_cells", one_letter_cells, false},
    {"one_letter_lines", one_letter_lines, false},
    {"long_equation", long_equation, false},
    {"conditions_on_one_line", conditions_on_one_line, false},
    {"long_definition", long_definition, false},
    {"long_ignored_block", long_ignored_block, false},
};

}  // namespace kwilt_groff_docs
