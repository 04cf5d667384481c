// The fixed-text rows of the request table: the LaTeX text, then the
// argument the row names (none, one line, a block of following lines or a
// counted number of them), and the line collectors that take those lines.
#include "classic/requests/requests.h"

namespace kwilt::classic {

namespace {

// The leading decimal integer of text, as atoi reads it, held within int.
int leading_integer(const std::string& text) {
    const char* p = text.c_str();
    while (is_white(static_cast<unsigned char>(*p))) ++p;
    int sign = 1;
    if (*p == '-' || *p == '+') sign = *p++ == '-' ? -1 : 1;
    long value = 0;
    for (; is_digit(static_cast<unsigned char>(*p)); ++p)
        if (value < 1000000) value = value * 10 + (*p - '0');
    return static_cast<int>(sign * value);
}

}  // namespace

const char* collect_lines(TranslatorState& st, const char* request_rest, int max_lines,
                          const char* separator, bool (*keep_going)(const char* line),
                          std::string& dest) {
    dest.clear();
    const char* rest = request_rest;
    while (*rest && *rest != '\n') ++rest;
    const char* p = *rest ? rest + 1 : rest;
    int taken = 0;
    while (*p && taken < max_lines && keep_going(p)) {
        if (taken > 0) dest += separator;
        p += append_translated_line(st, p, dest);
        rest = p;
        ++taken;
        if (*p) ++p;
    }
    return rest;
}

const char* take_block(TranslatorState& st, const char* request_rest, std::string& dest) {
    return collect_lines(st, request_rest, MAXLEN, " \\\\\n", [](const char* line) {
        return !(line[0] == '.' && is_upper(static_cast<unsigned char>(line[1])));
    }, dest);
}

const char* take_lines(TranslatorState& st, const char* request_rest, int count,
                       std::string& dest) {
    return collect_lines(st, request_rest, count, " \\\\\n", [](const char*) { return true; },
                         dest);
}

void fixed_text(Call& c, const Request& row) {
    if (row.lists == ListEffect::CLOSE) take_list_effect(c, ListEffect::CLOSE);
    c.out.append(row.text);
    // A row without text (.UC, .ns) drops its line and writes nothing.
    if (*row.text == '\0') {
        c.in = skip_line(c.in);
        return;
    }
    switch (row.args) {
    case ArgKind::OWN:
    case ArgKind::NONE:
        c.in = skip_line(c.in);
        c.out.append("\n");
        return;
    case ArgKind::LINE:
        c.in += skip_blanks(c.in);
        c.in += get_quoted_line_arg(c.st, c.in, c.spare_buffer, Read::TRANSLATED);
        break;
    case ArgKind::BLOCK:
        c.in = take_block(c.st, c.in, c.spare_buffer);
        break;
    case ArgKind::COUNTED: {
        c.in += get_arg(c.st, c.in, c.format_buffer, Read::RAW);
        int lines = c.format_buffer.empty() ? 1 : leading_integer(c.format_buffer);
        c.in = take_lines(c.st, c.in, lines, c.spare_buffer);
        break;
    }
    }
    c.out.appendf("{%s}", c.spare_buffer.c_str());
}

}  // namespace kwilt::classic
