// Page headers and titles: the man-page title line, and the ms strings that
// set the running heads and the footer. Other strings are not stored; they
// are reported and kept as comments.
#include "classic/requests/requests.h"

namespace kwilt::classic {

void title_request(Call& c) {
    c.out.append("\\phead");
    for (int i = 0; i < 3; ++i) {
        c.in += get_arg(c.st, c.in, c.arg_buffer, Read::RAW);
        c.out.appendf("{%s}", c.arg_buffer.c_str());
    }
    c.out.append("\n");
}

void string_definition(Call& c) {
    c.in += get_arg(c.st, c.in, c.spare_buffer, Read::RAW);
    c.in += skip_blanks(c.in);
    c.in += get_line_arg(c.st, c.in, c.arg_buffer, Read::TRANSLATED);
    const std::string& name = c.spare_buffer;
    const char* value = c.arg_buffer.c_str();
    if (name == "LH") {
        c.out.appendf("\\lefthead{%s}", value);
    } else if (name == "RH") {
        c.out.appendf("\\righthead{%s}", value);
    } else if (name == "CF") {
        // troff's page-number character reaches the output as "\%".
        if (c.arg_buffer.find('%') != std::string::npos)
            c.out.append("\\footer{\\rm\\thepage}");
        else
            c.out.appendf("\\footer{%s}", value);
    } else {
        report(c.st, Message::STRING_UNKNOWN, {name});
        c.out.appendf("%%.ds %s %s", name.c_str(), value);
    }
}

}  // namespace kwilt::classic
