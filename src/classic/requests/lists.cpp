// Lists, displays and indentation: the requests that open the itemize,
// quotation and TPlist environments tracked in TranslatorState, keeps,
// relative indents, the abstract and references. While a .de body is read
// they record their list effect on the macro instead of opening a list.
#include "requests/requests.h"

namespace kwilt {

namespace {

bool is_tagged_paragraph(const Call& c) {
    return c.st.man_mode && (same_word(c.word, ".TP") || same_word(c.word, ".HP"));
}

// A reference runs until an empty line or a request other than the font
// requests and line or page breaks.
bool reference_line(const char* line) {
    if (line[0] == '\n') return false;
    std::string word;
    get_word(line, word);
    if (word[0] != '.') return true;
    if (is_upper(static_cast<unsigned char>(word[1])))
        return same_word(word, ".R") || same_word(word, ".I") || same_word(word, ".B");
    return same_word(word, ".br") || same_word(word, ".bp");
}

}  // namespace

bool abstract_request(Call& c) {
    if (!same_word(c.word, ".AB")) return false;
    c.in += get_arg(c.st, c.in, c.arg_buffer, Read::RAW);
    c.out.append(c.arg_buffer == "no" ? "\\bigskip" : "\\begin{abstract}");
    return true;
}

bool indented_paragraph(Call& c) {
    if (!same_word(c.word, ".IP")) return false;
    c.in += get_arg(c.st, c.in, c.arg_buffer, Read::TRANSLATED);
    c.in = skip_line(c.in);
    if (!c.st.itemize_open) c.out.append("\\begin{itemize}\n");
    c.out.appendf("\\item[{%s}]\n", c.arg_buffer.c_str());
    take_list_effect(c, ListEffect::ITEMIZE);
    return true;
}

bool tagged_paragraph(Call& c) {
    if (!is_tagged_paragraph(c)) return false;
    TranslatorState& st = c.st;
    if (st.itemize_open && st.tplist_open) {
        c.out.append("\\end{itemize}%\n");
        st.itemize_open = false;
    }
    if (st.quotation_open && st.tplist_open) {
        c.out.append("\\end{quotation}%\n");
        st.quotation_open = false;
    }
    c.in = skip_line(c.in);
    c.in += get_line_arg(st, c.in, c.arg_buffer, Read::TRANSLATED);
    if (!st.tplist_open) c.out.appendf("\\begin{TPlist}{%s}\n", c.arg_buffer.c_str());
    c.out.appendf("\\item[{%s}]", c.arg_buffer.c_str());
    take_list_effect(c, ListEffect::TPLIST);
    return true;
}

bool quoted_paragraph(Call& c) {
    if (!same_word(c.word, ".QP")) return false;
    take_list_effect(c, ListEffect::QUOTATION);
    c.out.append("\\begin{quotation}");
    return true;
}

bool relative_indent(Call& c) {
    if (same_word(c.word, ".RS")) {
        ++c.rs_depth;
    } else if (same_word(c.word, ".RE")) {
        if (--c.rs_depth < 0) report(c.st, ".RS with no matching .RE\n");
    } else {
        return false;
    }
    c.out.appendf("\\ind{%d\\parindent}", c.rs_depth);
    return true;
}

bool keep_request(Call& c) {
    if (same_word(c.word, ".KE")) {
        c.out.append(c.floating_keep ? "\\end{figure}" : "}");
        c.floating_keep = false;
    } else if (same_word(c.word, ".KF")) {
        c.floating_keep = true;
        c.out.append("\\begin{figure}");
    } else {
        return false;
    }
    return true;
}

const char* take_reference(TranslatorState& st, const char* request_rest, std::string& dest) {
    return collect_lines(st, request_rest, MAXLEN, " ", reference_line, dest);
}

bool reference_request(Call& c) {
    if (!same_word(c.word, ".Re")) return false;
    if (c.reference_count == 0) c.out.append("\\REF\n");
    ++c.reference_count;
    c.in = take_reference(c.st, c.in, c.spare_buffer);
    c.out.appendf("\\reference{%s}", c.spare_buffer.c_str());
    return true;
}

}  // namespace kwilt
