// A failing environment: output that cannot be written, standard input that
// cannot be read or never ends, a run killed while copying, memory running
// out. Each must end the run with a message and status 255, never pass for
// an empty or complete document.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support.h"

using kwilt_test::run_cli;
using kwilt_test::Streams;

namespace fs = std::filesystem;

namespace {

const std::string kDocument = ".PP\nSome text.\n";

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    const std::string* input;
    Streams streams;
    std::string err;
};

TEST(Environment, WriteAndReadFailuresEndTheRun) {
    Streams full;
    full.stdout_path = "/dev/full";
    Streams closed_out;
    closed_out.close_stdout = true;
    Streams closed_in;
    closed_in.close_stdin = true;
    Streams directory_in;
    directory_in.stdin_path = "/tmp";
    const std::string no_space = "kwilt: cannot write output: No space left on device\n";
    const std::string closed = "kwilt: cannot write output: Bad file descriptor\n";
    const FailureCase cases[] = {
        {"a full device", {"doc"}, nullptr, full, no_space},
        {"the usage text to a full device", {"-h"}, nullptr, full, no_space},
        {"closed standard output", {"doc"}, nullptr, closed_out, closed},
        // The scratch copy must not take the closed output's descriptor.
        {"closed standard output, reading standard input", {}, &kDocument, closed_out, closed},
        {"closed standard input", {}, nullptr, closed_in,
         "kwilt: cannot read standard input: Bad file descriptor\n"},
        {"standard input a directory", {"-m"}, nullptr, directory_in,
         "kwilt: cannot read standard input: Is a directory\n"},
    };
    for (const FailureCase& c : cases) {
        auto r = run_cli(c.args, {{"doc", kDocument}}, c.input, {}, c.streams);
        EXPECT_EQ(r.status, 255) << c.name;
        EXPECT_TRUE(r.err.ends_with(c.err)) << c.name << ": " << r.err;
        EXPECT_EQ(r.out.find("\\end{document}"), std::string::npos) << c.name;
    }
}

// A kwilt process reading standard input from a pipe the test writes.
struct PipedRun {
    pid_t pid = -1;
    int to_stdin = -1;
    std::string dir;

    explicit PipedRun(const std::string& tmpdir) : dir(tmpdir) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[0], 0);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            close(fds[0]);
            close(fds[1]);
            setenv("TMPDIR", dir.c_str(), 1);
            execl(KWILT_BIN, KWILT_BIN, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[0]);
        to_stdin = fds[1];
    }
    ~PipedRun() {
        if (to_stdin >= 0) close(to_stdin);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The exit status, or -1 when the process is still running at the end
    // of the wait.
    int wait_status(std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        int wstatus = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &wstatus, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
};

std::string make_scratch_dir() {
    char tmpl[] = "/tmp/kwilt-env-XXXXXX";
    return mkdtemp(tmpl);
}

// Whether the process holds a descriptor on a file in dir (the scratch
// copy, named or not).
bool holds_file_in(pid_t pid, const std::string& dir) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::string target = fs::read_symlink(fd.path(), ec).string();
        if (!ec && target.starts_with(dir + "/")) return true;
    }
    return false;
}

// Whether the process sleeps, as it does waiting for input.
bool is_sleeping(pid_t pid) {
    std::string stat = kwilt_test::read_file("/proc/" + std::to_string(pid) + "/stat");
    std::size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && stat.compare(name_end, 3, ") S") == 0;
}

TEST(Environment, ScratchNameIsGoneWhileTheCopyIsMade) {
    std::string dir = make_scratch_dir();
    {
        PipedRun run(dir);
        ASSERT_GT(run.pid, 0);
        ASSERT_EQ(write(run.to_stdin, "partial\n", 8), 8);
        // Once the file is open, the only wait is for more input, in the
        // middle of the copy.
        auto copying = [&] { return holds_file_in(run.pid, dir) && is_sleeping(run.pid); };
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!copying() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(copying()) << "not waiting in the copy";
        EXPECT_TRUE(fs::is_empty(dir)) << "scratch name visible during the copy";
    }  // killed here, in the middle of the copy
    EXPECT_TRUE(fs::is_empty(dir)) << "a killed run left its scratch file";
    fs::remove_all(dir);
}

TEST(Environment, EndlessStandardInputStopsAtTheSizeLimit) {
    std::string dir = make_scratch_dir();
    signal(SIGPIPE, SIG_IGN);
    PipedRun run(dir);
    ASSERT_GT(run.pid, 0);
    // kwilt must give up long before this much has been offered.
    constexpr std::size_t kOffered = 16u << 20;
    std::size_t accepted = 0;
    std::thread writer([&] {
        std::string block(65536, '\0');
        while (accepted < kOffered) {
            ssize_t n = write(run.to_stdin, block.data(), block.size());
            if (n <= 0) break;
            accepted += static_cast<std::size_t>(n);
        }
        close(run.to_stdin);
        run.to_stdin = -1;
    });
    int status = run.wait_status(std::chrono::seconds(60));
    writer.join();
    EXPECT_EQ(status, 255);
    // The document limit, the pipe and stdio buffers: well under 1 MB.
    EXPECT_LT(accepted, 1u << 20);
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

// Memory running out in the middle of the run is not the start-up failure.
// The sanitizers reserve more address space than any limit that would
// test this, and their allocator aborts instead of throwing.
TEST(Environment, OutOfMemoryAfterStartUp) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs the allocator of a build without sanitizers";
#else
    // Macros that double their bodies, stopped below the expansion limit;
    // each copy of the document stores another set of those bodies, so the
    // memory runs out after a few documents whatever start-up took.
    std::string doubling = ".de a0\ndoubled text\n..\n";
    for (int i = 1; i <= 19; ++i) {
        std::string before = ".a" + std::to_string(i - 1) + "\n";
        doubling += ".de a" + std::to_string(i) + "\n" + before + before + "..\n";
    }
    Streams small;
    small.address_space = 48u << 20;
    std::vector<std::string> args(8, "d");
    auto r = run_cli(args, {{"d", doubling}}, nullptr, {}, small);
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.err.ends_with("kwilt: out of memory\n")) << r.err.substr(r.err.size() - 300);
    EXPECT_EQ(r.err.find("Cannot malloc"), std::string::npos);
    EXPECT_TRUE(r.preamble_ok);
#endif
}

}  // namespace
