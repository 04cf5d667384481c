// Lists, displays and indentation: the requests that open the itemize,
// quotation and TPlist environments tracked in TranslatorState, keeps,
// relative indents, the abstract and references. While a .de body is read
// they record their list effect on the macro instead of opening a list.
#include "classic/requests/requests.h"

namespace kwilt::classic {

namespace {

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

// A reference: the lines after .Re, joined by blanks.
const char* take_reference(TranslatorState& st, const char* request_rest, std::string& dest) {
    return collect_lines(st, request_rest, MAXLEN, " ", reference_line, dest);
}

// .RS and .RE move the indent by one paragraph indent.
void relative_indent(Call& c) { c.out.appendf("\\ind{%d\\parindent}", c.rs_depth); }

}  // namespace

void abstract_request(Call& c) {
    c.in += get_arg(c.st, c.in, c.arg_buffer, Read::RAW);
    c.out.append(c.arg_buffer == "no" ? "\\bigskip" : "\\begin{abstract}");
}

void indented_paragraph(Call& c) {
    c.in += get_arg(c.st, c.in, c.arg_buffer, Read::TRANSLATED);
    c.in = skip_line(c.in);
    if (!c.st.itemize_open) c.out.append("\\begin{itemize}\n");
    c.out.appendf("\\item[{%s}]\n", c.arg_buffer.c_str());
    take_list_effect(c, ListEffect::ITEMIZE);
}

void tagged_paragraph(Call& c) {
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
}

void quoted_paragraph(Call& c) {
    take_list_effect(c, ListEffect::QUOTATION);
    c.out.append("\\begin{quotation}");
}

void indent_more(Call& c) {
    ++c.rs_depth;
    relative_indent(c);
}

void indent_less(Call& c) {
    if (--c.rs_depth < 0) report(c.st, Message::RE_WITHOUT_RS);
    relative_indent(c);
}

void keep_end(Call& c) {
    c.out.append(c.floating_keep ? "\\end{figure}" : "}");
    c.floating_keep = false;
}

void floating_keep(Call& c) {
    c.floating_keep = true;
    c.out.append("\\begin{figure}");
}

void reference_request(Call& c) {
    if (c.reference_count == 0) c.out.append("\\REF\n");
    ++c.reference_count;
    c.in = take_reference(c.st, c.in, c.spare_buffer);
    c.out.appendf("\\reference{%s}", c.spare_buffer.c_str());
}

}  // namespace kwilt::classic
