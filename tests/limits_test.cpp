// Depth and size limits: the deepest nestings of translate that an input of
// at most MAXLEN bytes can build use a small, bounded part of the stack, an
// accent operand longer than WORD_LIMIT is left where it stands, and what
// replaced definitions write in one document is held to EXPANSION_LIMIT.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstring>

#include "classic/document.h"
#include "classic/engine/engine.h"
#include "support.h"

using kwilt::classic::TranslatorState;

namespace {

std::string repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// The stack a process gets by default; the deepest run must stay well
// inside it, sanitizer frames included.
constexpr std::size_t kDefaultStack = 8u << 20;
constexpr std::size_t kStackBudget = kDefaultStack / 8;
constexpr unsigned char kPaint = 0xA5;

struct Job {
    std::string input;
    bool man_mode;
    std::string out;
};

void* run_job(void* arg) {
    Job& job = *static_cast<Job*>(arg);
    TranslatorState st;
    std::string diagnostics;
    st.diagnostics_capture = &diagnostics;
    st.man_mode = job.man_mode;
    kwilt::classic::translate(st, job.input.c_str(), job.out, kwilt::classic::DOCUMENT);
    return nullptr;
}

// Runs the translation on a thread with a painted stack of the default
// size and returns how many bytes of it the deepest point used.
std::size_t translate_on_measured_stack(Job& job) {
    void* stack = mmap(nullptr, kDefaultStack, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return kDefaultStack;
    std::memset(stack, kPaint, kDefaultStack);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack, kDefaultStack);
    pthread_t thread;
    std::size_t used = kDefaultStack;
    if (pthread_create(&thread, &attr, run_job, &job) == 0) {
        pthread_join(thread, nullptr);
        // The stack grows down: the lowest overwritten byte marks the depth.
        const unsigned char* bytes = static_cast<const unsigned char*>(stack);
        std::size_t untouched = 0;
        while (untouched < kDefaultStack && bytes[untouched] == kPaint) ++untouched;
        used = kDefaultStack - untouched;
    }
    pthread_attr_destroy(&attr);
    munmap(stack, kDefaultStack);
    return used;
}

struct DeepCase {
    const char* name;
    std::string input;
    bool man_mode;
    std::string level;  // what each nested call writes around the next one
    int depth;
};

// Each input nests as deeply as the collection limits let it: a line
// argument holds 500 bytes and every level needs a few of them.
TEST(NestingDepth, DeepestInputsUseABoundedStack) {
    const std::string delim = ".EQ\ndelim $$\n.EN\n";
    const DeepCase cases[] = {
        // 4 bytes a level: the document's .SH and 125 more, the 500 bytes of
        // its argument.
        {"request lines in line arguments", repeat(".SH ", 126) + "x\n", false, "\\shead{", 126},
        {"the same as a tagged paragraph's tag", ".TP\n" + repeat(".NH ", 126) + "\n", true,
         "\\section{", 125},
        // 6 bytes a level: each body's first line defines the next macro.
        {"definitions in macro bodies", repeat(".de a ", 84) + "x\n..\n", false, "\\def\\a{", 84},
        {"request lines in a macro body", ".de M\n" + repeat(".UL ", 125) + "\n..\n", false,
         "\\undertext{", 125},
        // In-line equations inside the nested request lines.
        {"equation fonts inside request lines",
         delim + repeat(".SH ", 60) + "$" + repeat("bold{", 50) + "x$\n", false, "{\\bf ", 50},
        // A script argument takes a font word and its argument along.
        {"equation fonts in script arguments",
         ".EQ\n" + repeat("x sup bold {", 40) + "\n.EN\n", false, "^{{\\bf x}", 21},
        {"equation fonts in equation fonts", ".EQ\n" + repeat("bold{", 60) + "\n.EN\n", false,
         "{\\bf ", 51},
        {"tables in table cells", repeat(".TS\nl l.\n", 30) + "x\ty\n.TE\n", false,
         "\\par\n\\begin{tabular}{ll}\n", 28},
    };
    for (const DeepCase& c : cases) {
        ASSERT_LE(c.input.size(), static_cast<std::size_t>(kwilt::classic::MAXLEN - 2)) << c.name;
        Job job{c.input, c.man_mode, {}};
        std::size_t used = translate_on_measured_stack(job);
        EXPECT_NE(job.out.find(repeat(c.level, c.depth)), std::string::npos)
            << c.name << ": not nested " << c.depth << " deep\n" << job.out.substr(0, 400);
        EXPECT_LT(used, kStackBudget) << c.name;
        RecordProperty(c.name, std::to_string(used));
    }
}

// Whole documents of the deepest lines: every line nests as deeply again,
// and the stack is reused, not accumulated.
TEST(NestingDepth, FullSizeDocumentOfDeepLines) {
    std::string line = repeat(".SH ", 125) + "\n";
    Job job{repeat(line, (kwilt::classic::MAXLEN - 2) / static_cast<int>(line.size())), false, {}};
    std::size_t used = translate_on_measured_stack(job);
    EXPECT_LT(used, kStackBudget);
    std::size_t nested = 0;
    for (std::size_t p = 0; (p = job.out.find(repeat("\\shead{", 125), p)) != std::string::npos; ++p)
        ++nested;
    EXPECT_EQ(nested, job.input.size() / line.size());
}

// An operand longer than WORD_LIMIT is not moved: the accent is written
// where it stands and no text is lost. Up to the limit the operand moves.
TEST(AccentOperandLimit, LongOperandsStayWhereTheyStand) {
    const std::string g248 = "{" + std::string(248, 'a') + "}";
    const std::string g249 = "{" + std::string(249, 'a') + "}";
    const std::string run = std::string(150, 'a') + "+" + std::string(150, 'b');
    kwilt_test::check(
        {
            {g248 + " bar", "\\bar " + g248},
            {g249 + " bar", g249 + " \\bar"},
            // a double accent
            {g249 + " dot under", g249 + " \\dot{\\under}"},
            // a long blank-free run
            {run + " bar y", run + " \\bar y"},
            // a word after a long group
            {g249 + "x tilde", g249 + "x \\tilde"},
            // short operands after a long group
            {g249 + " x bar", g249 + " \\bar x"},
        },
        kwilt_test::Mode::EQUATION);
}

TEST(AccentOperandLimit, BoundedBackwardScan) {
    const std::string whole = "x {" + std::string(10, 'a') + "} " + std::string(10, 'b');
    const std::size_t end = whole.size();
    std::string all;
    kwilt::classic::Output from_zero(all);
    from_zero.append(whole);
    // The word of 10 bytes is found with a limit of 10, not with 9.
    EXPECT_EQ(from_zero.scan_back_operand(end, 10), end - 10);
    EXPECT_EQ(from_zero.scan_back_operand(end, 9), std::string::npos);
    // A group is found back to its "{"; the start ends an unbounded scan.
    EXPECT_EQ(from_zero.scan_back_operand(14, 11), 2u);
    EXPECT_EQ(from_zero.scan_back_operand(14, 10), std::string::npos);
    std::string tail = whole.substr(0, end - 5);
    kwilt::classic::Output late(tail);
    late.append(whole.substr(end - 5));
    EXPECT_EQ(late.scan_back_operand(end, 5), end - 5);
    EXPECT_EQ(late.scan_back_operand(end, 4), std::string::npos);
}

const std::string kExpansionMessage =
    kwilt::classic::message_text(kwilt::classic::Message::EXPANSION_LIMIT, {kwilt::classic::EXPANSION_LIMIT});

struct Expansion {
    std::string out;
    std::string diagnostics;
    std::size_t expanded = 0;
    int status = 0;  // of the FatalExit, 0 when the translation ended normally
};

Expansion translate_counted(TranslatorState& st, const std::string& input) {
    Expansion e;
    st.diagnostics_capture = &e.diagnostics;
    try {
        kwilt::classic::translate(st, input.c_str(), e.out, kwilt::classic::DOCUMENT);
    } catch (const kwilt::classic::FatalExit& fatal) {
        e.status = fatal.status;
    }
    st.diagnostics_capture = nullptr;
    e.expanded = st.expansion_bytes;
    return e;
}

// A replaced body is copied at every use and bodies hold earlier uses:
// doubling at each level, a few hundred bytes asked for gigabytes. A 60 KB
// body used 800 times (48 MB) grows only quadratically, and is past the
// limit too.
TEST(ExpansionLimit, DocumentsPastTheLimitEndTheRun) {
    const std::string wide = ".de w1\n" + repeat(std::string(500, '<') + "\n", 40) + "..\n";
    const std::pair<const char*, std::string> cases[] = {
        {"macros calling the one before twice",
         kwilt_test::read_file(KWILT_REGRESS_DIR "/doubling-macros.tr")},
        {"eqn defines using the one before twice",
         kwilt_test::read_file(KWILT_REGRESS_DIR "/doubling-defines.tr")},
        {"a body of 60 KB used 800 times", wide + repeat(".w1\n", 800)},
    };
    for (const auto& [name, input] : cases) {
        ASSERT_FALSE(input.empty()) << name;
        ASSERT_LE(input.size(), static_cast<std::size_t>(kwilt::classic::MAXLEN - 2)) << name;
        TranslatorState st;
        Expansion e = translate_counted(st, input);
        EXPECT_EQ(e.status, 255) << name;
        EXPECT_TRUE(e.diagnostics.ends_with(kExpansionMessage)) << name;
        EXPECT_LE(e.expanded, kwilt::classic::EXPANSION_LIMIT) << name;
        EXPECT_LT(e.out.size(), kwilt::classic::EXPANSION_LIMIT) << name;
    }
}

// The limit is what the densest use of the largest body allows: every byte
// of a full-size equation a use of a define whose body translates to
// LINE_LIMIT bytes.
TEST(ExpansionLimit, DensestDocumentOfLineSizedBodiesFits) {
    const std::string head = ".EQ\ndefine @ '" + std::string(250, '~') + "'\n";
    const std::string tail = "\n.EN\n";
    const std::size_t uses = static_cast<std::size_t>(kwilt::classic::MAXLEN - 2) - head.size() - tail.size();
    TranslatorState st;
    Expansion e = translate_counted(st, head + std::string(uses, '@') + tail);
    EXPECT_EQ(e.status, 0) << e.diagnostics.substr(0, 300);
    EXPECT_EQ(e.expanded, uses * kwilt::classic::LINE_LIMIT);
    EXPECT_EQ(e.diagnostics, "illegal TeX macro, @, replacing it\n");
}

// Each byte a replaced body writes counts, and each document starts from 0.
TEST(ExpansionLimit, ExactBoundaryAndOneDocumentAtATime) {
    const std::string define = ".de x1\nabcde\n..\n";
    const std::pair<std::size_t, bool> boundary[] = {
        {kwilt::classic::EXPANSION_LIMIT - 5, true},
        {kwilt::classic::EXPANSION_LIMIT - 4, false},
    };
    for (const auto& [before, fits] : boundary) {
        TranslatorState st;
        translate_counted(st, define);
        st.expansion_bytes = before;
        Expansion e = translate_counted(st, ".x1\n");
        EXPECT_EQ(e.status, fits ? 0 : 255) << before;
        EXPECT_EQ(e.out, fits ? "abcde\n" : "") << before;
    }

    TranslatorState st;
    std::string diagnostics;
    st.diagnostics_capture = &diagnostics;
    std::string input = define;
    std::string output;
    kwilt::classic::convert_document(st, input, output);
    // As if the first document had used the whole limit.
    st.expansion_bytes = kwilt::classic::EXPANSION_LIMIT;
    input = ".x1\n";
    EXPECT_NO_THROW(kwilt::classic::convert_document(st, input, output));
    EXPECT_EQ(output, "abcde\n");
}

}  // namespace
