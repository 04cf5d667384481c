// The strings and registers of the ms package, defined through the roff
// layer as the package defines them when it starts, and the small texts
// the macros read back: the date, accents, three-part titles.
#include "groff/format/ms_strings.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace kwilt::groff::format::ms {

namespace {

struct Default {
    std::string_view name;
    std::string_view value;
};

// Strings a paper may read. The accents give a combining mark as an escape
// (place_accents finds it by that form); \** counts the footnotes.
constexpr Default strings[] = {
    {"Q", "\\(lq"},
    {"U", "\\(rq"},
    {"-", "\\(em"},
    {"*", "\\u\\s-2\\n+*\\s+2\\d"},
    {"{", "\\u\\s-2"},
    {"}", "\\s+2\\d"},
    {"'", "\\[u0301]"},
    {"`", "\\[u0300]"},
    {":", "\\[u0308]"},
    {"^", "\\[u0302]"},
    {"~", "\\[u0303]"},
    {",", "\\[u0327]"},
    {"REFERENCES", "References"},
    {"ABSTRACT", "ABSTRACT"},
    {"TOC", "Table of Contents"},
    {"MONTH1", "January"},
    {"MONTH2", "February"},
    {"MONTH3", "March"},
    {"MONTH4", "April"},
    {"MONTH5", "May"},
    {"MONTH6", "June"},
    {"MONTH7", "July"},
    {"MONTH8", "August"},
    {"MONTH9", "September"},
    {"MONTH10", "October"},
    {"MONTH11", "November"},
    {"MONTH12", "December"},
    // The page number in the centre of the head; the other parts are empty.
    {"LH", ""},
    {"CH", DEFAULT_CENTER_HEAD},
    {"RH", ""},
    {"LF", ""},
    {"CF", ""},
    {"RF", ""},
};

constexpr Default more_accents[] = {
    {"C", "\\[u030C]"}, {"v", "\\[u030C]"}, {"o", "\\[u030A]"}, {"_", "\\[u0304]"},
    {"8", "\\[u00DF]"}, {"?", "\\[u00BF]"}, {"!", "\\[u00A1]"}, {"d", "\\[u00F0]"},
    {"D", "\\[u00D0]"}, {"th", "\\[u00FE]"}, {"Th", "\\[u00DE]"}, {"ae", "\\[u00E6]"},
    {"Ae", "\\[u00C6]"},
};

// Registers in basic units (1n = 5000, 1v = 12000, 1i = 72000), sizes in
// points, as ms sets them on letter paper (LL: its width less two inches).
struct DefaultRegister {
    std::string_view name;
    std::int64_t value;
};

constexpr DefaultRegister registers[] = {
    {"PS", 10},      {"VS", 12},      {"PI", 25000},    {"PD", 3600},     {"QI", 25000},
    {"LL", 468000},  {"LT", 468000},  {"PO", 72000},    {"HM", 72000},    {"FM", 72000},
    {"DI", 36000},   {"DD", 6000},    {"FL", 390000},   {"FI", 10000},    {"FF", 0},
    {"FPS", 8},      {"FVS", 10},     {"FPD", 1800},    {"MINGW", 10000}, {"GS", 1},
    {"PORPHANS", 1}, {"HORPHANS", 1}, {"PSINCR", 1000}, {"GROWPS", 0},    {"HY", 6},
};

// The combining marks of the accent strings, as the strings write them.
bool is_accent_escape(std::string_view s) {
    constexpr std::string_view marks[] = {"\\[u0301]", "\\[u0300]", "\\[u0308]", "\\[u0302]",
                                          "\\[u0303]", "\\[u0327]"};
    for (std::string_view m : marks)
        if (s.substr(0, m.size()) == m) return true;
    return false;
}

// The bytes of the character at i: one, or a UTF-8 sequence.
std::size_t char_length(std::string_view s, std::size_t i) {
    auto lead = static_cast<unsigned char>(s[i]);
    std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::size_t k = 1;
    while (k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80) ++k;
    return k;
}

}  // namespace

void define_defaults(roff::Reader& reader) {
    for (const Default& d : strings)
        if (!reader.has_string(d.name)) reader.set_string(d.name, std::string(d.value));
    if (!reader.has_string("DY")) reader.set_string("DY", today());
    for (const DefaultRegister& r : registers)
        if (!reader.has_register(r.name)) reader.set_register(r.name, r.value);
    // \** numbers the footnotes from 1.
    if (!reader.has_register("*")) reader.set_register("*", 0, 1);
}

void define_more_accents(roff::Reader& reader) {
    for (const Default& d : more_accents) reader.set_string(d.name, std::string(d.value));
}

Date today_date() {
    std::time_t now = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        long long v = std::strtoll(epoch, &end, 10);
        if (end != epoch && *end == '\0' && v >= 0) now = static_cast<std::time_t>(v);
    }
    std::tm t{};
    if (!gmtime_r(&now, &t)) return {};
    static constexpr const char* months[] = {"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
    return {t.tm_mday, months[t.tm_mon % 12], t.tm_year + 1900};
}

std::string today() {
    Date d = today_date();
    if (d.month.empty()) return {};
    return std::to_string(d.day) + " " + std::string(d.month) + " " + std::to_string(d.year);
}

std::string place_accents(std::string_view text) {
    if (text.find("\\[u03") == std::string_view::npos) return std::string(text);
    constexpr std::size_t MARK = 8;  // the length of "\[u0301]"
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && is_accent_escape(text.substr(i)) && i + MARK < text.size() &&
            text[i + MARK] != '\\' && text[i + MARK] != ' ') {
            std::size_t n = char_length(text, i + MARK);
            out.append(text.substr(i + MARK, n));
            out.append(text.substr(i, MARK));
            i += MARK + n;
            continue;
        }
        // An escaped backslash is no escape of an accent.
        std::size_t n = text[i] == '\\' && i + 1 < text.size() ? 2 : 1;
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

namespace {

// The next delimiter at or after at that is not part of an escape
// sequence (User\'s in a title is an accent, not the end of a part).
std::size_t find_delimiter(std::string_view text, char delim, std::size_t at) {
    while (at < text.size()) {
        char c = text[at];
        if (c == delim) return at;
        if (c != '\\' || at + 1 >= text.size()) {
            ++at;
            continue;
        }
        at += 2;
        char name = text[at - 1];
        // \fB \f(CW \*(xx \n[name]: the name after the escape letter.
        if ((name == 'f' || name == 's' || name == '*' || name == 'n') && at < text.size() &&
            (text[at] == '(' || text[at] == '[')) name = text[at++];
        if (name == '(') at += 2;
        if (name == '[') {
            std::size_t close = text.find(']', at);
            at = close == std::string_view::npos ? text.size() : close + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::array<std::string, 3> title_parts(std::string_view text) {
    std::array<std::string, 3> parts;
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return parts;
    char delim = text[start];
    std::size_t at = start + 1;
    for (std::string& part : parts) {
        std::size_t end = find_delimiter(text, delim, at);
        if (end == std::string_view::npos) end = text.size();
        part = std::string(text.substr(at, end - at));
        at = end >= text.size() ? text.size() : end + 1;
    }
    return parts;
}

}  // namespace kwilt::groff::format::ms
