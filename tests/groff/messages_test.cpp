// The message table: texts take their arguments by number, a missing one
// stands for nothing, and each layer reports its problems by their names,
// the files a request or a picture cannot read by the reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "groff_support.h"

namespace kwilt::groff::test {
namespace {

TEST(MessageTable, EveryTextUsesEachOfItsArguments) {
    for (std::size_t i = 0; i < MESSAGE_COUNT; ++i) {
        const Message id = static_cast<Message>(i);
        const std::string_view text = message_row(id).text;
        SCOPED_TRACE(text);
        EXPECT_FALSE(text.empty());
        // Arguments that show where they went: one numbered past the
        // highest would be given by every call and never written.
        std::vector<std::string> markers;
        for (std::size_t k = 1; k <= argument_count(id); ++k)
            markers.push_back("<" + std::to_string(k) + ">");
        const std::vector<MessageArg> args(markers.begin(), markers.end());
        const std::string written = format_message(id, args);
        for (const std::string& m : markers) EXPECT_NE(written.find(m), std::string::npos) << m;
    }
}

TEST(MessageTable, ArgumentsGoInByNumber) {
    // One argument twice.
    EXPECT_EQ(format_message(Message::PackageMacroKept, "TP"),
              ".am TP: the macro package's .TP is kept as it is");
    // A char is a character, and a % in an argument is no placeholder.
    EXPECT_EQ(format_message(Message::EqnBodyNotEnded, "define", "%1", '%'),
              "eqn: define %1: no closing %; the body runs to the end of the equation");
    // Numbers in decimal, whatever their width and sign; an unsigned char
    // is a number.
    EXPECT_EQ(format_message(Message::TreeFull, std::numeric_limits<std::uint64_t>::max(),
                             std::numeric_limits<std::int64_t>::min(), static_cast<unsigned char>(8)),
              "the document's tree grew past 18446744073709551615 nodes (-9223372036854775808 and one "
              "for every 8 bytes of input); the rest of the input is left out");
    EXPECT_EQ(format_message(Message::PicSprintfFormat),
              "pic: sprintf takes only %e, %f and %g (with a width of two digits at most); the picture is "
              "kept as a comment");
}

TEST(MessageTable, MissingArgumentsStandForNothing) {
    const MessageArg args[] = {"x", "y", "z"};
    const std::span<const MessageArg> all(args);
    EXPECT_EQ(format_message(Message::MacroNotEnded, all.first(2)), "macro .x is not ended by .y");
    EXPECT_EQ(format_message(Message::MacroNotEnded, all.first(1)), "macro .x is not ended by .");
    EXPECT_EQ(format_message(Message::MacroNotEnded, all.first(0)), "macro . is not ended by .");
    // More than the text takes: the rest are not written.
    EXPECT_EQ(format_message(Message::MacroNotEnded, all), "macro .x is not ended by .y");
}

struct NamedCase {
    const char* input;
    format::Package package;
    std::vector<Message> ids;
};

TEST(Messages, EachLayerReportsByName) {
    using enum Message;
    const auto man = format::Package::Man, ms = format::Package::Ms;
    const std::vector<NamedCase> cases = {
        {".TH T 1\n.XY\n", man, {UnknownRequest}},
        {".TH T 1\na\\qb \\[nosuch] \\s\n", man, {UnknownEscape, UnknownGlyph, SizeWithoutValue}},
        {".de\n.de a\n.a\n..\n.a\n", man, {DefinitionWithoutName, MacroNesting}},
        {".ig\nnever ended\n", man, {IgnoreNotEnded}},
        {".ab\n", man, {Abort}},
        {".ab why\n", man, {AbortWithText}},
        {".sy ls\n.pso ls\n", man, {RequestRefused, RequestRefused}},
        {".Dd today\n.It x\n", man, {ItemOutsideList}},
        {".NH 12\nHead\n", ms, {HeadingLevel}},
        // The table's format is read on its own, and reported after.
        {".TS\nl l\na\tb\n.TE\n", ms, {TableFormatNotEnded}},
        {".TS\nl w(.\na\n.TE\n", ms, {TableWidthNotClosed}},
        {".TS\nl l.\na\tb\n", ms, {RegionNotEnded}},
        {".TS\nl.\na\tb\n.TE\n", ms, {TableExtraItems}},
        {".EQ\nx sup\n.EN\n", ms, {EqnNothingAfter}},
        {".EQ\nx sup }\n.EN\n", ms, {EqnNothingAfter, EqnCloseWithoutOpen}},
        {".PS\nx = 1/0\n.PE\n", ms, {PicDivisionByZero}},
        {".PS\nx = sprintf(\"%d\", 1)\n.PE\n", ms, {PicSprintfFormat}},
        {".PS\nx = sprintf(\"%g %g\", 1)\n.PE\n", ms, {PicSprintfArguments}},
        {".PS\nbox \"a\" color \"nosuch\"\n.PE\n", ms, {PicUnknownColour}},
    };
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(c.input);
        Output o = tree_of(c.input, c.package);
        EXPECT_EQ(o.ids, c.ids);
        EXPECT_EQ(o.ids.size(), o.messages.size());
    }
}

// A byte pic cannot read is named by its code in hexadecimal.
TEST(Messages, PicShowsAByteItCannotReadInHexadecimal) {
    const std::pair<const char*, const char*> cases[] = {{"\x01", "\\x01"}, {"\xC8", "\\xC8"}};
    for (const auto& [byte, shown] : cases) {
        Output o = tree_of(std::string(".PS\nbox ") + byte + "\n.PE\n", format::Package::Ms);
        EXPECT_EQ(o.messages, (std::vector<std::string>{"kwilt: in:2: pic: unexpected character " +
                                                        std::string(shown) +
                                                        "; the picture is kept as a comment"}));
    }
}

// Each reason a file is not read has its message, for .so and for both of
// pic's ways to read a file.
TEST(Messages, FilesNotReadByTheirReason) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kwilt_messages_" + std::to_string(::getpid()));
    fs::create_directories(root / "doc");
    std::ofstream(root / "outside") << "x\n";
    // Larger than 64 MB without writing it: the size is looked at first.
    { std::ofstream(root / "doc" / "big"); }
    fs::resize_file(root / "doc" / "big", (std::uintmax_t(64) << 20) + 1);
    const std::string doc = (root / "doc").string();
    roff::Options plain, sandbox, no_files;
    sandbox.sandbox = true;
    no_files.read_files = false;
    struct Case {
        const char* file;
        const roff::Options* options;
        std::vector<Message> ids;  // .so, .PS <, copy
    };
    using enum Message;
    const std::vector<Case> cases = {
        {"x", &no_files, {SourceNotAllowed, PicFileNotAllowed, PicCopyNotAllowed}},
        {".", &plain, {SourceNotRegular, PicFileNotRegular, PicCopyNotRegular}},
        {"big", &plain, {SourceTooLarge, PicFileTooLarge, PicCopyTooLarge}},
        {"../outside", &sandbox, {SourceOutsideFolder, PicFileOutsideFolder, PicCopyOutsideFolder}},
        {"nosuch", &plain, {SourceUnreadable, PicFileUnreadable, PicCopyUnreadable}},
    };
    const fs::path before = fs::current_path();
    fs::current_path(root / "doc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string f = c.file;
        EXPECT_EQ(roff_lines(".so " + f + "\n", *c.options, doc).ids, std::vector<Message>{c.ids[0]});
        EXPECT_EQ(picture_dumps(".PS <" + f + "\n.PE\n", *c.options, doc).ids,
                  std::vector<Message>{c.ids[1]});
        EXPECT_EQ(picture_dumps(".PS\ncopy \"" + f + "\"\n.PE\n", *c.options, doc).ids,
                  std::vector<Message>{c.ids[2]});
    }
    fs::current_path(before);
    // The system's reason is the last argument.
    EXPECT_EQ(roff_lines(".so nosuch\n", plain, doc).messages,
              (std::vector<std::string>{"kwilt: in:1: .so nosuch: " + std::string(std::strerror(ENOENT))}));
    fs::remove_all(root);
}

}  // namespace
}  // namespace kwilt::groff::test
