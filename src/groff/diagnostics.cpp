// Formatting of the -g reading's messages, in the style of compilers.
#include "groff/diagnostics.h"

namespace kwilt::groff {

namespace {

const std::string no_name;
// A file index that names no file.
constexpr std::uint32_t NO_FILE = ~std::uint32_t(0);

// Input inside a message: control bytes are shown as \x1B and the like, so
// a document cannot send the terminal its own commands (or split the line).
void append_shown(std::string& text, std::string_view piece) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (char ch : piece) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            text += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            text += "\\x";
            text += hex[c >> 4];
            text += hex[c & 15];
        } else {
            text += ch;
        }
    }
}

}  // namespace

std::uint32_t Diagnostics::add_file(std::string name) {
    files_.push_back(std::move(name));
    return static_cast<std::uint32_t>(files_.size() - 1);
}

const std::string& Diagnostics::file_name(std::uint32_t index) const {
    return index < files_.size() ? files_[index] : no_name;
}

Position Diagnostics::no_place() { return {NO_FILE, 0}; }

void Diagnostics::report(const HeldMessage& message, Position at) {
    std::vector<MessageArg> args(message.args.begin(), message.args.end());
    write(message.id, at, args);
}

void Diagnostics::write(Message id, Position at, std::span<const MessageArg> args) {
    std::string text = "kwilt: ";
    if (at.file < files_.size()) {
        append_shown(text, files_[at.file]);
        text += ':';
        text += std::to_string(at.line);
        text += ": ";
    }
    append_shown(text, format_message(id, args));
    // Past this many different messages repeats are written again rather
    // than remembered without end.
    constexpr std::size_t MAX_REMEMBERED_MESSAGES = 100000;
    if (written_.count(text)) return;
    if (written_.size() < MAX_REMEMBERED_MESSAGES) written_.insert(text);
    ++count_;
    if (keep_) {
        kept_.push_back(text);
        kept_ids_.push_back(id);
    }
    text += '\n';
    if (stream_) std::fwrite(text.data(), 1, text.size(), stream_);
}

}  // namespace kwilt::groff
