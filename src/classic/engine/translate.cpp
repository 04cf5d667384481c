// The token loop of translate: one token at a time, handed to equation mode
// or to the text-mode order (macro parameter, in-line delimiter, dollar sign,
// request, text). Recursive calls share TranslatorState but get a fresh Call.
#include <cstdarg>
#include <cstdio>

#include "engine/engine.h"
#include "eqn/eqn.h"
#include "requests/requests.h"

namespace kwilt {

namespace {

DimensionSetting make_setting(const char* default_unit, float value, int bare_amount) {
    DimensionSetting d;
    d.previous_unit = default_unit;
    d.default_unit = default_unit;
    d.previous_value = value;
    d.value = value;
    d.bare_amount = bare_amount;
    return d;
}

void text_mode_step(Call& c) {
    TranslatorState& st = c.st;
    if (same_word(c.word, "$") && st.macro_param_counter > 0) {
        ++st.macro_param_counter;
        emit(c.out, "#");
        return;
    }
    if (st.delim_active && c.word == st.delim_string) {
        st.math_mode = 1;
        emit(c.out, "$");
        return;
    }
    if (same_word(c.word, "$")) {
        emit(c.out, "\\$");
        return;
    }
    bool line_start = c.prev_char == '\n' || c.at_start;
    if (c.cur_char == '.' && !c.no_requests && line_start) {
        dispatch_request(c);
        return;
    }
    if (!c.no_requests && line_start && line_start_apostrophe(c)) return;
    text_token(c);
}

// Whether every conversion of fmt is a bare %s, %c, %d or %%: most of the
// formats the handlers write are, and those are formatted without printf.
bool is_plain_format(const char* fmt) {
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p != 's' && *p != 'c' && *p != 'd' && *p != '%') return false;
    }
    return true;
}

void append_plain(std::string& out, const char* fmt, va_list ap) {
    const char* run = fmt;
    const char* p = fmt;
    for (; *p; ++p) {
        if (*p != '%') continue;
        out.append(run, static_cast<std::size_t>(p - run));
        ++p;
        switch (*p) {
        case 's': {
            const char* text = va_arg(ap, const char*);
            out.append(text ? text : "(null)");
            break;
        }
        case 'c': out.push_back(static_cast<char>(va_arg(ap, int))); break;
        case 'd': out.append(std::to_string(va_arg(ap, int))); break;
        default: out.push_back('%'); break;
        }
        run = p + 1;
    }
    out.append(run, static_cast<std::size_t>(p - run));
}

// Appends the formatted text to out. It is formatted straight into room
// made at the end of out; only a text longer than that room is formatted a
// second time, into room of its exact size.
void append_formatted(std::string& out, const char* fmt, va_list ap) {
    if (is_plain_format(fmt)) {
        append_plain(out, fmt, ap);
        return;
    }
    constexpr std::size_t ROOM = 256;
    std::size_t old = out.size();
    out.resize(old + ROOM);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(out.data() + old, ROOM, fmt, copy);
    va_end(copy);
    std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (length >= ROOM) {
        out.resize(old + length + 1);
        std::vsnprintf(out.data() + old, length + 1, fmt, ap);
    }
    out.resize(old + length);
}

}  // namespace

TranslatorState::TranslatorState()
    : space_setting(make_setting("\\baselineskip", 1.0f, 1)),
      indent_setting(make_setting("em", 0.0f, 0)),
      line_spacing_setting(make_setting("\\normalbaselineskip", 1.0f, 0)),
      temp_indent_setting(make_setting("em", 0.0f, 0)),
      vertical_spacing_setting(make_setting("pt", 1.0f, 1)) {}

void report(TranslatorState& st, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    if (st.diagnostics_capture)
        append_formatted(*st.diagnostics_capture, fmt, ap);
    else
        std::vfprintf(stderr, fmt, ap);
    va_end(ap);
}

void emitf(std::string& out, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    append_formatted(out, fmt, ap);
    va_end(ap);
}

void emit_replaced_body(TranslatorState& st, std::string& out, const std::string& body) {
    if (body.size() > EXPANSION_LIMIT - st.expansion_bytes) {
        report(st, "kwilt: replaced macros and defines expand to more than %zu bytes in one document\n",
               EXPANSION_LIMIT);
        throw FatalExit{255};
    }
    st.expansion_bytes += body.size();
    emit(out, body);
}

void close_lists(TranslatorState& st, std::string& out) {
    if (st.itemize_open) {
        st.itemize_open = 0;
        emit(out, "\\end{itemize}");
    }
    if (st.quotation_open) {
        st.quotation_open = 0;
        emit(out, "\\end{quotation}");
    }
    if (st.tplist_open) {
        st.tplist_open = 0;
        emit(out, "\\end{TPlist}");
    }
}

int mark_list_open(TranslatorState& st, int list_effect) {
    switch (list_effect) {
    case LIST_ITEMIZE: st.itemize_open = 1; break;
    case LIST_TPLIST: st.tplist_open = 1; break;
    case LIST_QUOTATION: st.quotation_open = 1; break;
    default: break;
    }
    return list_effect;
}

void translate(TranslatorState& st, const char* in, std::string& out, int no_requests,
               int is_fragment) {
    Call c(st, in, out, no_requests, is_fragment);
    while (*c.in) {
        int n = get_word(c.in, c.word);
        c.prev_char = c.in > in ? static_cast<unsigned char>(c.in[-1]) : 0;
        c.cur_char = static_cast<unsigned char>(*c.in);
        c.in += n;
        if (!is_white(c.cur_char)) c.only_blanks = 0;
        if (st.math_mode)
            math_step(c);
        else
            text_mode_step(c);
        c.arg_buffer.clear();
        c.format_buffer.clear();
        c.spare_buffer.clear();
        if (!c.only_blanks) c.at_start = 0;
    }
    if (!is_fragment) {
        // Fixed order, whatever order the lists were opened in.
        if (st.itemize_open) {
            emit(out, "\\end{itemize}\n");
            st.itemize_open = 0;
        }
        if (st.quotation_open) {
            emit(out, "\\end{quotation}\n");
            st.quotation_open = 0;
        }
        if (st.tplist_open) {
            emit(out, "\\end{TPlist}\n");
            st.tplist_open = 0;
        }
    }
}

}  // namespace kwilt
