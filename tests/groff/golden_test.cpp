// The golden regress tree of -g (tests/groff/regress, see its README): each
// <case>.in is read as `kwilt -g ARGS -T ... <case>.in` reads it in the
// case's folder, through the library, and what it made is compared with
// the expected files beside it (.lines, .tree, .tex, .err). The cases are
// found when the tests start, so a new one needs no rebuild. With
// KWILT_REGRESS_REWRITE set the expected files are written instead
// (scripts/regress-rewrite.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "groff/groff.h"
#include "groff/latex/latex.h"
#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

namespace fs = std::filesystem;

const fs::path golden_root = KWILT_GOLDEN_DIR;

// The expected files a case may have; .err goes with either run.
const char* const layer_outputs[] = {".lines"};
const char* const document_outputs[] = {".tree", ".tex"};

struct GoldenCase {
    fs::path input;         // <case>.in
    std::string name;       // its path below the root, without .in
    std::string test_name;  // the same as GoogleTest takes it
};

// A failure names the case, not its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

std::vector<GoldenCase> find_cases() {
    std::vector<GoldenCase> cases;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(golden_root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".in") continue;
        GoldenCase c;
        c.input = it->path();
        c.name = fs::relative(c.input, golden_root).replace_extension().generic_string();
        cases.push_back(c);
    }
    std::sort(cases.begin(), cases.end(), [](const GoldenCase& a, const GoldenCase& b) { return a.name < b.name; });
    std::set<std::string> taken;
    for (GoldenCase& c : cases) {
        std::string name;
        for (char ch : c.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        std::string unique = name;
        for (int n = 2; !taken.insert(unique).second; ++n) unique = name + "_" + std::to_string(n);
        c.test_name = unique;
    }
    return cases;
}

std::string read_whole(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// What the args file nearest the case asks for.
struct Args {
    bool man = false;
    bool japanese = false;
    bool sandbox = false;
    std::string problem;  // a word the runner does not know
};

Args args_of(const fs::path& input) {
    Args a;
    fs::path dir = input.parent_path();
    fs::path file;
    for (;;) {
        if (fs::exists(dir / "args")) {
            file = dir / "args";
            break;
        }
        if (fs::equivalent(dir, golden_root) || !dir.has_parent_path() || dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    if (file.empty()) return a;
    std::string text = read_whole(file);
    std::istringstream words(text.substr(0, text.find('\n')));
    std::string word;
    while (words >> word) {
        if (word == "--sandbox") {
            a.sandbox = true;
            continue;
        }
        for (std::size_t k = word[0] == '-' ? 1 : 0; k < word.size(); ++k) {
            if (word[0] != '-' || (word[k] != 'm' && word[k] != 'j' && word[k] != 'g')) {
                a.problem = file.generic_string() + ": " + word + " is none of -m, -j, --sandbox";
                break;
            }
            a.man |= word[k] == 'm';
            a.japanese |= word[k] == 'j';
        }
    }
    return a;
}

// <case>.in, then <case>.in2, <case>.in3 ... while they are there: the
// documents of one run, as named on one command line.
std::vector<fs::path> documents_of(const fs::path& input) {
    std::vector<fs::path> docs{input};
    for (int n = 2; fs::exists(input.string() + std::to_string(n)); ++n)
        docs.emplace_back(input.string() + std::to_string(n));
    return docs;
}

// What a case made: the outputs by extension and the messages as written.
struct Made {
    std::vector<std::pair<std::string, std::string>> outputs;
    std::string err;
};

// Only the outputs pinned are made: a case at the tree's bound pins only
// its messages, and its dump would run to tens of megabytes.
Made run_case(const GoldenCase& c, const Args& args, bool layer_only, const std::set<std::string>& pinned) {
    Diagnostics diag(nullptr);
    diag.keep_messages(true);
    roff::Options reading;
    reading.sandbox = args.sandbox;
    roff::Reader reader(diag, reading);
    for (const fs::path& doc : documents_of(c.input))
        reader.add_document(doc.filename().string(), groff::input_text(read_whole(doc)),
                            doc.parent_path().string());
    Made made;
    if (layer_only) {
        std::string lines;
        roff::Line line;
        while (reader.next(line)) lines += roff::dump_line(line);
        made.outputs.emplace_back(".lines", lines);
    } else {
        tree::Document doc = format::build_document(reader, args.man ? format::Package::Man : format::Package::Ms);
        if (pinned.count(".tree")) made.outputs.emplace_back(".tree", tree::dump(*doc.root));
        if (pinned.count(".tex")) {
            latex::WriterOptions writer;
            writer.japanese = args.japanese;
            std::string latex;
            latex::write_document(doc, writer, latex);
            made.outputs.emplace_back(".tex", body_of(latex));
        }
    }
    for (const std::string& m : diag.messages()) made.err += m + "\n";
    return made;
}

// Lines of a text for the diff; a last line without its newline says so.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(at) + "  [no newline at the end]");
            break;
        }
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

// A diff of two texts, line by line: "-" what was expected, "+" what came,
// three lines of context around the part that differs.
std::string line_diff(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> a = lines_of(expected), b = lines_of(actual);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    constexpr std::size_t CONTEXT = 3;
    std::vector<std::string> out;
    const std::size_t from = head > CONTEXT ? head - CONTEXT : 0;
    out.push_back("@@ from line " + std::to_string(from + 1) + " @@");
    for (std::size_t i = from; i < head; ++i) out.push_back(" " + a[i]);
    const std::size_t n = a.size() - tail - head, m = b.size() - tail - head;
    if (n * m <= 1000000) {
        // The longest common subsequence of the parts that differ, from
        // their ends: common[i][j] for a[head + i ...] and b[head + j ...].
        std::vector<std::vector<std::uint32_t>> common(n + 1, std::vector<std::uint32_t>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                common[i][j] = a[head + i] == b[head + j] ? common[i + 1][j + 1] + 1
                                                          : std::max(common[i + 1][j], common[i][j + 1]);
        std::size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                out.push_back(" " + a[head + i++]);
                ++j;
            } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
                out.push_back("-" + a[head + i++]);
            } else {
                out.push_back("+" + b[head + j++]);
            }
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) out.push_back("-" + a[head + i]);
        for (std::size_t j = 0; j < m; ++j) out.push_back("+" + b[head + j]);
    }
    for (std::size_t i = a.size() - tail; i < a.size() - tail + std::min(tail, CONTEXT); ++i)
        out.push_back(" " + a[i]);
    constexpr std::size_t MAX_SHOWN = 200;
    std::string text;
    for (std::size_t k = 0; k < out.size() && k < MAX_SHOWN; ++k) text += out[k] + "\n";
    if (out.size() > MAX_SHOWN) text += "... " + std::to_string(out.size() - MAX_SHOWN) + " more lines\n";
    return text;
}

bool rewriting() {
    const char* v = std::getenv("KWILT_REGRESS_REWRITE");
    return v && *v;
}

void write_whole(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, Matches) {
    const GoldenCase& c = GetParam();
    const Args args = args_of(c.input);
    ASSERT_EQ(args.problem, "");
    // ms's \*(DY, the date of the run, is this one: 1 January 2000.
    setenv("SOURCE_DATE_EPOCH", "946684800", 1);
    const fs::path stem = fs::path(c.input).replace_extension();
    auto expected_file = [&](const std::string& ext) { return fs::path(stem.string() + ext); };
    std::set<std::string> pinned;
    for (const char* ext : layer_outputs)
        if (fs::exists(expected_file(ext))) pinned.insert(ext);
    const bool layer_only = !pinned.empty();
    for (const char* ext : document_outputs)
        if (fs::exists(expected_file(ext))) pinned.insert(ext);
    if (layer_only && pinned.size() > 1)
        FAIL() << c.name << ": .lines with .tree or .tex; a case pins the roff layer or the document";
    // .err alone pins the messages of the document's run.
    if (pinned.empty() && !fs::exists(expected_file(".err"))) {
        if (!rewriting())
            FAIL() << c.name << ": no expected file; make " << c.name
                   << ".tree (or .tex, .lines) with scripts/regress-rewrite.sh and read it";
        pinned.insert(".tree");
    }
    const Made made = run_case(c, args, layer_only, pinned);
    std::vector<std::pair<std::string, std::string>> compared = made.outputs;
    compared.emplace_back(".err", made.err);
    for (const auto& [ext, text] : compared) {
        const fs::path file = expected_file(ext);
        const bool exists = fs::exists(file);
        // No .err file: no message is expected.
        const std::string expected = exists ? read_whole(file) : "";
        if (rewriting()) {
            if (ext == ".err" && text.empty()) {
                if (exists) fs::remove(file);
            } else if (!exists || expected != text) {
                write_whole(file, text);
            }
            if (expected != text) std::cout << "rewrote " << c.name << ext << "\n";
            continue;
        }
        if (expected != text)
            ADD_FAILURE() << c.name << ext << " (- expected, + made):\n" << line_diff(expected, text);
    }
}

INSTANTIATE_TEST_SUITE_P(Regress, Golden, ::testing::ValuesIn(find_cases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.test_name; });

// Every file of the tree belongs to a case or is one of its settings: an
// expected file whose case was renamed, or a misspelt extension, would
// otherwise never be compared.
TEST(GoldenTree, EveryFileBelongsToACase) {
    std::size_t cases = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(golden_root)) {
        if (!e.is_regular_file()) continue;
        const fs::path& p = e.path();
        const std::string name = p.filename().string(), ext = p.extension().string();
        const std::string shown = fs::relative(p, golden_root).generic_string();
        if (name == "args" || name == "README.md") continue;
        if (ext == ".in") {
            ++cases;
            continue;
        }
        static const std::set<std::string> expected = {".lines", ".tree", ".tex", ".err"};
        fs::path in = p;
        auto digit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
        if (ext.size() > 3 && ext.size() < 8 && ext.starts_with(".in") && std::all_of(ext.begin() + 3, ext.end(), digit)) {
            // A further document of a case: <case>.in2 follows <case>.in.
            const int n = std::stoi(ext.substr(3));
            in.replace_extension(".in");
            EXPECT_TRUE(n >= 2 && (n == 2 || fs::exists(in.string() + std::to_string(n - 1))))
                << shown << ": the documents of a case are .in, .in2, .in3 ... without a gap";
        } else {
            EXPECT_TRUE(expected.count(ext)) << shown << ": not a case's file (.in, .in2 ..., "
                                             << ".lines, .tree, .tex, .err) nor args or README.md";
            in.replace_extension(".in");
        }
        EXPECT_TRUE(fs::exists(in)) << shown << ": no " << in.filename().string() << " beside it";
    }
    EXPECT_GT(cases, 0u) << "no cases below " << golden_root;
}

// The diff a failure shows: only the lines that differ are marked, with
// their context, and a missing newline at the end is named.
TEST(GoldenTree, FailuresShowALineDiff) {
    EXPECT_EQ(line_diff("a\nb\nc\nd\ne\nf\ng\n", "a\nb\nc\nd\nE\nf\ng\n"),
              "@@ from line 2 @@\n b\n c\n d\n-e\n+E\n f\n g\n");
    EXPECT_EQ(line_diff("x\ny\n", "x\nnew\ny\n"), "@@ from line 1 @@\n x\n+new\n y\n");
    EXPECT_EQ(line_diff("x\n", "x"), "@@ from line 1 @@\n-x\n+x  [no newline at the end]\n");
}

}  // namespace
}  // namespace kwilt::groff::test
