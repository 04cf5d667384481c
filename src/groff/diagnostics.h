// The one message path of the -g reading: every problem with the input is
// reported as "kwilt: FILE:LINE: TEXT" on standard error, and reading goes on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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

    // Writes "kwilt: FILE:LINE: MESSAGE\n" (the position left out when it
    // names no file). A message already written for the same place is not
    // written again: a macro run a million times from one line gives one
    // message, not a million.
    void report(Position at, std::string_view message);
    // A message about the run, not a place in the input: "kwilt: MESSAGE".
    void report(std::string_view message);

    std::size_t count() const { return count_; }
    // Messages are also kept here when a test asks for them.
    void keep_messages(bool keep) { keep_ = keep; }
    const std::vector<std::string>& messages() const { return kept_; }

private:
    std::FILE* stream_;
    std::vector<std::string> files_;
    std::size_t count_ = 0;
    bool keep_ = false;
    std::vector<std::string> kept_;
    std::unordered_set<std::string> written_;
};

}  // namespace kwilt::groff
