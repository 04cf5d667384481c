// Bad input through the whole -g path: an unknown escape, glyph or request
// in any place a macro takes text gives exactly one message and keeps its
// text (an unknown glyph, as in troff, sets nothing), and LaTeX commands written into a document in every construct
// come out as text, never as commands.
#include <gtest/gtest.h>

#include <regex>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

struct Case {
    const char* what;
    const char* input;
    std::vector<std::string> messages;
    const char* kept;  // a text the LaTeX must still hold
    format::Package package = format::Package::Man;
};

TEST(BadInput, OneMessageWhereverTheTextGoes) {
    const std::vector<Case> cases = {
        {"page head", ".TH T\\qX 1 \"2026\\[nosuch]\" \"src\\(zz\" \"Manual\"\n",
         {"kwilt: in:1: unknown escape \\q", "kwilt: in:1: unknown glyph \\[nosuch]",
          "kwilt: in:1: unknown glyph \\(zz"},
         "TqX"},
        {"heading", ".TH T 1\n.SH NA\\qME\n", {"kwilt: in:2: unknown escape \\q"}, "NAqME"},
        {"heading on the next line", ".TH T 1\n.SS\nSub\\[nosuch]\n",
         {"kwilt: in:3: unknown glyph \\[nosuch]"}, "Sub}"},
        {"tag", ".TH T 1\n.TP\n.B \\-x\\qy\nbody\n", {"kwilt: in:3: unknown escape \\q"}, "qy"},
        {"list tag", ".TH T 1\n.IP \\(zz 4\nbody\n", {"kwilt: in:2: unknown glyph \\(zz"}, "body"},
        {"font macro", ".TH T 1\n.BI one\\q two\\[nosuch]\n",
         {"kwilt: in:2: unknown escape \\q", "kwilt: in:2: unknown glyph \\[nosuch]"}, "two}"},
        {"link", ".TH T 1\n.UR https://example.org/\\qa\nthe \\[nosuch] site\n.UE\n",
         {"kwilt: in:2: unknown escape \\q", "kwilt: in:3: unknown glyph \\[nosuch]"}, "the  site"},
        {"string", ".TH T 1\n.ds S a\\qb\n\\*S and \\*S\n", {"kwilt: in:3: unknown escape \\q"},
         "aqb and aqb"},
        {"unknown request", ".TH T 1\n.XY kept words\n", {"kwilt: in:2: unknown request .XY"},
         "kept words"},
        {"control bytes shown by their code", ".TH T 1\n.\x1b]0;t\x07 kept\n.ab \x1b[2J\n",
         {"kwilt: in:2: unknown request .\\x1B]0;t\\x07",
          "kwilt: in:3: .ab: the document stops here: \\x1B[2J"},
         "kept"},
        {"unknown request in a macro run 1024 times from one line",
         ".TH T 1\n.de a0\n.XY kept\n..\n.de a1\n.a0\n.a0\n..\n.de a2\n.a1\n.a1\n..\n"
         ".de a3\n.a2\n.a2\n..\n.de a4\n.a3\n.a3\n..\n.de a5\n.a4\n.a4\n..\n"
         ".de a6\n.a5\n.a5\n..\n.de a7\n.a6\n.a6\n..\n.de a8\n.a7\n.a7\n..\n"
         ".de a9\n.a8\n.a8\n..\n.de b\n.a9\n.a9\n..\n.b\n",
         {"kwilt: in:45: unknown request .XY"}, "% .XY kept\n% .XY kept\n% .XY kept"},
        {"unknown request in a paper", ".PP\n.XY kept words\n", {"kwilt: in:2: unknown request .XY"},
         "kept words", format::Package::Ms},
        {"paper title", ".TL\nTi\\qtle\n.PP\ntext\n", {"kwilt: in:2: unknown escape \\q"}, "Tiqtle",
         format::Package::Ms},
        {"numbered heading", ".NH\nHe\\(zzad\n.PP\ntext\n", {"kwilt: in:2: unknown glyph \\(zz"},
         "Head", format::Package::Ms},
        {"table cell", ".TS\nl l.\na\\qb\tc\\[nosuch]\n.TE\n",
         {"kwilt: in:3: unknown escape \\q", "kwilt: in:3: unknown glyph \\[nosuch]"}, "aqb",
         format::Package::Ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = whole_latex(c.input, c.package);
        EXPECT_EQ(o.messages, c.messages);
        EXPECT_NE(o.text.find(c.kept), std::string::npos) << o.text;
    }
}

// The commands a document could use to read or write files or change how
// TeX reads, written in every way troff allows a backslash: \e, \(rs,
// \[rs], \\ in copy mode, after .eo and after .ec; and in bytes that are no
// UTF-8 but would spell a backslash or a brace if read loosely (overlong
// forms, a surrogate, a code point past Unicode). The same for upLaTeX
// (-j), which takes characters beyond ASCII as they stand.
// What TeX reads of a text: each line up to a % that no backslash
// escapes. (TeX skips the rest of the line there, ^^ and all.)
std::string without_comments(const std::string& tex) {
    std::string out;
    bool escaped = false, comment = false;
    for (char c : tex) {
        if (c == '\n') {
            comment = escaped = false;
        } else if (comment) {
            continue;
        } else if (c == '%' && !escaped) {
            comment = true;
            continue;
        }
        escaped = c == '\\' && !escaped;
        out += c;
    }
    return out;
}

TEST(BadInput, NoLaTeXCommandComesFromTheInput) {
    const std::string payloads[] = {
        "\\einput{/etc/passwd}\\ewrite18{rm}",
        "\\(rsinput{x}\\[rs]catcode`\\(rs^^5c=0",
        "^^5cinput{x} ^^5c^^5cwrite18 $x$ #1 %c &~_{}",
        "\xc1\x9cinput\xc1\xbb/etc/hostname\xc1\xbd \xe0\x81\x9cwrite18\xe0\x81\xbb",
        "\xf0\x80\x81\x9cinput\xed\xa0\x80\xf4\x90\x80\x80\xc0\xdc\xff\xfe\x80",
    };
    // Each construct holds the payload at every @.
    const std::vector<std::pair<const char*, format::Package>> constructs = {
        {".TH @ 1 \"@\" \"@\" \"@\"\n.SH @\n.SS @\n@\n", format::Package::Man},
        {".TH T 1\n.TP\n@\n@\n.IP \"@\" 4\n@\n.B @\n.BI @ @\n.SM @\n", format::Package::Man},
        {".TH T 1\n.UR @\n@\n.UE @\n.MT @\n@\n.ME\n.SY @\n.OP @ @\n.YS\n", format::Package::Man},
        {".TH T 1\n.EX\n@\n.EE\n.nf\n.ce\n@\n@\n.fi\n.RS @\n@\n.RE\n", format::Package::Man},
        {".TH T 1\n.de M\n.B \"\\\\$1\"\n@ \\\\$2\n..\n.M @ @\n.ds S @\n\\*S\n", format::Package::Man},
        {".TL\n@\n.AU\n@\n.AI\n@\n.AB\n@\n.AE\n.NH\n@\n.SH\n@\n.PP\n@\n.IP @\n@\n.QP\n@\n",
         format::Package::Ms},
        {".LP\n.DS\n@\n.DE\n.TS\nallbox;\nl l.\n@\t@\n.T{\n@\n.T}\t@\n.TE\n.EQ\n\"@\"\n.EN\n",
         format::Package::Ms},
    };
    const std::regex command(R"(\\(input|include|write|openout|immediate|catcode|csname|special|def)|\^\^)");
    for (const std::string& payload : payloads) {
        for (const auto& [construct, package] : constructs) {
            std::string input;
            for (const char* p = construct; *p; ++p) {
                if (*p == '@') input += payload;
                else input += *p;
            }
            for (const std::string& text : {input, ".eo\n" + std::regex_replace(input, std::regex(R"(\\e|\\\(rs|\\\[rs\])"), "\\")})
            for (bool japanese : {false, true}) {
                SCOPED_TRACE(text);
                SCOPED_TRACE(japanese ? "-j" : "");
                Output o = whole_latex(text, package, japanese);
                std::smatch m;
                const std::string read = without_comments(o.text);
                EXPECT_FALSE(std::regex_search(read, m, command)) << "command " << m.str() << " in\n"
                                                                  << o.text;
                EXPECT_NE(o.text.find("input"), std::string::npos) << o.text;
            }
        }
    }
}

}  // namespace
}  // namespace kwilt::groff::test
