// Control lines that become LaTeX comments: the troff comment, a lone dot
// before something kwilt does not understand, a request no row of the
// request table takes, and the apostrophe that starts a line.
#include "classic/requests/requests.h"

namespace kwilt::classic {

// The troff comment, or a control line nothing understands.
void lone_dot(Call& c) {
    unsigned char x = byte_at(c.in, 0);
    unsigned char y = byte_at(c.in, 1);
    if (x == '\\' && y == '"') {
        c.in += 2;
        c.in += get_line_arg(c.st, c.in, c.arg_buffer, Read::RAW);
        c.out.append("%");
        c.out.append(c.arg_buffer);
        return;
    }
    if (x == '\n' || x == 0) {
        // A line holding only a dot does nothing in troff: keep it as a
        // comment and leave the next line alone.
        c.out.append(x == 0 ? "%.\n" : "%.");
        return;
    }
    if (y == 0) {
        report(c.st, Message::REQUEST_UNKNOWN, {std::string{'.', char(x)}});
        ++c.in;
        c.out.appendf("%%.%c\n", x);
        return;
    }
    report(c.st, Message::REQUEST_UNKNOWN, {std::string{'.', char(x), char(y)}});
    ++c.in;
    c.in += get_line_arg(c.st, c.in, c.arg_buffer, Read::RAW);
    c.out.appendf("%%.%c%c", x, y);
    c.out.append(c.arg_buffer);
    if (*c.in == 0) c.out.append("\n");
}

// The last resort: the request line becomes a LaTeX comment.
void untranslated_request(Call& c) {
    report(c.st, Message::REQUEST_UNKNOWN, {c.word});
    c.in += get_line_arg(c.st, c.in, c.arg_buffer, Read::RAW);
    c.out.append("%");
    c.out.append(c.word);
    c.out.append(c.arg_buffer);
    if (*c.in == 0) c.out.append("\n");
}

bool line_start_apostrophe(Call& c) {
    if (!same_word(c.word, "'")) return false;
    if (byte_at(c.in, 0) == '\'' && byte_at(c.in, 1) == '\'') {
        c.in += 2;
        c.out.append("%");
    } else if (byte_at(c.in, 0) == '\'') {
        c.in += 1;
        c.out.append("''");
    } else {
        c.out.append("'");
    }
    return true;
}

}  // namespace kwilt::classic
