// TeX commands that a document carries into the LaTeX (in equations, .TH
// arguments, .so names) never make TeX run a program or write a file: they
// are printed as text and reported, and every other command stays.
#include <gtest/gtest.h>

#include <regex>

#include "support.h"

namespace {

using kwilt_test::run_cli;

struct GuardCase {
    const char* input;
    const char* out;       // the LaTeX of the case
    const char* messages;  // what goes to standard error
};

TEST(TexGuard, CommandsAreWrittenAsText) {
    const GuardCase cases[] = {
        {"\\immediate\\write18{touch x} \\alpha\n% \\write18 in a comment\n",
         "{\\tt\\string\\immediate}{\\tt\\string\\write}18{touch x} \\alpha\n% \\write18 in a comment\n",
         "kwilt: \\immediate written as text: TeX must not run programs or write files for a document\n"
         "kwilt: \\write written as text: TeX must not run programs or write files for a document\n"},
        {"\\input |\"touch x\" \\input{ \"|ls\"} \\input paper.tex",
         "{\\tt\\string\\input} |\"touch x\" {\\tt\\string\\input}{ \"|ls\"} \\input paper.tex",
         "kwilt: \\input written as text: TeX must not run programs or write files for a document\n"
         "kwilt: \\input written as text: TeX must not run programs or write files for a document\n"},
        // Other ways to spell a command: ^^ notation, also inside a name and
        // after a backslash, names built at run time, another escape
        // character.
        {"^^5cwrite \\wri^^74e \\^^5c \\csname write\\endcsname \\catcode`|=0",
         "{\\tt\\string^\\string^}5cwrite \\wri{\\tt\\string^\\string^}74e "
         "{\\tt\\char92\\string^\\string^}5c {\\tt\\string\\csname} write\\endcsname "
         "{\\tt\\string\\catcode}`|=0",
         "kwilt: ^^ written as text: TeX must not run programs or write files for a document\n"
         "kwilt: ^^ written as text: TeX must not run programs or write files for a document\n"
         "kwilt: \\^^ written as text: TeX must not run programs or write files for a document\n"
         "kwilt: \\csname written as text: TeX must not run programs or write files for a document\n"
         "kwilt: \\catcode written as text: TeX must not run programs or write files for a document\n"},
        // Escaped backslashes and percent signs are not commands or comments.
        {"\\\\write \\%\\openout", "\\\\write \\%{\\tt\\string\\openout}",
         "kwilt: \\openout written as text: TeX must not run programs or write files for a document\n"},
        {"\\writer \\makeatletter\\@@input|x", "\\writer {\\tt\\string\\makeatletter}\\@@input|x",
         "kwilt: \\makeatletter written as text: TeX must not run programs or write files for a document\n"},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.input);
        kwilt::classic::TranslatorState st;
        std::string diagnostics;
        st.diagnostics_capture = &diagnostics;
        std::string latex = c.input;
        kwilt::classic::defuse_tex_commands(st, latex);
        EXPECT_EQ(latex, c.out);
        EXPECT_EQ(diagnostics, c.messages);
    }
}

// Through the whole translation: the places where the document's own text
// reaches the LaTeX as written.
TEST(TexGuard, NoDocumentMakesTeXRunACommand) {
    const std::regex command(R"(([^\\]|^)(\\\\)*\\(write|immediate|openout|csname|catcode)\b|\^\^|\\input *\|)");
    const std::pair<const char*, std::vector<std::string>> documents[] = {
        {".EQ\n\\immediate\\write18{touch x}\n.EN\n", {}},
        {".EQ\ndelim $$\n.EN\nin $\\csname immediate\\endcsname$ line\n", {}},
        {".so |\"touch x\"\n", {}},
        {".TH \"^^5cwrite18{x}\" 1 \"\\catcode`|=0 |write18{x}\"\n", {"-m"}},
        {".de XX\n.EQ\n\\openout1=x\n.EN\n..\n.XX\n", {}},
    };
    for (const auto& [document, options] : documents) {
        SCOPED_TRACE(document);
        std::string input = document;
        auto r = run_cli(options, {}, &input);
        EXPECT_EQ(r.status, 0);
        // What \string prints is text.
        const std::string body = std::regex_replace(r.body, std::regex(R"(\\string\\|\\string\^)"), "");
        std::smatch m;
        EXPECT_FALSE(std::regex_search(body, m, command)) << m.str() << " in\n" << r.body;
        EXPECT_NE(r.err.find("written as text"), std::string::npos) << r.err;
    }
}

}  // namespace
