// Real documents under the sanitizers: every document of the shared corpus
// and a fixed sample of the system's section 1 manual pages go through the
// built program, each in its own process with a time bound, with the
// default translation and with -g; the pages over the default
// translation's 32 KB limit go through -g alone. Runs in the sanitizer
// build only; skipped where the documents are absent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A document that takes longer than this has hung.
constexpr unsigned kSecondsPerDocument = 30;
constexpr int kManPageSample = 2000;
// Of the pages over the default translation's limit (a few hundred).
constexpr int kLargeManPageSample = 200;
constexpr int kManShards = 4;
// The largest document the program accepts.
constexpr std::uintmax_t kLargestDocument = 32765;

const std::string kEndingMessages[] = {
    kwilt::classic::message_text(kwilt::classic::Message::TOO_LARGE),
    kwilt::classic::message_text(kwilt::classic::Message::TOO_MANY_DEFINES, {kwilt::classic::MAXDEF}),
    kwilt::classic::message_text(kwilt::classic::Message::TOO_MANY_MACROS, {kwilt::classic::MAXDEF}),
};

fs::path corpus_dir() {
    if (const char* dir = std::getenv("KWILT_CORPUS")) return dir;
    // The shared corpus sits next to the project tree.
    return fs::path(KWILT_SOURCE_DIR).parent_path() / "shared" / "corpus";
}

fs::path man1_dir() {
    const char* dir = std::getenv("KWILT_MAN1");
    return dir ? dir : "/usr/share/man/man1";
}

// Runs argv with stdout and stderr sent to the given files; the child is
// killed by SIGALRM after `seconds`. Returns the exit status, or 128 plus
// the signal that ended it.
int run_bounded(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err,
                unsigned seconds) {
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = open("/dev/null", O_RDONLY);
        if (o < 0 || e < 0 || in < 0) _exit(127);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        alarm(seconds);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The uncompressed size a gzip file records in its last four bytes.
std::uintmax_t gzip_size(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    f.seekg(-4, std::ios::end);
    unsigned char b[4] = {};
    f.read(reinterpret_cast<char*>(b), 4);
    if (!f) return UINTMAX_MAX;
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uintmax_t>(b[3]) << 24;
}

// The pages of at most kLargestDocument bytes (or, with large, the larger
// ones), sorted by name, thinned to an evenly spread sample of at least
// `count` pages (all of them on a system that has fewer).
std::vector<fs::path> man_page_sample(bool large, std::size_t count) {
    std::vector<fs::path> pages;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(man1_dir(), ec)) {
        if (entry.path().extension() != ".gz" || !entry.is_regular_file()) continue;
        if ((gzip_size(entry.path()) > kLargestDocument) == large) pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    std::size_t step = std::max<std::size_t>(1, pages.size() / count);
    std::vector<fs::path> sample;
    for (std::size_t i = 0; i < pages.size(); i += step) sample.push_back(pages[i]);
    return sample;
}

// How -g says that a limit stopped the expansion of macros and strings.
constexpr const char* kGroffLimitStop = "; macros are no longer expanded";

bool ends_with_run_ending_message(const std::string& err) {
    for (const std::string& m : kEndingMessages)
        if (err.ends_with(m)) return true;
    return false;
}

bool has_sanitizer_report(const std::string& err) {
    return err.find("ERROR: AddressSanitizer") != std::string::npos ||
           err.find("ERROR: LeakSanitizer") != std::string::npos ||
           err.find("runtime error:") != std::string::npos;
}

class DocumentRunner {
  public:
    DocumentRunner() {
        char tmpl[] = "/tmp/kwilt-real-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    ~DocumentRunner() { fs::remove_all(dir_); }

    // Converts one document with the given options and records a failure
    // unless it ended well: status 0, or 255 with the message of a limit
    // that ended the run (the default translation's) or stopped expansion
    // (-g's).
    void convert(const fs::path& document, const std::string& shown_name,
                 const std::vector<std::string>& options) {
        std::vector<std::string> argv = {KWILT_BIN};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(document.string());
        const bool groff = std::find(options.begin(), options.end(), "-g") != options.end();
        int status = run_bounded(argv, "/dev/null", dir_ / "stderr", kSecondsPerDocument);
        std::string err = kwilt_test::read_file((dir_ / "stderr").string());
        // A document made to recurse forever (mandoc's regression inputs
        // hold some) stops at a limit: -g then says so and exits 255.
        const bool limit_stop = groff && status == 255 && err.find(kGroffLimitStop) != std::string::npos;
        bool ok = !has_sanitizer_report(err) &&
                  (status == 0 || limit_stop || (!groff && status == 255 && ends_with_run_ending_message(err)));
        ++converted_;
        std::string shown_options;
        for (const std::string& o : options) shown_options += " " + o;
        EXPECT_TRUE(ok) << shown_name << " (kwilt" << shown_options << "): status " << status
                        << (status == 128 + SIGALRM ? " (time bound reached)" : "") << "\n"
                        << err.substr(err.size() > 3000 ? err.size() - 3000 : 0);
    }

    // Decompresses a manual page and converts it with -m and with -g -m,
    // or only with -g -m when it is too large for the default translation.
    void convert_man_page(const fs::path& page, bool large) {
        fs::path text = dir_ / "page";
        int status = run_bounded({"gzip", "-dc", "--", page.string()}, text, dir_ / "gzip.err", 60);
        ASSERT_EQ(status, 0) << "gzip failed on " << page;
        if (!large) convert(text, page.filename().string(), {"-m"});
        convert(text, page.filename().string(), {"-g", "-m"});
    }

    int converted() const { return converted_; }

  private:
    fs::path dir_;
    int converted_ = 0;
};

TEST(RealDocuments, SharedCorpus) {
    if (!kSanitized) GTEST_SKIP() << "runs in the sanitizer build";
    fs::path corpus = corpus_dir();
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<fs::path> documents;
    for (const auto& entry : fs::recursive_directory_iterator(corpus))
        if (entry.is_regular_file() && entry.path().parent_path() != corpus)
            documents.push_back(entry.path());
    std::sort(documents.begin(), documents.end());
    ASSERT_FALSE(documents.empty()) << "the corpus at " << corpus << " holds no documents";
    DocumentRunner runner;
    for (const fs::path& doc : documents) {
        const bool man = doc.parent_path().filename() == "man";
        const std::string name = fs::relative(doc, corpus).string();
        runner.convert(doc, name, man ? std::vector<std::string>{"-m"} : std::vector<std::string>{});
        runner.convert(doc, name, man ? std::vector<std::string>{"-g", "-m"} : std::vector<std::string>{"-g"});
    }
    RecordProperty("documents", runner.converted());
}

class ManPages : public testing::TestWithParam<int> {};

TEST_P(ManPages, SampleOfSectionOne) {
    if (!kSanitized) GTEST_SKIP() << "runs in the sanitizer build";
    std::vector<fs::path> sample = man_page_sample(false, kManPageSample);
    if (sample.empty()) GTEST_SKIP() << "no manual pages in " << man1_dir();
    DocumentRunner runner;
    for (std::size_t i = GetParam(); i < sample.size(); i += kManShards)
        runner.convert_man_page(sample[i], false);
    RecordProperty("pages", runner.converted());
}

// The pages the default translation refuses, read by -g.
TEST_P(ManPages, LargePagesWithGroffReading) {
    if (!kSanitized) GTEST_SKIP() << "runs in the sanitizer build";
    std::vector<fs::path> sample = man_page_sample(true, kLargeManPageSample);
    if (sample.empty()) GTEST_SKIP() << "no manual pages over 32 KB in " << man1_dir();
    DocumentRunner runner;
    for (std::size_t i = GetParam(); i < sample.size(); i += kManShards)
        runner.convert_man_page(sample[i], true);
    RecordProperty("pages", runner.converted());
}

// Shards let ctest spread the pages over the machine's cores.
INSTANTIATE_TEST_SUITE_P(Shards, ManPages, testing::Range(0, kManShards));

}  // namespace
