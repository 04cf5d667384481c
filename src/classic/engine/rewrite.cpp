// The backward scans and the cut with which equation constructs rewrite
// output their own call has written. Every scan is bounded below by the
// floor it is given, so a nested call never touches its caller's text.
#include "engine/engine.h"

namespace kwilt {

std::size_t end_without_blanks(const std::string& out, std::size_t floor) {
    std::size_t end = out.size();
    while (end > floor && is_blank(static_cast<unsigned char>(out[end - 1]))) --end;
    return end;
}

std::size_t scan_back_to(const std::string& out, std::size_t floor, std::size_t end,
                         std::string_view stops) {
    if (end > out.size()) end = out.size();
    while (end > floor && stops.find(out[end - 1]) == std::string_view::npos) --end;
    return end;
}

std::size_t scan_back_operand(const std::string& out, std::size_t floor, std::size_t end,
                              std::size_t limit) {
    if (end > out.size()) end = out.size();
    // Beyond the limit the floor no longer counts as the operand's start.
    bool bounded = end > floor && limit < end - floor;
    std::size_t lowest = bounded ? end - limit - 1 : floor;
    int closes = 0;
    int opens = 0;
    for (std::size_t p = end; p > lowest; --p) {
        unsigned char b = static_cast<unsigned char>(out[p - 1]);
        if (b == '}') {
            ++closes;
        } else if (b == '{') {
            if (closes == 0) return p;
            if (++opens == closes) return p - 1;
        } else if (closes == 0 && (is_blank(b) || b == '$')) {
            return p;
        }
    }
    return bounded ? std::string::npos : floor;
}

std::string cut_tail(Call& c, std::size_t from) {
    if (from < c.out_start) from = c.out_start;
    if (from >= c.out.size()) return std::string();
    std::string removed = c.out.substr(from);
    c.out.resize(from);
    return removed;
}

}  // namespace kwilt
