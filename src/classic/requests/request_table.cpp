// The table of simple requests that map to a fixed LaTeX text, with their
// argument kinds: none, one line, or a block of following lines.
#include <cstdlib>

#include "requests/requests.h"

namespace kwilt {

namespace {

constexpr RequestEntry request_table[] = {
    {".1C", "\\onecolumn", 0, 1},
    {".2C", "\\twocolumn", 0, 1},
    {".AE", "\\end{abstract}", 0, 1},
    {".AI", "\\authoraff", 2, 1},
    {".AU", "\\author", 2, 1},
    {".Ac", "\\ACK", 0, 1},
    {".B1", "\\boxit{", 0, 0},
    {".B2", "}", 0, 0},
    {".DE", "\\displayend", 0, 1},
    {".DS", "\\displaybegin", 0, 1},
    {".FE", "}", 0, 0},
    {".FS", "\\footnote{", 0, 0},
    {".Ic", "\\caption{", 0, 1},
    {".Ie", "}\\end{figure}", 0, 1},
    {".Is", "\\begin{figure}", 0, 1},
    {".KS", "{\\nobreak", 0, 0},
    {".LP", "\\par\\noindent", 0, 1},
    {".MH", "\\mhead", 2, 1},
    {".NH", "\\section", 1, 1},
    {".PP", "\\par", 0, 1},
    {".QE", "\\end{quotation}", 0, 1},
    {".QS", "\\begin{quotation}", 0, 1},
    {".SH", "\\shead", 1, 1},
    {".TH", "\\phead", 1, 0},
    {".TL", "\\title", 2, 1},
    {".UC", "", 0, 0},
    {".UL", "\\undertext", 1, 0},
    {".bp", "\\newpage", 0, 1},
    {".br", "\\nwl", 0, 0},
    {".ce", "\\cntr", 2, 0},
    {".cu", "\\undertext", 2, 0},
    {".fi", "\\fill", 0, 0},
    {".na", "\\raggedright", 0, 0},
    {".nf", "\\nofill", 0, 0},
    {".ns", "", 0, 0},
    {".ul", "\\undertext", 2, 0},
};
constexpr int request_count = sizeof request_table / sizeof request_table[0];
static_assert(request_count == 36);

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

int find_request(const std::string& name, std::string& tex_text, int& arg_kind,
                 int& closes_lists) {
    for (int i = 0; i < request_count; ++i) {
        if (same_word(name, request_table[i].troff_name)) {
            tex_text = request_table[i].tex_text;
            arg_kind = request_table[i].arg_kind;
            closes_lists = request_table[i].closes_lists;
            return i;
        }
    }
    return -1;
}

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

bool table_request(Call& c) {
    int arg_kind = 0;
    int closes = 0;
    if (find_request(c.word, c.arg_buffer, arg_kind, closes) < 0) return false;
    if (closes) {
        take_list_effect(c, ListEffect::CLOSE);
    }
    c.out.append(c.arg_buffer);
    if (c.arg_buffer.empty()) {
        c.in = skip_line(c.in);
    } else if (arg_kind == 0) {
        c.in = skip_line(c.in);
        c.out.append("\n");
    } else if (arg_kind == 1) {
        c.in += skip_blanks(c.in);
        c.in += get_quoted_line_arg(c.st, c.in, c.spare_buffer, Read::TRANSLATED);
        c.out.appendf("{%s}", c.spare_buffer.c_str());
    } else if (is_upper(static_cast<unsigned char>(c.word[1]))) {
        c.in = take_block(c.st, c.in, c.spare_buffer);
        c.out.appendf("{%s}", c.spare_buffer.c_str());
    } else {
        c.in += get_arg(c.st, c.in, c.format_buffer, Read::RAW);
        int lines = c.format_buffer.empty() ? 1 : leading_integer(c.format_buffer);
        c.in = take_lines(c.st, c.in, lines, c.spare_buffer);
        c.out.appendf("{%s}", c.spare_buffer.c_str());
    }
    return true;
}

}  // namespace kwilt
