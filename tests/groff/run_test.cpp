// The -g run as a user meets it: files and standard input read as one
// input, the codes documents come in, and the messages for what cannot be
// read.
#include <gtest/gtest.h>

#include <map>

#include "../support.h"

namespace {

using kwilt_test::run_cli;

// The LaTeX between the page head and \end{document}.
std::string body_of(const std::string& out) {
    std::size_t begin = out.find("\\manpage{");
    if (begin == std::string::npos) return "(no \\manpage in: " + out + ")";
    begin = out.find('\n', begin) + 1;
    std::size_t end = out.rfind("\\end{document}");
    return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

TEST(GroffRun, CodesOfTheInput) {
    struct Case {
        const char* what;
        std::string page;
        std::string body;
    };
    const Case cases[] = {
        {"UTF-8 as it is", ".TH A 1\ncaf\xc3\xa9 \xe2\x80\x94\n", "caf\xc3\xa9 \\textemdash{}\n\n"},
        {"Latin-1, with the Windows quotes", ".TH A 1\ncaf\xe9 \x93q\x94\n",
         "caf\xc3\xa9 ``q''\n\n"},
        {"UTF-8 with a stray byte", ".TH A 1\n\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                     "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 \xff\n",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 "
         "\xc3\xbf\n\n"},
        {"EUC-JP converted", ".TH A 1\n\xa4\xa2\xa4\xa4\xa4\xa6\xa4\xa8\xa4\xaa\n",
         "[U+3042][U+3044][U+3046][U+3048][U+304A]\n\n"},
        // The second byte of \x95\x5c is a backslash; the code's own 0x5C
        // and 0x7E stay the backslash of the escapes and the tilde.
        {"Shift-JIS converted", ".TH A 1\n\x95\x5c \\fB\x82\xa0\\fP ~x\n",
         "[U+8868] \\textbf{[U+3042]} \\textasciitilde{}x\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = run_cli({"-g", "-m", "page.1"}, {{"page.1", c.page}});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(body_of(r.out), c.body);
        EXPECT_EQ(r.err, "");
    }
}

TEST(GroffRun, FilesAndStandardInputAreOneInput) {
    std::string input = ".TH A 1\n.de Q\n\\\\$1!\n..\n";
    // Standard input comes first when the last argument begins with '-'.
    auto r = run_cli({"-g", "-m", "second", "-"}, {{"second", ".Q hello\n"}}, &input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(body_of(r.out), "hello!\n\n");
    EXPECT_EQ(r.err, "");
}

TEST(GroffRun, MessagesNameTheFileAndLine) {
    auto r = run_cli({"-g", "-m", "page.1"}, {{"page.1", ".TH A 1\n.SH N\n.XY kept\n.so missing.1\n"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(body_of(r.out), "\\kwiltskip{0.4}\n\\section*{N}\n% .XY kept\n");
    EXPECT_EQ(r.err,
              "kwilt: page.1:3: unknown request .XY\n"
              "kwilt: page.1:4: .so missing.1: No such file or directory\n");
}

// A run that could not do all it was asked says so in its status: 1 when
// an input could not be read (the others are still converted), 255 when a
// limit stopped the translation.
TEST(GroffRun, FailuresGiveTheirReasonAndStatus) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::map<std::string, std::string> files = {
        {"page.1", ".TH A 1\ntext\n"},
        {"bomb.1", ".TH A 1\n.de a\n.a\n.a\n..\n.a\n"},
        {"loop.1", ".TH A 1\n.while 1 .nop\n"},
    };
    const Case cases[] = {
        {"missing file", {"-g", "-m", "absent.1", "page.1"}, 1,
         "kwilt: absent.1: No such file or directory\n"},
        {"a folder", {"-g", "-m", ".", "page.1"}, 1, "kwilt: .: Is a directory\n"},
        {"macro bomb", {"-g", "-m", "bomb.1"}, 255, "macros are no longer expanded"},
        {"endless loop", {"-g", "-m", "loop.1"}, 255, "an endless loop?"},
        {"unknown options", {"-g", "-mx", "--nosuch", "page.1"}, 0,
         "kwilt: unknown flag -x\nkwilt: unknown option --nosuch\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = run_cli(c.args, files);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("\\end{document}"), std::string::npos);
    }
    auto r = run_cli({"-g", "-m", "absent.1", "page.1"}, files);
    EXPECT_EQ(body_of(r.out), "text\n\n");
}

// -g -h tells the -g reading's options; the default translation's usage
// stays its own.
TEST(GroffRun, UsageOfTheGroffReading) {
    auto r = run_cli({"-g", "-h"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("usage: kwilt -g [-m | -me | -ms | -man | -mdoc] [-j] [--sandbox] "
                                  "[-T latex|tree|lines]\n       [file ...]\n"))
        << r.out;
    EXPECT_NE(r.out.find("--sandbox   for documents you did not write"), std::string::npos);
    r = run_cli({"-h"});
    EXPECT_TRUE(r.out.starts_with(" SYNTAX\n")) << r.out;
    EXPECT_EQ(r.out.find("--sandbox"), std::string::npos);
}

// -T writes what a layer made instead of the LaTeX: the document tree, or
// the roff layer's lines (with only the roff layer's messages, as no
// package reads them). A value it does not know stops the run before any
// reading.
TEST(GroffRun, WhatTheLayersMade) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const std::map<std::string, std::string> files = {
        {"page.1", ".TH A 1\n.de Q\n\\\\$1!\n..\n.SH N\n.Q hi\n.XY\n"}};
    const std::string tree = "Document\n  Heading 1 sp4\n    Text \"N\"\n  Paragraph\n    Text \"hi!\"\n"
                             "    Comment 7 /1 \".XY\"\n";
    const std::string lines = "Call TH \"A\" \"1\"\nCall SH \"N\"\nText \"hi!\"\nCall XY\n";
    const std::string unknown = "kwilt: page.1:7: unknown request .XY\n";
    const Case cases[] = {
        {"tree", {"-g", "-m", "-T", "tree", "page.1"}, 0, tree, unknown},
        {"tree joined to its letter", {"-gmTtree", "page.1"}, 0, tree, unknown},
        {"lines", {"-g", "-T", "lines", "page.1"}, 0, lines, ""},
        {"the last -T wins", {"-g", "-T", "lines", "-T", "tree", "page.1"}, 0, tree, unknown},
        {"unknown value", {"-g", "-T", "pdf", "page.1"}, 1, "",
         "kwilt: unknown -T value pdf: latex, tree or lines\n"},
        {"no value", {"-g", "page.1", "-T"}, 1, "", "kwilt: -T without a value: latex, tree or lines\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = run_cli(c.args, files);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // -T latex is the default; a value as the last argument leaves
    // standard input to be read, as an option there does.
    EXPECT_EQ(run_cli({"-g", "-m", "-T", "latex", "page.1"}, files).out,
              run_cli({"-g", "-m", "page.1"}, files).out);
    std::string input = "text\n";
    auto r = run_cli({"-g", "-T", "lines"}, {}, &input);
    EXPECT_EQ(r.out, "Text \"text\"\n");
}

// The sandbox from the command line: the document's folder is the one it
// names, standard input's the current one.
TEST(GroffRun, SandboxFromTheCommandLine) {
    const std::map<std::string, std::string> files = {
        {"doc/page.1", ".TH A 1\n.so part\n.so ../secret\n"},
        {"doc/part", "inside\n"},
        {"secret", "outside\n"},
    };
    auto r = run_cli({"-g", "-m", "--sandbox", "doc/page.1"}, files);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(body_of(r.out), "inside\n\n");
    EXPECT_EQ(r.err, "kwilt: doc/page.1:3: .so ../secret: not below the document's folder; not read (--sandbox)\n");
    std::string input = ".TH A 1\n.so secret\n.so /etc/passwd\n";
    r = run_cli({"-g", "-m", "--sandbox"}, files, &input);
    EXPECT_EQ(body_of(r.out), "outside\n\n");
    EXPECT_EQ(r.err, "kwilt: stdin:3: .so /etc/passwd: not below the document's folder; not read (--sandbox)\n");
}

TEST(GroffRun, AnEmptyPageStillTypesets) {
    auto r = run_cli({"-g", "-m", "empty.1"}, {{"empty.1", ""}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(body_of(r.out), "\\mbox{}\n");
}

}  // namespace
