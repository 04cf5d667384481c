// The one message path of the -g reading: every problem with the input is
// reported by its name in the message table (messages.h) and written as
// "kwilt: FILE:LINE: TEXT" on standard error, and reading goes on.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "groff/messages.h"

namespace kwilt::groff {

// Where a line came from: an index into Diagnostics' file names and a line
// number counted from 1 (0 when the line is not from a file).
struct Position {
    std::uint32_t file = 0;
    std::uint32_t line = 0;
};

class Diagnostics {
public:
    explicit Diagnostics(std::FILE* stream = stderr) : stream_(stream) {}

    // Registers an input name for positions to refer to; returns its index.
    std::uint32_t add_file(std::string name);
    const std::string& file_name(std::uint32_t index) const;

    // Writes "kwilt: FILE:LINE: TEXT\n", the message's text with its
    // arguments put in (the position left out when it names no file). A
    // message already written for the same place is not written again: a
    // macro run a million times from one line gives one message, not a
    // million.
    template <class... Args>
        requires(std::convertible_to<const Args&, MessageArg> && ...)
    void report(MessageWith<sizeof...(Args)> id, Position at, const Args&... args) {
        const std::array<MessageArg, sizeof...(Args)> list{MessageArg(args)...};
        write(id.id(), at, list);
    }
    // A message about the run, not a place in the input: "kwilt: TEXT".
    template <class... Args>
        requires(std::convertible_to<const Args&, MessageArg> && ...)
    void report(MessageWith<sizeof...(Args)> id, const Args&... args) {
        const std::array<MessageArg, sizeof...(Args)> list{MessageArg(args)...};
        write(id.id(), no_place(), list);
    }
    void report(const HeldMessage& message, Position at);

    std::size_t count() const { return count_; }
    // Messages are also kept here when a test asks for them: their texts
    // as written, and their names.
    void keep_messages(bool keep) { keep_ = keep; }
    const std::vector<std::string>& messages() const { return kept_; }
    const std::vector<Message>& ids() const { return kept_ids_; }

private:
    static Position no_place();
    void write(Message id, Position at, std::span<const MessageArg> args);

    std::FILE* stream_;
    std::vector<std::string> files_;
    std::size_t count_ = 0;
    bool keep_ = false;
    std::vector<std::string> kept_;
    std::vector<Message> kept_ids_;
    std::unordered_set<std::string> written_;
};

}  // namespace kwilt::groff
