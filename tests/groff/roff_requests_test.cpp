// The requests the roff layer runs: the requests it hands up, strings a
// package sets, translations, the position of lines from macros, and .so.
// The lines that definitions, macro expansion with its copy mode, strings,
// registers, diversions and control characters give are golden cases
// (tests/groff/regress/roff); the subtle ones say what groff 1.22.4 does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

// The requests handed up to the macro-package layer are one table: each is
// defined for .if d, none is unknown to the formatter, and those it sets or
// accepts print nothing of their own (a title prints its parts).
TEST(RoffRequests, HandedUpRequestsAreKnownToEveryLayer) {
    ASSERT_FALSE(roff::handed_up_requests().empty());
    for (const roff::HandedUpRequest& r : roff::handed_up_requests()) {
        const std::string name(r.name);
        SCOPED_TRACE(name);
        Output defined = roff_lines(".if d " + name + " yes\n");
        EXPECT_EQ(defined.text, "Text \"yes\"\n");
        for (format::Package p : {format::Package::Man, format::Package::Ms}) {
            Output o = tree_of("." + name + "\n", p);
            EXPECT_EQ(o.messages, std::vector<std::string>{});
            if (r.handling != roff::Handling::Prints) {
                EXPECT_EQ(o.text.find("Text"), std::string::npos) << o.text;
            }
        }
    }
    // A name neither layer knows is not defined.
    EXPECT_EQ(roff_lines(".if d zz yes\n").text, "");
}

// Strings a package sets: an alias keeps what it named, and every change
// gives the definitions a new version, and the name changed one of its own.
TEST(RoffRequests, StringsThePackageSets) {
    Diagnostics diag(nullptr);
    roff::Reader reader(diag);
    reader.add_document("in", ".ds A one\n.als B A\n");
    roff::Line line;
    while (reader.next(line)) {
    }
    struct Step {
        const char* name;
        const char* value;
        const char* a;  // A and B after it
        const char* b;
    };
    const Step steps[] = {
        {"A", "two", "two", "one"},
        {"A", "three", "three", "one"},
        {"B", "four", "three", "four"},
        {"C", "five", "three", "four"},
    };
    const char* const names[] = {"A", "B", "C"};
    for (const Step& s : steps) {
        std::uint64_t before = reader.definitions_version();
        std::uint64_t versions[3];
        for (int k = 0; k < 3; ++k) versions[k] = reader.string_version(names[k]);
        reader.set_string(s.name, s.value);
        EXPECT_NE(reader.definitions_version(), before) << s.name << " " << s.value;
        // Only the name set has a new version of its own.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(reader.string_version(names[k]) != versions[k], std::string_view(s.name) == names[k])
                << names[k] << " after " << s.name << " " << s.value;
        EXPECT_EQ(reader.string_value(s.name), s.value);
        EXPECT_EQ(reader.string_value("A"), s.a) << s.value;
        EXPECT_EQ(reader.string_value("B"), s.b) << s.value;
    }
}

TEST(RoffRequests, TranslationsAndCharacters) {
    expect_tokens({
        {".tr ab\nabc\n.tr aa\nabc\n", "\"bbc\"\n\"abc\"\n", {}},
        {".tr \\(bu*\nx\\(buy\n", "\"x*y\"\n", {}},
        // The last of an odd number becomes an unbreakable blank.
        {".tr ~\na~b\n", "\"a\" <~> \"b\"\n", {}},
        {".char \\[myglyph] \\fBXX\\fP\n\\[myglyph]\n.char x yy\naxb\n.rchar x\naxb\n",
         "\\f[B] \"XX\" \\f[P]\n\"ayyb\"\n\"axb\"\n", {}},
        // The hyphenation character prints nothing until .hc ends it.
        {".hc %\ntech%nical\n.hc ^\na%b^c\n.hc\nd^e\n", "\"technical\"\n\"a%bc\"\n\"d^e\"\n", {}},
        // Fields show their text, without delimiters or padding, until .fc
        // ends them.
        {".fc ! :\n!:Town:! !Size:!\n.fc\n!a:!\n", "\"Town Size\"\n\"!a:!\"\n", {}},
    });
}

TEST(RoffRequests, LinesFromMacrosCarryTheCallPosition) {
    Output o = roff_tokens(".de M\n\\\\qx\n..\n\n.M\n.M\n");
    EXPECT_EQ(o.messages, (std::vector<std::string>{"kwilt: in:5: unknown escape \\q",
                                                    "kwilt: in:6: unknown escape \\q"}));
}

TEST(RoffRequests, SourcedFiles) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kwilt_roff_so_" + std::to_string(::getpid()));
    fs::create_directories(root / "doc");
    std::ofstream(root / "doc" / "part.tr") << "from the document's folder\n.so nested.tr\n";
    std::ofstream(root / "doc" / "nested.tr") << "nested\n.so missing.tr\n";
    // The current folder comes first, as in groff; here it is the test's,
    // where part.tr does not exist, so the document's folder gives it.
    Output o = roff_lines(".so part.tr\nback\n", {}, (root / "doc").string());
    EXPECT_EQ(o.text, "Text \"from the document's folder\"\nText \"nested\"\nText \"back\"\n");
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0], "kwilt: " + (root / "doc" / "nested.tr").string() +
                                 ":2: .so missing.tr: No such file or directory");
    // A page that only sources another of its manual tree.
    fs::create_directories(root / "man" / "man1");
    std::ofstream(root / "man" / "man1" / "other.1") << "the other page\n";
    o = roff_lines(".so man1/other.1\n", {}, (root / "man" / "man1").string());
    EXPECT_EQ(o.text, "Text \"the other page\"\n");
    EXPECT_TRUE(o.messages.empty());
    // Where both folders have the file, the current folder's is read.
    fs::create_directories(root / "cwd");
    std::ofstream(root / "cwd" / "part.tr") << "from the current folder\n";
    const fs::path before = fs::current_path();
    fs::current_path(root / "cwd");
    o = roff_lines(".so part.tr\n", {}, (root / "doc").string());
    fs::current_path(before);
    EXPECT_EQ(o.text, "Text \"from the current folder\"\n");
    EXPECT_TRUE(o.messages.empty());
    fs::remove_all(root);
}

// Only regular files are read, and a file read again counts as expansion:
// a FIFO would wait for a writer forever, a device would never end, and a
// file that sources itself twice would be read 2^32 times.
TEST(RoffRequests, SourcedFilesThatNeverEnd) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kwilt_roff_so_end_" + std::to_string(::getpid()));
    fs::create_directories(root);
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    std::ofstream(root / "self.tr") << "T\n.so self.tr\n.so self.tr\n";
    Output o = roff_lines(".so fifo\n.so /dev/zero\n.so .\n", {}, root.string());
    EXPECT_EQ(o.messages, (std::vector<std::string>{
                              "kwilt: in:1: .so fifo: not a regular file; not read",
                              "kwilt: in:2: .so /dev/zero: not a regular file; not read",
                              "kwilt: in:3: .so .: not a regular file; not read"}));
    roff::Options small;
    small.max_expansion_bytes = 1 << 16;
    o = roff_lines(".so self.tr\n", small, root.string());
    ASSERT_FALSE(o.messages.empty());
    EXPECT_NE(o.messages.back().find("expanded to more than"), std::string::npos) << o.messages.back();
    EXPECT_LT(o.text.size(), std::size_t(1) << 20);
    fs::remove_all(root);
}

// With the sandbox, .so reads only below the document's folder, by a
// relative name without "..", whatever links and the current folder say.
TEST(RoffRequests, SandboxedSourcedFiles) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kwilt_roff_sandbox_" + std::to_string(::getpid()));
    fs::create_directories(root / "doc" / "sub");
    std::ofstream(root / "doc" / "sub" / "part.tr") << "inside\n.so ../outside.tr\n.so sub/part2.tr\n";
    std::ofstream(root / "doc" / "sub" / "part2.tr") << "inside too\n";
    std::ofstream(root / "outside.tr") << "outside\n";
    fs::create_symlink(root / "outside.tr", root / "doc" / "link.tr");
    fs::create_symlink(root, root / "doc" / "up");
    roff::Options sandbox;
    sandbox.sandbox = true;
    const std::string refused = ": not below the document's folder; not read (--sandbox)";
    struct Case {
        const char* input;
        const char* text;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // Names are taken from the document's folder, also in a sourced file
        // of a folder below it.
        {".so sub/part.tr\n", "Text \"inside\"\nText \"inside too\"\n",
         {"kwilt: " + (root / "doc" / "sub" / "part.tr").string() + ":2: .so ../outside.tr" + refused}},
        {".so /etc/passwd\n.so ../outside.tr\n.so sub/../../outside.tr\n", "",
         {"kwilt: in:1: .so /etc/passwd" + refused, "kwilt: in:2: .so ../outside.tr" + refused,
          "kwilt: in:3: .so sub/../../outside.tr" + refused}},
        {".so link.tr\n.so up/outside.tr\n", "",
         {"kwilt: in:1: .so link.tr" + refused, "kwilt: in:2: .so up/outside.tr" + refused}},
        {".nx /proc/self/cmdline\n", "", {"kwilt: in:1: .nx /proc/self/cmdline" + refused}},
    };
    const fs::path before = fs::current_path();
    fs::current_path(root);  // where outside.tr would be found without the sandbox
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Output o = roff_lines(c.input, sandbox, (root / "doc").string());
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(o.messages, c.messages);
    }
    // Without it, groff's reading: the current folder first.
    Output o = roff_lines(".so outside.tr\n.so link.tr\n", {}, (root / "doc").string());
    EXPECT_EQ(o.text, "Text \"outside\"\nText \"outside\"\n");
    fs::current_path(before);
    fs::remove_all(root);
}

}  // namespace
}  // namespace kwilt::groff::test
