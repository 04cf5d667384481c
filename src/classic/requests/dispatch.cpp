// The request dispatcher: an ordered list of handlers, each owning a few
// request names. The first handler that takes the word ends the dispatch;
// a word nobody takes is reported and kept as a LaTeX comment.
#include "requests/requests.h"

#include "defs/defs.h"
#include "eqn/eqn.h"

namespace kwilt {

namespace {

// A lone dot: the troff comment, or a control line nothing understands.
bool lone_dot(Call& c) {
    if (!same_word(c.word, ".")) return false;
    unsigned char x = byte_at(c.in, 0);
    unsigned char y = byte_at(c.in, 1);
    if (x == '\\' && y == '"') {
        c.in += 2;
        c.in += get_line_arg(c.st, c.in, c.arg_buffer, Read::RAW);
        c.out.append("%");
        c.out.append(c.arg_buffer);
        return true;
    }
    if (x == '\n' || x == 0) {
        // A line holding only a dot does nothing in troff: keep it as a
        // comment and leave the next line alone.
        c.out.append(x == 0 ? "%.\n" : "%.");
        return true;
    }
    if (y == 0) {
        report(c.st, "I cannot translate troff macro .%c\n", x);
        ++c.in;
        c.out.appendf("%%.%c\n", x);
        return true;
    }
    report(c.st, "I cannot translate troff macro .%c%c\n", x, y);
    ++c.in;
    c.in += get_line_arg(c.st, c.in, c.arg_buffer, Read::RAW);
    c.out.appendf("%%.%c%c", x, y);
    c.out.append(c.arg_buffer);
    if (*c.in == 0) c.out.append("\n");
    return true;
}

bool equation_request(Call& c) {
    if (!same_word(c.word, ".EQ")) return false;
    eqn_begin(c);
    return true;
}

bool table_requests(Call& c) {
    if (same_word(c.word, ".TS")) {
        table_begin(c);
        return true;
    }
    if (same_word(c.word, ".TE")) {
        table_end_outside(c);
        return true;
    }
    return false;
}

bool macro_definition(Call& c) {
    if (!same_word(c.word, ".de")) return false;
    define_macro(c);
    return true;
}

// The last resort: the request line becomes a LaTeX comment.
bool fallback(Call& c) {
    report(c.st, "I cannot translate troff macro %s\n", c.word.c_str());
    c.in += get_line_arg(c.st, c.in, c.arg_buffer, Read::RAW);
    c.out.append("%");
    c.out.append(c.word);
    c.out.append(c.arg_buffer);
    if (*c.in == 0) c.out.append("\n");
    return true;
}

using RequestHandler = bool (*)(Call&);

// The order decides precedence: built-in requests cannot be redefined by
// .de, and a macro replaces a request-table entry of the same name.
constexpr RequestHandler dispatch_order[] = {
    lone_dot,
    abstract_request,
    single_font_request,
    alternating_font_request,
    box_request,
    equation_request,
    indented_paragraph,
    keep_request,
    quoted_paragraph,
    relative_indent,
    reference_request,
    tagged_paragraph,
    title_request,
    table_requests,
    macro_definition,
    string_definition,
    spacing_request,
    call_macro_by_word,
    table_request,
    call_macro_by_word_and_token,
    fallback,
};

}  // namespace

void dispatch_request(Call& c) {
    for (RequestHandler handler : dispatch_order)
        if (handler(c)) return;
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

}  // namespace kwilt
