// The message table's checks, and the filling in of a message's arguments.
#include "groff/messages.h"

namespace kwilt::groff {

namespace {

// Each message has its row, at its own place.
constexpr bool one_row_each() {
    if (std::size(message_table) != MESSAGE_COUNT) return false;
    for (std::size_t i = 0; i < MESSAGE_COUNT; ++i)
        if (message_table[i].id != static_cast<Message>(i) || message_table[i].text.empty()) return false;
    return true;
}
static_assert(one_row_each(), "message_table needs one row for each Message, in the enum's order");

// A % is followed by an argument's number or by another %.
constexpr bool placeholders_well_formed() {
    for (const MessageRow& row : message_table) {
        std::string_view t = row.text;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] != '%') continue;
            if (i + 1 >= t.size() || !(t[i + 1] == '%' || (t[i + 1] >= '1' && t[i + 1] <= '9'))) return false;
            ++i;
        }
    }
    return true;
}
static_assert(placeholders_well_formed(), "a message text has a % that is neither %1-%9 nor %%");

}  // namespace

std::string format_message(Message id, std::span<const MessageArg> args) {
    std::string_view t = message_row(id).text;
    std::string out;
    out.reserve(t.size() + 16 * args.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%' || i + 1 >= t.size()) {
            out += t[i];
            continue;
        }
        char c = t[++i];
        if (c == '%') {
            out += '%';
            continue;
        }
        auto n = static_cast<std::size_t>(c - '1');
        if (n < args.size()) out += args[n].text();
    }
    return out;
}

}  // namespace kwilt::groff
