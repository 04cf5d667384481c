// The Output type: appending, the small printf behind appendf, and the
// cut, insert and backward scans, each held at the call's start mark.
#include "classic/engine/output.h"

#include <cstdio>
#include <cstring>

#include "classic/engine/engine.h"

namespace kwilt::classic {

namespace {

// Whether every conversion of fmt is a bare %s, %c, %d or %%: most of the
// formats the handlers write are, and those are formatted without printf.
bool is_plain_format(const char* fmt) {
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p != 's' && *p != 'c' && *p != 'd' && *p != '%') return false;
    }
    return true;
}

void append_plain(std::string& out, const char* fmt, va_list ap) {
    const char* run = fmt;
    const char* p = fmt;
    for (; *p; ++p) {
        if (*p != '%') continue;
        out.append(run, static_cast<std::size_t>(p - run));
        ++p;
        switch (*p) {
        case 's': {
            const char* text = va_arg(ap, const char*);
            out.append(text ? text : "(null)");
            break;
        }
        case 'c': out.push_back(static_cast<char>(va_arg(ap, int))); break;
        case 'd': out.append(std::to_string(va_arg(ap, int))); break;
        default: out.push_back('%'); break;
        }
        run = p + 1;
    }
    out.append(run, static_cast<std::size_t>(p - run));
}

}  // namespace

// The text is formatted straight into room made at the end of out; only a
// text longer than that room is formatted a second time, into room of its
// exact size.
void append_formatted(std::string& out, const char* fmt, va_list ap) {
    if (is_plain_format(fmt)) {
        append_plain(out, fmt, ap);
        return;
    }
    constexpr std::size_t ROOM = 256;
    std::size_t old = out.size();
    out.resize(old + ROOM);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(out.data() + old, ROOM, fmt, copy);
    va_end(copy);
    std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (length >= ROOM) {
        out.resize(old + length + 1);
        std::vsnprintf(out.data() + old, length + 1, fmt, ap);
    }
    out.resize(old + length);
}

void Output::appendf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    append_formatted(text_, fmt, ap);
    va_end(ap);
}

std::string Output::cut(std::size_t from) {
    if (from < start_) from = start_;
    if (from >= text_.size()) return std::string();
    std::string removed = text_.substr(from);
    text_.resize(from);
    return removed;
}

void Output::insert(std::size_t at, std::string_view text) {
    if (at < start_) at = start_;
    if (at > text_.size()) at = text_.size();
    text_.insert(at, text);
}

std::size_t Output::end_without_blanks() const {
    std::size_t end = text_.size();
    while (end > start_ && is_blank(static_cast<unsigned char>(text_[end - 1]))) --end;
    return end;
}

std::size_t Output::scan_back_to(std::size_t end, std::string_view stops) const {
    if (end > text_.size()) end = text_.size();
    while (end > start_ && stops.find(text_[end - 1]) == std::string_view::npos) --end;
    return end;
}

std::size_t Output::scan_back_operand(std::size_t end, std::size_t limit) const {
    if (end > text_.size()) end = text_.size();
    // Beyond the limit the start no longer counts as the operand's start.
    bool bounded = end > start_ && limit < end - start_;
    std::size_t lowest = bounded ? end - limit - 1 : start_;
    int closes = 0;
    int opens = 0;
    for (std::size_t p = end; p > lowest; --p) {
        unsigned char b = static_cast<unsigned char>(text_[p - 1]);
        if (b == '}') {
            ++closes;
        } else if (b == '{') {
            if (closes == 0) return p;
            if (++opens == closes) return p - 1;
        } else if (closes == 0 && (is_blank(b) || b == '$')) {
            return p;
        }
    }
    return bounded ? std::string::npos : start_;
}

std::size_t Output::find_last(char byte) const {
    const void* hit = memrchr(text_.data() + start_, byte, text_.size() - start_);
    if (!hit) return std::string::npos;
    return static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
}

}  // namespace kwilt::classic
