// The message table: texts take their arguments by number, and a missing
// one stands for nothing.
#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace kwilt::groff::test
