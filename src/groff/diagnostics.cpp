// Formatting of the -g reading's messages, in the style of compilers.
#include "groff/diagnostics.h"

namespace kwilt::groff {

namespace {
const std::string no_name;
}

std::uint32_t Diagnostics::add_file(std::string name) {
    files_.push_back(std::move(name));
    return static_cast<std::uint32_t>(files_.size() - 1);
}

const std::string& Diagnostics::file_name(std::uint32_t index) const {
    return index < files_.size() ? files_[index] : no_name;
}

void Diagnostics::report(Position at, std::string_view message) {
    std::string text = "kwilt: ";
    if (at.file < files_.size()) {
        // A newline in a name would split the message; show it as an escape.
        for (char c : files_[at.file]) text += c == '\n' ? std::string("\\n") : std::string(1, c);
        text += ':';
        text += std::to_string(at.line);
        text += ": ";
    }
    text += message;
    // Past this many different messages repeats are written again rather
    // than remembered without end.
    constexpr std::size_t MAX_REMEMBERED_MESSAGES = 100000;
    if (written_.count(text)) return;
    if (written_.size() < MAX_REMEMBERED_MESSAGES) written_.insert(text);
    ++count_;
    if (keep_) kept_.push_back(text);
    text += '\n';
    if (stream_) std::fwrite(text.data(), 1, text.size(), stream_);
}

}  // namespace kwilt::groff
