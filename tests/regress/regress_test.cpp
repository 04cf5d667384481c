// Regressions kept for good: every input a fuzzer once found, replayed as
// the fuzzer ran it, and the benchmark's worst cases (of the default
// translation and of -g), whose translation time must grow in proportion
// to their size.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <vector>

#include "groff_documents.h"
#include "heap_count.h"
#include "one_input.h"
#include "support.h"
#include "worst_cases.h"

namespace fs = std::filesystem;

namespace {

// What the fuzz script allows one input before it calls the input slow.
constexpr auto kInputTimeBound = std::chrono::seconds(20);

// The processor time this thread has used: other work on a busy machine
// does not count in it.
double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The files of tests/regress other than sources. A name that starts with
// a fuzz target's name ("translate_fuzzer-crash-...", as the fuzz script
// leaves findings) is an input of that target; any other file is a
// document, replayed with and without -m, and with -g -m.
TEST(Regress, EveryFuzzFindingReplays) {
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(KWILT_REGRESS_DIR)) {
        std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && ext != ".cpp" && ext != ".h") inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << KWILT_REGRESS_DIR;
    for (const fs::path& path : inputs) {
        const std::string name = path.filename().string();
        const std::string bytes = kwilt_test::read_file(path.string());
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // Processor time, so that a loaded machine does not fail the bound.
        const double start = thread_seconds();
        if (name.starts_with("translate_fuzzer-")) {
            kwilt_fuzz::translate_input(data, bytes.size());
        } else if (name.starts_with("document_fuzzer-")) {
            kwilt_fuzz::document_input(data, bytes.size());
        } else if (name.starts_with("groff_fuzzer-")) {
            kwilt_fuzz::groff_input(data, bytes.size());
        } else {
            for (char man : {'\0', '\1'}) {
                std::string input = man + bytes;
                kwilt_fuzz::document_input(reinterpret_cast<const std::uint8_t*>(input.data()),
                                           input.size());
            }
            std::string input = '\1' + bytes;
            kwilt_fuzz::groff_input(reinterpret_cast<const std::uint8_t*>(input.data()),
                                    input.size());
        }
        EXPECT_LT(thread_seconds() - start, std::chrono::duration<double>(kInputTimeBound).count())
            << name;
    }
}


// Seconds for one translation of text as the first document of a run.
double translation_seconds(const std::string& text, int repeats) {
    double start = thread_seconds();
    for (int i = 0; i < repeats; ++i) {
        kwilt::classic::TranslatorState st;
        std::string diagnostics;
        st.diagnostics_capture = &diagnostics;
        std::string input = text;
        std::string output;
        kwilt::classic::convert_document(st, input, output);
    }
    return (thread_seconds() - start) / repeats;
}

// Four times the input may take four times as long, and the bound leaves
// room for caches and a busy machine; a translation that slipped to
// quadratic time takes sixteen times as long. The best of several runs of
// each size, taken in turns, is compared; each run is long enough for the
// clock.
TEST(Regress, WorstCasesGrowLinearly) {
    constexpr double kGrowthBound = 9.0;
    constexpr int kRuns = 7;
    for (const kwilt_worst::WorstCase& w : kwilt_worst::worst_cases) {
        const std::string once = w.make(1);
        const std::string four = w.make(4);
        ASSERT_LE(four.size(), static_cast<std::size_t>(kwilt::classic::MAXLEN - 2)) << w.name;
        double probe = translation_seconds(once, 1);
        int repeats = std::clamp(static_cast<int>(0.005 / std::max(probe, 1e-7)), 1, 1000);
        double best_once = 1e9;
        double best_four = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            best_once = std::min(best_once, translation_seconds(once, repeats));
            best_four = std::min(best_four, translation_seconds(four, repeats));
        }
        EXPECT_LT(best_four, kGrowthBound * best_once)
            << w.name << ": " << best_once * 1e3 << " ms at 1x, " << best_four * 1e3 << " ms at 4x";
        RecordProperty(w.name, std::to_string(best_four / best_once));
    }
}

// Seconds for one -g translation of text, as the fuzz target runs it.
double groff_seconds(const std::string& text, bool man, int repeats) {
    const std::string input = (man ? '\1' : '\0') + text;
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    double start = thread_seconds();
    for (int i = 0; i < repeats; ++i) kwilt_fuzz::groff_input(data, input.size());
    return (thread_seconds() - start) / repeats;
}

// The same bound for -g, whose inputs have no size limit: a slip to
// quadratic time in the reader, the macros or the writer shows here.
TEST(Regress, GroffWorstCasesGrowLinearly) {
    // The 4x inputs hold strings past glibc's mmap threshold (128 KB): each
    // such block would come from the system afresh and fault in page by
    // page, a cost of the machine's memory, not of the translation, that
    // made 4x take twenty times 1x in a process of its own. Blocks of any
    // size come from the heap here, and freed memory stays there.
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    constexpr double kGrowthBound = 9.0;
    constexpr int kRuns = 7;
    constexpr int kRounds = 3;
    for (const kwilt_groff_docs::WorstCase& w : kwilt_groff_docs::worst_cases) {
        const std::string once = w.make(1);
        const std::string four = w.make(4);
        double probe = groff_seconds(once, w.man, 1);
        int repeats = std::clamp(static_cast<int>(0.005 / std::max(probe, 1e-7)), 1, 1000);
        double best_once = 1e9;
        double best_four = 1e9;
        // A slip to quadratic time fails every round; a busy machine may
        // spoil one, so up to three rounds are measured, the bound looked
        // at after each.
        for (int round = 0; round < kRounds; ++round) {
            for (int run = 0; run < kRuns; ++run) {
                best_once = std::min(best_once, groff_seconds(once, w.man, repeats));
                best_four = std::min(best_four, groff_seconds(four, w.man, repeats));
            }
            if (best_four < kGrowthBound * best_once) break;
        }
        EXPECT_LT(best_four, kGrowthBound * best_once)
            << w.name << ": " << best_once * 1e3 << " ms at 1x, " << best_four * 1e3 << " ms at 4x";
        RecordProperty(w.name, std::to_string(best_four / best_once));
    }
}

// The heap one -g translation holds at its peak, as the fuzz target runs
// it, beyond what was held before.
std::size_t groff_peak_heap(const std::string& text, bool man) {
    const std::string input = (man ? '\1' : '\0') + text;
    kwilt::groff::tree::release_pools();
    kwilt_heap::reset_peak();
    const std::size_t before = kwilt_heap::in_use();
    kwilt_fuzz::groff_input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    return kwilt_heap::peak() - before;
}

// What the memory worst cases of -g hold at their peak for each byte of
// their input, at 1x and 4x: the tree they make, about 170 bytes a node with
// its lists and what the writer holds for it, at a node for each byte or
// two; a few bytes for the conditions on one line. Allocations are the same
// in every run, so the room above the figures of both builds is small: a
// copy of the input or of the table's items held to the end shows, as
// would memory that grows faster than the input.
TEST(Regress, GroffWorstCasesStayWithinTheirMemory) {
    struct Cap {
        const char* name;
        double bytes_per_input_byte;
    };
    const Cap caps[] = {
        {"one_letter_cells", 240},
        {"one_letter_lines", 150},
        {"long_equation", 88},
        {"conditions_on_one_line", 4},
        {"long_definition", 30},
        {"long_ignored_block", 3},
    };
    for (const kwilt_groff_docs::WorstCase& w : kwilt_groff_docs::memory_cases) {
        const Cap* cap = std::find_if(std::begin(caps), std::end(caps),
                                      [&](const Cap& c) { return std::string_view(c.name) == w.name; });
        ASSERT_NE(cap, std::end(caps)) << w.name;
        for (int times : {1, 4}) {
            const std::string text = w.make(times);
            const auto per_byte = static_cast<double>(groff_peak_heap(text, w.man)) / static_cast<double>(text.size());
            EXPECT_LT(per_byte, cap->bytes_per_input_byte) << w.name << " at " << times << "x";
            RecordProperty(std::string(w.name) + "_" + std::to_string(times), std::to_string(per_byte));
        }
    }
}

}  // namespace
