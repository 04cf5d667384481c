/*
 * Drives the translator in-process for unit tests and runs the built binary in a forked child for
 * command-line tests. translate_with points the state's diagnostics capture at the result for one
 * call, and translate_text and check build on it with fresh states. run_cli writes the given files
 * into a scratch directory and sends the child's streams to files there. After the child ends it
 * reads those files back, deletes the directory, and splits a recognised preamble from the body.
 */
#include "support.h"

#include "classic/defs/defs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace kwilt_test {

Translation translate_with(kwilt::classic::TranslatorState& st, const std::string& text,
                           kwilt::classic::Scope scope) {
    Translation t;
    st.diagnostics_capture = &t.diagnostics;
    kwilt::classic::translate(st, text.c_str(), t.out, scope);
    // Cleared so a state the caller keeps never points at the local result after it is returned.
    st.diagnostics_capture = nullptr;
    return t;
}

Translation translate_text(const std::string& text, bool man_mode) {
    kwilt::classic::TranslatorState st;
    st.man_mode = man_mode ? 1 : 0;
    return translate_with(st, text);
}

void check(const std::vector<Case>& cases, Mode mode) {
    for (const Case& c : cases) {
        // The input text stops at the first NUL, so the bytes "XY" after it appear in the output
        // only if some reader goes past the terminator.
        const std::string buffer = c.input + std::string("\0XY", 3);
        kwilt::classic::TranslatorState st;
        st.man_mode = mode == Mode::MAN_PAGE;
        st.math_mode = mode == Mode::EQUATION;
        std::string rest;
        Translation t;
        if (mode == Mode::TABLE_BODY) {
            st.diagnostics_capture = &t.diagnostics;
            // Text before the table belongs to the caller and stays.
            std::string text = "before";
            kwilt::classic::Output out(text);
            // Starts at -1 so a call that never sets count fails the ASSERT_GE below.
            int count = -1;
            kwilt::classic::translate_table(st, buffer.c_str(), out, count);
            ASSERT_GE(count, 0) << "input: «" << c.input << "»";
            ASSERT_LE(static_cast<std::size_t>(count), c.input.size()) << "input: «" << c.input << "»";
            ASSERT_TRUE(text.starts_with("before")) << "input: «" << c.input << "»";
            // translate_table appends after the caller's text, so dropping the six bytes of
            // "before" leaves only the table's output.
            t.out = text.substr(6);
            // count is the number of input bytes the table consumed, so for "l.\n.TE\nnext" with
            // five consumed, rest is "\nnext".
            rest = c.input.substr(static_cast<std::size_t>(count));
        } else {
            // EQUATION cases run as a fragment and the other modes as a whole document.
            t = translate_with(st, buffer, mode == Mode::EQUATION ? kwilt::classic::FRAGMENT : kwilt::classic::DOCUMENT);
        }
        EXPECT_EQ(t.out, c.out) << "input: «" << c.input << "»";
        EXPECT_EQ(t.diagnostics, c.messages) << "input: «" << c.input << "»";
        EXPECT_EQ(rest, c.rest) << "input: «" << c.input << "»";
    }
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

namespace {

void write_file(const fs::path& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary);
    f << data;
}

// The preamble: mode line, dated line, two credit blocks, style lines.
const std::regex& preamble_pattern() {
    // Static, so the pattern is compiled once for all runs; group 4 is the \documentstyle line.
    static const std::regex re(
        "% -\\*-YaTeX-\\*-\n"
        "% Converted automatically from troff to LaTeX by kwilt on "
        "(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "[ 0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9]{4}\n"
        "(%[^\n]*\n%[^\n]*\n\n\n){2}"
        "(\\\\documentstyle[^\n]*)\n\\\\begin\\{document\\}\n");
    return re;
}

}  // namespace

RunResult run_cli(const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& files, const std::string* input,
                  const std::map<std::string, std::string>& env, const Streams& streams) {
    // mkdtemp rewrites the XXXXXX in place, which needs a writable array rather than a literal.
    char tmpl[] = "/tmp/kwilt-cli-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    for (const auto& [name, data] : files) {
        fs::create_directories((dir / name).parent_path());
        write_file(dir / name, data);
    }
    // Always written, empty when input is null, so the child's default stdin always exists.
    write_file(dir / ".stdin", input ? *input : std::string());

    pid_t pid = fork();
    if (pid == 0) {
        // _exit skips the parent's atexit handlers and stdio flushing in the child; 127 reports a
        // setup or exec failure.
        if (chdir(dir.c_str()) != 0) _exit(127);
        const char* in_path = streams.stdin_path.empty() ? ".stdin" : streams.stdin_path.c_str();
        int in = open(in_path, O_RDONLY);
        int out = streams.stdout_path.empty()
                      ? open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600)
                      : open(streams.stdout_path.c_str(), O_WRONLY);
        int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // The dup2 copies now hold 0 to 2, so the higher originals are closed.
        for (int fd : {in, out, err})
            if (fd > 2) close(fd);
        if (streams.close_stdin) close(0);
        if (streams.close_stdout) close(1);
        if (streams.address_space) {
            rlimit limit{streams.address_space, streams.address_space};
            setrlimit(RLIMIT_AS, &limit);
        }
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(KWILT_BIN));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(KWILT_BIN, argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    RunResult r;
    // A killed child reports 128 plus the signal, so SIGSEGV (11) gives 139.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = read_file((dir / ".stdout").string());
    r.err = read_file((dir / ".stderr").string());
    fs::remove_all(dir);

    std::smatch m;
    // match_continuous anchors the match at the start of the output, so a preamble later in stdout
    // does not count.
    if (std::regex_search(r.out, m, preamble_pattern(), std::regex_constants::match_continuous)) {
        r.preamble_ok = true;
        r.style_line = m[4].str();
        r.body = r.out.substr(static_cast<std::size_t>(m.length(0)));
    }
    return r;
}

}  // namespace kwilt_test
