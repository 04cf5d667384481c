// The command line, the document frame, loading limits and exit statuses,
// checked by running the built binary.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support.h"

using kwilt_test::run_cli;

namespace {

// The exact standard output expected when -h or -? is given. Nothing else, not even the preamble,
// may come with it.
const char* const kUsage =
    " SYNTAX\n"
    "        kwilt [-m] [-j] file1 file2 ...\n"
    "or\n"
    "        kwilt [-m] [-j] < file1 file2 ...\n"
    "\n"
    " Use the -m flag for manual\n"
    " Use the -j flag for Japanese code\n";

// The three-line TeX comment expected before each document's text. The name appears exactly as it
// was passed, so "./d" stays "./d".
std::string comment(const std::string& name) { return "%\n% input file: " + name + "\n%\n"; }

// One run of the binary. files are created before the run, and body is the expected output after
// the preamble, without the \end{document} trailer that the loop appends. err must match standard
// error in full.
struct CliCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;
    const char* input;  // null: no standard input
    std::string body;
    std::string err;
};

// The cases show the reading order. When the last argument is an option or a lone dash, standard
// input is read first. When it is a file, the given input is never read.
TEST(Cli, DocumentsAndOptions) {
    const CliCase cases[] = {
        {"no arguments reads stdin", {}, {}, "Hello\n", comment("stdin") + "Hello\n", "Code : ASCII\n"},
        {"last argument an option reads stdin",
         {"-m"}, {}, "Hi\n", comment("stdin") + "Hi\n", "Code : ASCII\n"},
        {"stdin comes before named files",
         {"d1", "-j"}, {{"d1", "one\n"}}, "zero\n",
         comment("stdin") + "zero\n" + comment("d1") + "one\n", "Code : ASCII\nCode : ASCII\n"},
        {"files only, in order",
         {"d1", "d2"}, {{"d1", "one\n"}, {"d2", "two\n"}}, "unused\n",
         comment("d1") + "one\n" + comment("d2") + "two\n", "Code : ASCII\nCode : ASCII\n"},
        {"unknown flag goes on",
         {"-x", "doc"}, {{"doc", "text\n"}}, nullptr, comment("doc") + "text\n",
         "kwilt: unknown flag -x\nCode : ASCII\n"},
        {"missing file skipped",
         {"a", "nope", "b"}, {{"a", "one\n"}, {"b", "two\n"}}, nullptr,
         comment("a") + "one\n" + comment("b") + "two\n",
         "Code : ASCII\nkwilt: Cannot open nope\nCode : ASCII\n"},
        {"empty file gives its comment only", {"e"}, {{"e", ""}}, nullptr, comment("e"), "Code : ASCII\n"},
        {"lone dash is no option and no file",
         {"d", "-"}, {{"d", "F\n"}}, "S\n", comment("stdin") + "S\n" + comment("d") + "F\n",
         "Code : ASCII\nCode : ASCII\n"},
        {"name written as typed", {"./d"}, {{"d", "x\n"}}, nullptr, comment("./d") + "x\n", "Code : ASCII\n"},
        // A line end in the name would let the rest of it out of the comment.
        {"line ends in a name shown as escapes",
         {"a\nb\r\\c"}, {{"a\nb\r\\c", "x\n"}}, nullptr, comment("a\\nb\\r\\c") + "x\n",
         "Code : ASCII\n"},
        {"translation stops at a NUL byte",
         {"n"}, {{"n", std::string("before\n\0after\n", 14)}}, nullptr, comment("n") + "before\n",
         "Code : ASCII\n"},
        {"a directory cannot be read",
         {".", "d"}, {{"d", "x\n"}}, nullptr, comment("d") + "x\n",
         "kwilt: Cannot open .\nCode : ASCII\n"},
    };
    for (const auto& c : cases) {
        // input is copied into a local so its address can be passed. A null c.input passes
        // nullptr, and the run then gets no standard input.
        std::string input = c.input ? c.input : "";
        auto r = run_cli(c.args, c.files, c.input ? &input : nullptr);
        EXPECT_EQ(r.status, 0) << c.name;
        // An ASSERT returns from the whole test, so one broken preamble stops the remaining cases.
        // r.out is printed to show what came out instead.
        ASSERT_TRUE(r.preamble_ok) << c.name << "\n" << r.out;
        // Every successful run ends with the trailer, including runs that skipped missing or
        // unreadable files.
        EXPECT_EQ(r.body, c.body + "\\end{document}\n") << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

// The -m and -j flags pick the style options and the class. Their order, their place after a file
// and their combined forms -mj and -jm all give the same line.
TEST(Cli, StyleLineForEachOptionCombination) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"d"}, "\\documentstyle[tessel,11pt]{article}"},
        {{"-m", "d"}, "\\documentstyle[quillon]{article}"},
        {{"-j", "d"}, "\\documentstyle[tessel,11pt]{jarticle}"},
        {{"d", "-j", "-m"}, "\\documentstyle[jquillon]{jarticle}"},
        {{"-mj", "d"}, "\\documentstyle[jquillon]{jarticle}"},
        {{"-jm", "d"}, "\\documentstyle[jquillon]{jarticle}"},
    };
    for (const auto& [args, line] : cases) {
        std::string none;
        // An empty standard input is provided for the case whose last argument is -m, since that
        // case reads standard input first.
        auto r = run_cli(args, {{"d", "x\n"}}, &none);
        ASSERT_TRUE(r.preamble_ok) << r.out;
        EXPECT_EQ(r.style_line, line);
        EXPECT_EQ(r.status, 0);
    }
}

// A -h or -? ends the run with only the usage text and status 0, leaving the document and standard
// input unread. In "-xh", -x is reported before h stops the run, and the later -y is never
// reported.
TEST(Cli, UsageEndsTheRunBeforeAnyOutput) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-h", "doc"}, ""},
        {{"doc", "-?"}, ""},
        {{"-xh", "-y"}, "kwilt: unknown flag -x\n"},
    };
    for (const auto& [args, err] : cases) {
        std::string input = "stdin text\n";
        auto r = run_cli(args, {{"doc", ".PP\n"}}, &input);
        EXPECT_EQ(r.out, kUsage);
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(r.status, 0);
    }
}

TEST(Cli, DocumentSizeLimit) {
    // 32765 bytes is the largest document accepted; 32766 is refused.
    std::string fits(32765, 'a');
    auto ok = run_cli({"big"}, {{"big", fits}});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.body, comment("big") + fits + "\\end{document}\n");

    // Refused after the preamble and the earlier document reached stdout.
    std::string too_big(32766, 'a');
    auto r = run_cli({"a", "big", "c"}, {{"a", "one\n"}, {"big", too_big}, {"c", "three\n"}});
    // The refusal gives status 255. Document c is never read, and no trailer is written.
    EXPECT_EQ(r.status, 255);
    ASSERT_TRUE(r.preamble_ok);
    EXPECT_EQ(r.body, comment("a") + "one\n");
    // Only document a gets a Code line; the oversized document gets the refusal message instead.
    EXPECT_EQ(r.err, "Code : ASCII\nSorry: document is too large\n");

    // Standard input is held to the same limit.
    auto s = run_cli({}, {}, &too_big);
    EXPECT_EQ(s.status, 255);
    EXPECT_EQ(s.body, "");
    EXPECT_EQ(s.err, "Sorry: document is too large\n");
}

// A document whose replaced definitions pass the expansion limit ends the
// run like a document that is too large.
TEST(Cli, ExpansionLimit) {
    for (const char* fixture : {"/doubling-macros.tr", "/doubling-defines.tr"}) {
        std::string doubling = kwilt_test::read_file(std::string(KWILT_REGRESS_DIR) + fixture);
        // An unreadable fixture fails here instead of passing as an empty document.
        ASSERT_FALSE(doubling.empty()) << fixture;
        auto r = run_cli({"a", "big", "c"}, {{"a", "one\n"}, {"big", doubling}, {"c", "three\n"}});
        EXPECT_EQ(r.status, 255) << fixture;
        ASSERT_TRUE(r.preamble_ok) << fixture;
        // A short body shows that the expansion stopped before any of it was written.
        ASSERT_LT(r.body.size(), 1000u) << fixture << ": the expansion went on";
        EXPECT_EQ(r.body, comment("a") + "one\n") << fixture;
        EXPECT_TRUE(r.err.ends_with("kwilt: replaced macros and defines expand to more than "
                                    "16383500 bytes in one document\n"))
            << fixture;
    }
}

// TMPDIR points the scratch file into a fresh directory. The directory must stay empty after the
// small input succeeds and after the 40000-byte input is refused for size.
TEST(Cli, ScratchFileIsPrivateAndRemoved) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/kwilt-scratch-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string small = "text\n";
    std::string big(40000, 'b');
    for (const std::string* input : {&small, &big}) {
        auto r = run_cli({}, {}, input, {{"TMPDIR", dir}});
        EXPECT_EQ(r.status, input == &small ? 0 : 255);
        EXPECT_TRUE(fs::is_empty(dir)) << "scratch file left behind";
    }
    fs::remove_all(dir);

    std::string text = "x\n";
    // With no usable scratch directory the run fails with the template path in the message. The
    // preamble is already out, but no document text follows it.
    auto r = run_cli({}, {}, &text, {{"TMPDIR", "/nonexistent-kwilt-dir"}});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "kwilt: Cannot open scratch file [/nonexistent-kwilt-dir/texXXXXXX]\n");
    EXPECT_TRUE(r.preamble_ok);
    EXPECT_EQ(r.body, "");
}

TEST(Cli, JapaneseDocumentsKeepTheirText) {
    // Shift-JIS in, Shift-JIS out, byte for byte where text was copied.
    std::string sjis = "\x88\x9f\x82\xa0 kana\n\x82\xa2\x82\xa4\n";
    std::string euc = "\xb0\xa1 x\n";
    // The Shift-JIS and ASCII documents pass through byte for byte. The EUC document comes out as
    // different bytes, and the Code lines name each detected code in argument order.
    auto r = run_cli({"s", "e", "a"}, {{"s", sjis}, {"e", euc}, {"a", "ascii\n"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body, comment("s") + sjis + comment("e") + "\x88\x9f x\n" + comment("a") +
                          "ascii\n\\end{document}\n");
    EXPECT_EQ(r.err, "Code : SHIFT-JIS\nCode : EUC-Japan\nCode : ASCII\n");
}

}  // namespace

namespace {

TEST(Cli, HostileDocumentsGiveACleanRun) {
    // Deterministic garbage: every byte value, requests, escapes, equation
    // and table openers, two-byte lead bytes at the very end.
    std::string garbage;
    // The fixed seed makes the same bytes on every run. Bits 16 to 23 of each state become one
    // byte, and states divisible by 97 add request and escape openers.
    unsigned state = 12345;
    while (garbage.size() < 32000) {
        state = state * 1103515245u + 12345u;
        garbage.push_back(static_cast<char>((state >> 16) & 0xFF));
        if (state % 97 == 0) garbage += "\n.TS\n.EQ\n.de X\n\\f";
    }
    // The document ends on a byte that would lead a two-byte character with nothing after it.
    garbage.push_back('\xb0');
    std::string long_line(32000, 'w');
    std::string lead_end = "abc\xe0";
    auto r = run_cli({"l", "e", "g"}, {{"g", garbage}, {"l", long_line}, {"e", lead_end}});
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
    ASSERT_TRUE(r.preamble_ok);
    // Only the prefix is checked, since the translation of the random bytes is not fixed. The
    // unfinished lead byte of file e must still be copied as it is.
    EXPECT_TRUE(r.body.starts_with(comment("l") + long_line + comment("e") + "abc\xe0" +
                                   comment("g")));
    EXPECT_TRUE(r.body.ends_with("\\end{document}\n"));
}

}  // namespace

namespace {

// The classic run gives every document its one translator state and its
// -m setting: lists left open end with their document, spacing settings
// carry on, and each document's messages follow its code line.
TEST(Cli, RequestsAcrossDocuments) {
    const std::map<std::string, std::string> files = {
        {"a", ".TH X 1\n.TP\n.B \\-v\nverbose\n.in 5\n"},
        {"b", ".TP\nt\n.in +2\n.XY\n"},
    };
    // With -m, the list opened in a is closed before b's comment, while b's .in +2 gives 7.0em on
    // top of a's 5. Without -m, .TP is unknown: it is commented out and reported after its
    // document's Code line.
    const CliCase cases[] = {
        {"man mode", {"-m", "a", "b"}, files, nullptr,
         comment("a") + "\\phead{X}{1}{}\n\n\\begin{TPlist}{{\\bf --v}}\n\\item[{{\\bf --v}}]\n"
             "verbose\n\\ind{5.0em}\n\\end{TPlist}\n" +
             comment("b") + "\\begin{TPlist}{t}\n\\item[{t}]\n\\ind{7.0em}\n%.XY\n\\end{TPlist}\n",
         "Code : ASCII\nCode : ASCII\nI cannot translate troff macro .XY\n"},
        {"without -m", {"a", "b"}, files, nullptr,
         comment("a") + "\\phead{X 1}\n%.TP\n{\\bf --v}\nverbose\n\\ind{5.0em}\n" +
             comment("b") + "%.TP\nt\n\\ind{7.0em}\n%.XY\n",
         "Code : ASCII\nI cannot translate troff macro .TP\nCode : ASCII\n"
         "I cannot translate troff macro .TP\nI cannot translate troff macro .XY\n"},
    };
    for (const auto& c : cases) {
        auto r = run_cli(c.args, c.files);
        EXPECT_EQ(r.status, 0) << c.name;
        ASSERT_TRUE(r.preamble_ok) << c.name << "\n" << r.out;
        EXPECT_EQ(r.body, c.body + "\\end{document}\n") << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

}  // namespace

namespace {

// The macro, the delimiter and the defines are all made in the first document and used in the
// second. The legal name sq gives a \def, while the illegal c2 is replaced in place by its body.
TEST(Cli, DefinitionsMadeInOneFileServeTheNext) {
    std::string first =
        ".de Qt\n.IP \"$1\"\n$2\n..\n"
        ".EQ\ndelim $$\ndefine sq 'x sup 2'\ndefine c2 'c sub 2'\n.EN\n";
    std::string second = ".Qt (a) said\nthen $sq + c2$ and\n.Qt (b) more\n.PP\n";
    auto r = run_cli({"one", "two"}, {{"one", first}, {"two", second}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body, comment("one") +
                          "\\def\\Qt#1#2{\\begin{itemize}\n\\item[{#1}]\n#2}\n"
                          "\\def\\sq{x^2}\n\n" +
                          comment("two") +
                          "\n\\Qt{(a)}{said}\nthen $\\sq + c_2$ and\n"
                          "\\end{itemize}\n\\Qt{(b)}{more}\n\\end{itemize}\\par\n"
                          "\\end{document}\n");
    // c2 is reported once, when it is defined in the first document, and not again when it is
    // used.
    EXPECT_EQ(r.err, "Code : ASCII\nillegal TeX macro, c2, replacing it\nCode : ASCII\n");
}

}  // namespace
