// Translation speed: throughput of translate over the examples, generated
// ms and man documents and the shared corpus (when present), the growth of
// repetitive worst cases at 1x, 2x and 4x their size, heap allocations per
// input token, and the cost of one whole run of the program; the same for
// the -g reading (BM_Groff*), whose goal is 50 MB/s, with the heap a
// translation holds at its peak for each byte of input.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classic/document.h"
#include "classic/engine/engine.h"
#include "groff/diagnostics.h"
#include "groff/format/format.h"
#include "groff/groff.h"
#include "groff/latex/latex.h"
#include "groff/roff/roff.h"
#include "groff/tree/node.h"
#include "groff_documents.h"
#include "heap_count.h"
#include "worst_cases.h"

namespace fs = std::filesystem;

namespace {

struct Document {
    std::string name;
    std::string text;
    bool man_mode;
};

std::string read_whole(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Top-level tokens as the main loop reads them.
long count_tokens(const std::string& text) {
    long tokens = 0;
    std::string word;
    for (const char* p = text.c_str(); *p; p += kwilt::classic::get_word(p, word)) ++tokens;
    return tokens;
}

// Takes each document through the per-document path of a run (code
// classification and conversion, translation) with a fresh state, as the
// first document of a run; reports input bytes per second and heap
// allocations per input token.
void translate_documents(benchmark::State& state, const std::vector<Document>& docs) {
    std::string in;
    std::string out;
    std::int64_t bytes = 0;
    long tokens = 0;
    for (const Document& d : docs) {
        bytes += static_cast<std::int64_t>(d.text.size());
        tokens += count_tokens(d.text);
    }
    const std::size_t allocs_before = kwilt_heap::allocations();
    for (auto _ : state) {
        for (const Document& d : docs) {
            kwilt::classic::TranslatorState st;
            std::string diagnostics;
            st.diagnostics_capture = &diagnostics;
            st.man_mode = d.man_mode;
            in = d.text;
            try {
                kwilt::classic::convert_document(st, in, out);
            } catch (const kwilt::classic::FatalExit&) {
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    const auto allocs = static_cast<long>(kwilt_heap::allocations() - allocs_before);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["allocs_per_token"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations() * tokens);
    state.counters["docs"] = static_cast<double>(docs.size());
}

using kwilt_worst::repeat_to;

// The largest document the program accepts.
constexpr std::size_t kDocumentSize = kwilt::classic::MAXLEN - 2;

std::string generated_ms() {
    return repeat_to(
        {".NH\nSeams and corners\n.PP\n",
         "A quilt is sewn from \\fIpatches\\fP along \\fBseams\\fP; each costs $2 and\n",
         "about 5% of the thread, so the sum_of seams & corners matters.\n",
         ".IP (a) 5\nSquare patches meet four to a corner.\n",
         ".IP (b) 5\nTriangles meet six to a corner, see [2].\n",
         ".LP\nThe total is $S = 2 n ( n - 1 )$ for an\n.I n\nby\n.I n\nquilt.\n",
         ".EQ (1)\nS = sum from i=1 to n { x sub i sup 2 } over { n + 1 }\n.EN\n",
         ".sp 0.5v\n.DS\nline one\nline two\n.DE\n",
         ".TS\ntab(:);\nl c r.\ncotton:110:8\nlinen:140:12\n.TE\n"},
        kDocumentSize);
}

std::string generated_man() {
    return ".TH QUILT 1 \"13 December 2026\"\n" +
           repeat_to({".SH NAME\nquilt \\- sew patches into a quilt\n",
                      ".SH SYNOPSIS\n.B quilt\n[\\fB\\-abc\\fR] [\\fIfile\\fR ...]\n",
                      ".SH DESCRIPTION\n.PP\n.B quilt\nreads the patches named on the command line\n",
                      "and writes the layout to standard output.\n",
                      ".TP\n.B \\-a\nUse all the patches, even the torn ones.\n",
                      ".TP\n.BI \\-o \" file\"\nWrite to \\fIfile\\fR instead.\n",
                      ".RS\nIndented text in a relative indent.\n.RE\n",
                      ".SH \"SEE ALSO\"\n.BR sew (1),\n.BR thread (5)\n"},
                     kDocumentSize - 40);
}

// Every example; those that are not ms documents are manual pages.
std::vector<Document> examples() {
    std::vector<Document> docs;
    for (const auto& entry : fs::recursive_directory_iterator(KWILT_SOURCE_DIR "/examples")) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().lexically_relative(KWILT_SOURCE_DIR "/examples").string();
        bool man = entry.path().extension() != ".ms";
        docs.push_back({name, read_whole(entry.path()), man});
    }
    std::sort(docs.begin(), docs.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return docs;
}

fs::path corpus_dir() {
    if (const char* dir = std::getenv("KWILT_CORPUS")) return dir;
    return fs::path(KWILT_SOURCE_DIR) / ".." / "shared" / "corpus";
}

std::vector<Document> corpus(const std::string& kind) {
    std::vector<Document> docs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(corpus_dir() / kind, ec))
        docs.push_back({entry.path().filename().string(), read_whole(entry.path()), kind == "man"});
    std::sort(docs.begin(), docs.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return docs;
}

void BM_Examples(benchmark::State& state) {
    static const std::vector<Document> docs = examples();
    translate_documents(state, docs);
}
BENCHMARK(BM_Examples);

void BM_GeneratedMs(benchmark::State& state) {
    static const std::vector<Document> docs = {{"ms", generated_ms(), false}};
    translate_documents(state, docs);
}
BENCHMARK(BM_GeneratedMs);

void BM_GeneratedMan(benchmark::State& state) {
    static const std::vector<Document> docs = {{"man", generated_man(), true}};
    translate_documents(state, docs);
}
BENCHMARK(BM_GeneratedMan);

void corpus_benchmark(benchmark::State& state, const std::string& kind) {
    static std::vector<Document> by_kind[2] = {corpus("ms"), corpus("man")};
    const std::vector<Document>& docs = by_kind[kind == "man"];
    if (docs.empty()) {
        state.SkipWithError("no corpus (set KWILT_CORPUS)");
        return;
    }
    translate_documents(state, docs);
}
BENCHMARK_CAPTURE(corpus_benchmark, CorpusMs, std::string("ms"));
BENCHMARK_CAPTURE(corpus_benchmark, CorpusMan, std::string("man"));

// Repetitive worst cases at 1, 2 and 4 times their unit. Linear
// translation keeps the bytes per second the same at every size.
void worst_case(benchmark::State& state, std::string (*make)(int)) {
    const std::vector<Document> docs = {{"worst", make(static_cast<int>(state.range(0))), false}};
    translate_documents(state, docs);
    state.SetComplexityN(static_cast<std::int64_t>(docs[0].text.size()));
}
BENCHMARK_CAPTURE(worst_case, LongGroupAccents, kwilt_worst::long_group_accents)
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(worst_case, ManyOvers, kwilt_worst::many_overs)
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(worst_case, ManyDefines, kwilt_worst::many_defines)
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(worst_case, LongTable, kwilt_worst::long_table)
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);

// The -g path of a run for each document on its own: code conversion,
// the roff reader, the man or ms macros, the tree and the LaTeX writer,
// messages dropped; input bytes per second, and the most heap a
// translation held (the pools' and the output's kept from one to the next)
// for each byte of the largest document.
void groff_documents(benchmark::State& state, const std::vector<Document>& docs) {
    namespace groff = kwilt::groff;
    std::int64_t bytes = 0;
    std::size_t largest = 1;
    for (const Document& d : docs) {
        bytes += static_cast<std::int64_t>(d.text.size());
        largest = std::max(largest, d.text.size());
    }
    groff::tree::release_pools();
    kwilt_heap::reset_peak();
    const std::size_t held_before = kwilt_heap::in_use();
    std::string out;
    for (auto _ : state) {
        for (const Document& d : docs) {
            groff::Diagnostics diag(nullptr);
            groff::roff::Reader reader(diag);
            reader.add_document(d.name, groff::input_text(d.text));
            groff::tree::Document doc = groff::format::build_document(
                reader, d.man_mode ? groff::format::Package::Man : groff::format::Package::Ms);
            out.clear();
            groff::latex::write_document(doc, {}, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["docs"] = static_cast<double>(docs.size());
    state.counters["peak_heap_per_byte"] =
        static_cast<double>(kwilt_heap::peak() - held_before) / static_cast<double>(largest);
}

// Forty pages and ten papers of 2 to 40 KB, as installed pages and papers
// run, the man pages the larger share.
std::vector<Document> groff_mix() {
    std::vector<Document> docs;
    for (std::size_t i = 0; i < 50; ++i) {
        std::size_t size = 2048 + (i * 7919) % (38 * 1024);
        if (i % 5 == 4)
            docs.push_back({"paper" + std::to_string(i), kwilt_groff_docs::ms_paper(size), false});
        else
            docs.push_back({"page" + std::to_string(i), kwilt_groff_docs::man_page(size), true});
    }
    return docs;
}

void BM_GroffMix(benchmark::State& state) {
    static const std::vector<Document> docs = groff_mix();
    groff_documents(state, docs);
}
BENCHMARK(BM_GroffMix);

void BM_GroffLargeMan(benchmark::State& state) {
    static const std::vector<Document> docs = {{"man", kwilt_groff_docs::man_page(1 << 20), true}};
    groff_documents(state, docs);
}
BENCHMARK(BM_GroffLargeMan);

void BM_GroffLargeMs(benchmark::State& state) {
    static const std::vector<Document> docs = {{"ms", kwilt_groff_docs::ms_paper(1 << 20), false}};
    groff_documents(state, docs);
}
BENCHMARK(BM_GroffLargeMs);

void groff_corpus_benchmark(benchmark::State& state, const std::string& kind) {
    static std::vector<Document> by_kind[2] = {corpus("ms"), corpus("man")};
    const std::vector<Document>& docs = by_kind[kind == "man"];
    if (docs.empty()) {
        state.SkipWithError("no corpus (set KWILT_CORPUS)");
        return;
    }
    groff_documents(state, docs);
}
BENCHMARK_CAPTURE(groff_corpus_benchmark, GroffCorpusMs, std::string("ms"));
BENCHMARK_CAPTURE(groff_corpus_benchmark, GroffCorpusMan, std::string("man"));

// The -g worst cases at 1, 2 and 4 times their unit.
void groff_worst_case(benchmark::State& state, const kwilt_groff_docs::WorstCase& w) {
    const std::vector<Document> docs = {{w.name, w.make(static_cast<int>(state.range(0))), w.man}};
    groff_documents(state, docs);
    state.SetComplexityN(static_cast<std::int64_t>(docs[0].text.size()));
}
BENCHMARK_CAPTURE(groff_worst_case, GroffMacroCalls, kwilt_groff_docs::worst_cases[0])
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffFilledParagraph, kwilt_groff_docs::worst_cases[1])
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffExample, kwilt_groff_docs::worst_cases[2])
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffListItems, kwilt_groff_docs::worst_cases[3])
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffConditions, kwilt_groff_docs::worst_cases[4])
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffStringAppends, kwilt_groff_docs::worst_cases[5])
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffMacroAppends, kwilt_groff_docs::worst_cases[6])
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffLongHeadString, kwilt_groff_docs::worst_cases[7])
    ->Arg(1)->Arg(2)->Arg(4)->Complexity(benchmark::oN);
// The memory worst cases: peak_heap_per_byte stays the same at each size.
BENCHMARK_CAPTURE(groff_worst_case, GroffOneLetterCells, kwilt_groff_docs::memory_cases[0])
    ->Arg(1)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffOneLetterLines, kwilt_groff_docs::memory_cases[1])
    ->Arg(1)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffLongEquation, kwilt_groff_docs::memory_cases[2])
    ->Arg(1)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffConditionsOnOneLine, kwilt_groff_docs::memory_cases[3])
    ->Arg(1)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffLongDefinition, kwilt_groff_docs::memory_cases[4])
    ->Arg(1)->Arg(4)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(groff_worst_case, GroffLongIgnoredBlock, kwilt_groff_docs::memory_cases[5])
    ->Arg(1)->Arg(4)->Complexity(benchmark::oN);

// One whole run of the program on the example paper: start, load,
// classify, translate, write, exit.
void BM_WholeProcess(benchmark::State& state) {
    std::string bin = KWILT_BIN;
    std::string doc = KWILT_SOURCE_DIR "/examples/paper.ms";
    char* argv[] = {bin.data(), doc.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start kwilt");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kwilt failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_WholeProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
