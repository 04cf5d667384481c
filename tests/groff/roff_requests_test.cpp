// The requests the roff layer runs: definitions, macro expansion with its
// copy mode, strings, registers, translations, control characters, .so and
// .ig. Each case is { input, the lines or tokens it gives, messages }; the
// subtle ones say what groff 1.22.4 does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

TEST(RoffRequests, MacroArguments) {
    expect_lines({
        {".de M\n[\\\\$1|\\\\$2] \\\\n(.$ \\\\$0\n..\n.M a \"b c\"\n", "Text \"[a|b c] 2 M\"\n", {}},
        // \$@ keeps the arguments apart, \$* joins them.
        {".de N\n(\\\\n(.$)\n..\n.de M\n.N \\\\$@\n.N \\\\$*\n..\n.M \"a b\" c\n", "Text \"(2)\"\nText \"(3)\"\n", {}},
        {".de M\n\\\\$(10 \\\\$[1+1] \\\\$#\n..\n.M 1 2 3 4 5 6 7 8 9 ten\n", "Text \"ten 2 10\"\n", {}},
        // \$0 is the name the macro was called by.
        {".de M\n\\\\$0\n..\n.als A M\n.A\n", "Text \"A\"\n", {}},
        // Quotes: "" inside quotes is one quote; a closing quote ends the
        // argument; a quote inside an argument is a character; tabs do not
        // separate (groff warns and keeps the tab).
        {".B \"a \"\"b\"\" c\" d\n.B a\"b c\"d\n.B \"a\"b\n.B \"\" x\n.B a\tb\n.B \"open\n",
         "Call B \"a \\\"b\\\" c\" \"d\"\nCall B \"a\\\"b\" \"c\\\"d\"\nCall B \"a\" \"b\"\n"
         "Call B \"\" \"x\"\nCall B \"a\tb\"\nCall B \"open\"\n", {}},
        // An escaped blank does not separate.
        {".B a\\ b c\n", "Call B \"a\\\\ b\" \"c\"\n", {}},
    });
}

TEST(RoffRequests, CopyMode) {
    expect_lines({
        // At definition \\ becomes \ and \n is read; the rest waits.
        {".nr x 1\n.de M\n\\\\nx \\nx \\\\fB\n..\n.nr x 2\n.M\n", "Text \"2 1 \\\\fB\"\n", {}},
        // Macro arguments are read in copy mode too: \\e in an argument is \e
        // (groff prints [a\b]).
        {".de M\n[\\\\$1]\n..\n.M a\\\\eb\n", "Text \"[a\\\\eb]\"\n", {}},
        // ... and so are calls handed to the macro package.
        {".B \\\\(bu\n", "Call B \"\\\\(bu\"\n", {}},
        // Comments in a body go, the line stays (a blank line, as in groff).
        {".de M\nx\n\\\" gone\ny\n..\n.M\n", "Text \"x\"\nText \"\"\nText \"y\"\n", {}},
        // \. is a dot in copy mode: a nested definition ends with \\..
        {".de xx\n.de yy\ninner\n\\\\..\nouter\n..\n.xx\n.yy\n", "Text \"outer\"\nText \"inner\"\n", {}},
        {".ds s a\\\\eb\n\\*s\n", "Text \"a\\\\eb\"\n", {}},
    });
}

TEST(RoffRequests, Definitions) {
    expect_lines({
        {".de M\none\n..\n.am M\ntwo\n..\n.M\n", "Text \"one\"\nText \"two\"\n", {}},
        // A definition ended by .E also calls E.
        {".de E\ncalled\n..\n.de M E\nbody\n.E\n.M\n", "Text \"called\"\nText \"body\"\n", {}},
        {".ds n M\n.dei n\nindirect\n..\n.M\n", "Text \"indirect\"\n", {}},
        // A string that is not defined names no macro (the lines stay
        // text) and no end (".." ends it).
        {".ds n M\n.dei n nosuch\nbody\n..\n.M\n.dei nosuch\ntext\n", "Text \"body\"\nText \"text\"\n", {}},
        {".de1 M\nx\n..\n.M\n.rn M N\n.M\n.N\n", "Text \"x\"\nCall M\nText \"x\"\n", {}},
        {".de M\nx\n..\n.rm M\n.M\n", "Call M\n", {}},
        {".de M\nopen\n", "", {"kwilt: in:1: macro .M is not ended by .."}},
        {".de\n", "", {"kwilt: in:1: a macro definition without a name"}},
        // A document's own macro wins over the package's name.
        {".de TP\nmine \\\\$1\n..\n.TP 5\n", "Text \"mine 5\"\n", {}},
        // Appending: \*M in the lines is the macro before them; an alias
        // keeps what it named; a macro that appends to itself runs on
        // with the lines it had.
        {".de M\na\n..\n.am M\nb\n\\*M\n..\n.M\n", "Text \"a\"\nText \"b\"\nText \"a\"\n", {}},
        {".de M\none\n..\n.als N M\n.am N\ntwo\n..\n.M\n.N\n", "Text \"one\"\nText \"one\"\nText \"two\"\n", {}},
        {".de E\n..\n.de M\n.am M E\nadded\n.E\nbody\n..\n.M\n.M\n",
         "Text \"body\"\nText \"body\"\nText \"added\"\n", {}},
        // A tab ends a name: what follows it in .de and .rm is no further
        // name. In a call, the one blank after the name and any spaces go;
        // a second tab starts the first argument.
        {".de M\tignored\n<\\\\$1;\\\\$2>\n..\n.M\ta\n.M\t b\n.M\t\tc\n.M\t\t d\n",
         "Text \"<a;>\"\nText \"<b;>\"\nText \"<\tc;>\"\nText \"<\t;d>\"\n", {}},
        {".de M E\tignored\nx\n.E\n.M\n", "Call E\nText \"x\"\n", {}},
        {".de M\nx\n..\n.de N\ny\n..\n.rm M\tN\n.M\n.N\n", "Call M\nText \"y\"\n", {}},
    });
}

// Diverted lines stay off the page until the document calls the diversion;
// requests in them run when read, calls and text go into the macro.
TEST(RoffRequests, Diversions) {
    expect_lines({
        {"a\n.di X\nkept \\fBback\n.B \"two words\"\n.nr r 5\n.di\nb \\nr\n.X\n",
         "Text \"a\"\nText \"b 5\"\nText \"kept \\\\fBback\"\nCall B \"two words\"\n", {}},
        // .da appends; a document's macro called inside is expanded as read.
        {".de M\nfrom M\n..\n.di X\none\n.di\n.da X\n.M\n.di\n.X\n",
         "Text \"one\"\nText \"from M\"\n", {}},
        // A diversion never called prints nothing; one never ended says so.
        {".di X\nmeasured\n.di\n.if \\n(dn>0 counted\n.di Y\nlost\n", "Text \"counted\"\n",
         {"kwilt: in:6: diversion .Y not ended by .di: its text is not printed"}},
    });
}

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

TEST(RoffRequests, Strings) {
    expect_lines({
        {".ds s \"  lead\n.as s  more\n[\\*s]\n", "Text \"[  leadmore]\"\n", {}},
        // An alias keeps what it named when either is appended to; a
        // macro appended to reads as a string of its lines.
        {".ds a x\n.als b a\n.as b y\n.as a z\n[\\*a|\\*b]\n", "Text \"[xz|xy]\"\n", {}},
        {".de m\nx\n..\n.as m y\n.as m z\n[\\*m]\n", "Text \"[xyz]\"\n", {}},
        {".ds t abc \\\" comment\n[\\*t]\n.ds u\n[\\*u]\n", "Text \"[abc ]\"\nText \"[]\"\n", {}},
        {".ds g <\\\\$1|\\\\$2>\n\\*[g a \"b c\"]\n", "Text \"<a|b c>\"\n", {}},
        // A string called without arguments sees the macro's (groff: <A>).
        {".de M\n.ds s <\\\\\\\\$1>\n\\\\*s\n..\n.M A\n", "Text \"<A>\"\n", {}},
        {".ds a A\n.rn a b\n.als c b\n.rm b\n[\\*a|\\*b|\\*c]\n", "Text \"[||A]\"\n", {}},
        {".ds s abcdef\n.length n \\*s\n.substring s 1 3\n.chop s\n\\nn \\*s\n", "Text \"6 bc\"\n", {}},
        // Both count what the string holds as written: \(bu is four
        // characters (groff gives 8 1 [u] [de]).
        {".ds s \\(bu\\(bu\n.length m \\*s\n.substring s -1\n.length n \\*s\n\\nm \\nn [\\*s]\n"
         ".ds v abcdef\n.substring v -3 -2\n[\\*v]\n",
         "Text \"8 1 [u]\"\nText \"[de]\"\n", {}},
        {".ds s héllo\n.substring s 1 2\n\\*s\n", "Text \"él\"\n", {}},
        // The output device, as documents test it.
        {"\\*[.T]\n", "Text \"ps\"\n", {}},
    });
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

TEST(RoffRequests, Registers) {
    expect_lines({
        {".nr a 5 2\n\\n+a \\n+a \\n-a \\na\n", "Text \"7 9 7 7\"\n", {}},
        {".nr b 1\n.nr b +3\n.nr b -1\n\\nb\n", "Text \"3\"\n", {}},
        // A blank ends the expression outside parentheses (groff: 3).
        {".nr c (1 + 2) * 3\n\\nc\n", "Text \"3\"\n", {}},
        {".nr p 4\n.af p I\n\\np\n.af p a\n\\np\n.af p 001\n\\np\n\\gp\n", "Text \"IV\"\nText \"d\"\nText \"004\"\nText \"001\"\n", {}},
        {".nr r 1\n.rr r\n.nr s 2\n.rnn s t\n.aln u t\n\\nr \\ns \\nt \\nu\n", "Text \"0 0 2 2\"\n", {}},
        {".nr x abc\n", "", {"kwilt: in:1: .nr x: no numeric expression"}},
        // The version and device registers documents test.
        {"\\n(.g \\n(.x \\n(.y \\n(.Y \\n(.T \\n(.A \\n(.H \\n(.V\n", "Text \"1 1 22 4 1 0 1 1\"\n", {}},
        {".de M\n.shift\n\\\\$1 \\\\n(.$\n..\n.M a b c\n", "Text \"b 2\"\n", {}},
        {".de M\nbefore\n.return\nafter\n..\n.M\nnext\n", "Text \"before\"\nText \"next\"\n", {}},
    });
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

TEST(RoffRequests, ControlCharactersAndRequestsInLines) {
    expect_lines({
        {".cc #\n#B x\n.B y\n#cc\n.B z\n", "Call B \"x\"\nText \".B y\"\nCall B \"z\"\n", {}},
        {"'B x\n.c2 !\n!B y\n'B z\n", "Call 'B \"x\"\nCall 'B \"y\"\nText \"'B z\"\n", {}},
        {".nop .ft B\n.nop   text\n", "Call ft \"B\"\nText \"text\"\n", {}},
        {".do nr x 3\n\\nx\n", "Text \"3\"\n", {}},
        // No name: nothing happens (groff reads no request from these).
        {".\n.  \n.\\\" comment\n..\n.\\&\n.\\}\n", "", {}},
        {".ig\nhidden\n..\nshown\n.ig EE\nhidden\n.EE\nafter\n", "Text \"shown\"\nText \"after\"\n", {}},
        // Requests that would run programs or touch files are not run.
        {".sy rm -rf x\n.pso cat /etc/passwd\n", "",
         {"kwilt: in:1: a request that runs programs or reads or writes files is not run",
          "kwilt: in:2: a request that runs programs or reads or writes files is not run"}},
        // Names of strings make request names.
        {".ds r B\n.\\*r bold\n", "Call B \"bold\"\n", {}},
           // An input trap calls its macro after that many text lines; requests
        // do not count, and it springs once.
        {".de T\nsprung\n..\n.it 2 T\na\n.B x\nb\nc\n", "Text \"a\"\nCall B \"x\"\nText \"b\"\nText \"sprung\"\nText \"c\"\n", {}},
        {".it 1 P\na\nb\n.it 1 P\n.it\nc\n", "Text \"a\"\nCall P\nText \"b\"\nText \"c\"\n", {}},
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
