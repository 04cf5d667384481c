// Equation mode: .EQ and .EN, the delim statement and its closing
// delimiter, and math_step, which tries each equation word in a fixed order:
// defines first, then the words handled here, the constructs, the tables.
#include "classic/eqn/eqn.h"

#include "classic/defs/defs.h"

namespace kwilt::classic {

namespace {

bool is_lineup(const std::string& arg) { return arg == "I" || arg == "L"; }

// "delim": the first byte after the blanks becomes the in-line delimiter and
// the rest of its line goes.
void delim_statement(Call& c) {
    c.st.delim_active = true;
    c.in += skip_blanks(c.in);
    unsigned char d = byte_at(c.in, 0);
    c.st.delim_string = d ? std::string(1, static_cast<char>(d)) : std::string();
    c.in = skip_line(c.in);
}

void eqn_end(Call& c) {
    c.st.math_mode = false;
    if (!c.eqno_text.empty()) c.out.appendf("\\eqno %s", c.eqno_text.c_str());
    c.eqno_text.clear();
    // A display that produced nothing loses the "$$\n" that .EQ opened it with.
    if (c.out.written() >= 3 && c.out.ends_with("$\n")) {
        c.out.cut(c.out.size() - 3);
        return;
    }
    c.out.append("$$");
}

void escaped_special(Call& c) {
    c.out.append("\\");
    c.out.append(c.word);
}

// "=", "<", ">", "-" and "+", alone or paired with the byte after them.
void relation_pair(Call& c) {
    unsigned char next = byte_at(c.in, 0);
    const char* pair = nullptr;
    switch (c.word[0]) {
    case '=': pair = next == '=' ? "\\equiv" : nullptr; break;
    case '<': pair = next == '=' ? "\\le" : nullptr; break;
    case '>': pair = next == '=' ? "\\ge" : nullptr; break;
    case '-': pair = next == '>' ? "\\to" : next == '+' ? "\\mp" : nullptr; break;
    case '+': pair = next == '-' ? "\\pm" : nullptr; break;
    default: break;
    }
    if (!pair) {
        c.out.append(c.word);
        return;
    }
    c.out.append(pair);
    c.in = advance(c.in, 1);
}

void quoted_text(Call& c) {
    int n = read_eqn_quote(c.in, c.arg_buffer);
    c.in = advance(c.in, n + 1);  // the closing quote, unless the input ended
    if (n > 1)
        c.out.appendf("\\ \\it\\hbox{%s}", c.arg_buffer.c_str());
    else if (n == 1)
        c.out.append(c.arg_buffer);
}

struct WordHandler {
    std::string_view word;
    void (*handle)(Call&);
};

// The fixed words, in the order they are tried after the define lookups.
constexpr WordHandler word_handlers[] = {
    {"#", escaped_special},   {"&", escaped_special},   {"%", escaped_special},
    {"_", escaped_special},
    {"=", relation_pair},     {"<", relation_pair},     {">", relation_pair},
    {"-", relation_pair},     {"+", relation_pair},
    {"\"", quoted_text},
    {".EN", eqn_end},
    {"bold", eqn_font},       {"roman", eqn_font},      {"italic", eqn_font},
    {"define", define_statement},
    {"gsize", eqn_skip_line}, {"gfont", eqn_skip_line},
    {"left", eqn_left_right}, {"right", eqn_left_right},
    {"over", eqn_over},
    {"size", eqn_size},
    {"sup", eqn_script},      {"to", eqn_script},       {"sub", eqn_script},
    {"from", eqn_script},
    {"up", eqn_motion},       {"down", eqn_motion},     {"fwd", eqn_motion},
    {"back", eqn_motion},
};

constexpr WordShape handler_shape(word_handlers, [](const WordHandler& h) { return h.word; });

const WordHandler* find_handler(const std::string& word) {
    if (!handler_shape.may_match(word)) return nullptr;
    for (const WordHandler& h : word_handlers)
        if (same_word(word, h.word)) return &h;
    return nullptr;
}

// The tables, tried after every fixed word.
void table_word(Call& c) {
    const std::string& w = c.word;
    if (is_cap_greek(w)) {
        cap_greek_command(w, c.format_buffer);
        c.out.append(c.format_buffer);
    } else if (find_accent(w) >= 0) {
        eqn_accent(c);
    } else if (find_eqn_pair(w, c.format_buffer) >= 0) {
        c.out.append(c.format_buffer);
    } else if (is_math_word(w)) {
        c.out.append("\\");
        c.out.append(w);
    } else {
        c.out.append(w);
    }
}

}  // namespace

void eqn_begin(Call& c) {
    c.st.math_mode = true;
    c.over_after_script = false;
    c.out.append("$$");
    int n = get_arg(c.st, c.in, c.eqno_text, Read::RAW);
    if (is_lineup(c.eqno_text)) {
        report(c.st, Message::LINEUP_IGNORED);
        c.in = advance(c.in, n);
        n = get_arg(c.st, c.in, c.eqno_text, Read::RAW);
    }
    if (!c.eqno_text.empty()) c.in = advance(c.in, n);
    n = get_arg(c.st, c.in, c.spare_buffer, Read::RAW);
    if (is_lineup(c.spare_buffer)) {
        report(c.st, Message::LINEUP_IGNORED);
        c.in = advance(c.in, n);
    }
    c.spare_buffer.clear();
}

void math_step(Call& c) {
    // A blank is no statement, delimiter, define name or table word, so it
    // is copied at once: every blank between eqn words is a token.
    if (c.word.size() == 1 && is_blank(static_cast<unsigned char>(c.word[0]))) {
        c.out.append(c.word);
        return;
    }
    // The whole blank-delimited token serves only the define lookups.
    std::string rest;
    if (c.st.define_count() > 0) get_token(c.in, rest);
    if (same_word(c.word, "delim")) {
        delim_statement(c);
        return;
    }
    if (c.st.delim_active && c.word == c.st.delim_string) {
        c.st.math_mode = false;
        c.out.append("$");
        return;
    }
    if (expand_define(c, rest)) return;
    if (const WordHandler* h = find_handler(c.word)) {
        h->handle(c);
        return;
    }
    table_word(c);
}

int read_eqn_quote(const char* in, std::string& dest) {
    dest.clear();
    const char* p = in;
    while (dest.size() < static_cast<std::size_t>(WORD_LIMIT)) {
        unsigned char b = static_cast<unsigned char>(*p);
        if (b == 0 || b == '"') break;
        if (b == '{' || b == '}') dest.push_back('\\');
        dest.push_back(*p++);
        // A two-byte character is never split at the cut.
        if (is_two_byte_lead(b) && *p) dest.push_back(*p++);
    }
    return static_cast<int>(p - in);
}

}  // namespace kwilt::classic
