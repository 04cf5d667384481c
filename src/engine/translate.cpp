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

// Order matters: the macro-parameter "$" and the delimiter are tested before the plain "$" escape,
// so either of them takes a "$" first, and a request is taken only at the start of a line.
void text_mode_step(Call& c) {
    TranslatorState& st = c.st;
    // Inside a macro body each "$" becomes "#" and raises the counter, so a counter of 0 switches
    // this off.
    if (c.word == "$" && st.macro_param_counter > 0) {
        ++st.macro_param_counter;
        emit(c.out, "#");
        return;
    }
    // The delimiter is tested before the plain "$" case, so a "$" delimiter opens math mode
    // instead of being escaped.
    if (st.delim_active && c.word == st.delim_string) {
        st.math_mode = 1;
        emit(c.out, "$");
        return;
    }
    if (c.word == "$") {
        emit(c.out, "\\$");
        return;
    }
    // at_start keeps the first non-blank token of the input at a line start, even though prev_char
    // is 0 there.
    bool line_start = c.prev_char == '\n' || c.at_start;
    if (c.cur_char == '.' && !c.no_requests && line_start) {
        dispatch_request(c);
        return;
    }
    if (!c.no_requests && line_start && line_start_apostrophe(c)) return;
    text_token(c);
}

}  // namespace

// Two settings take a bare amount of 1: spacing in \baselineskip and vertical spacing in pt; the
// others take 0.
TranslatorState::TranslatorState()
    : space_setting(make_setting("\\baselineskip", 1.0f, 1)),
      indent_setting(make_setting("em", 0.0f, 0)),
      line_spacing_setting(make_setting("\\normalbaselineskip", 1.0f, 0)),
      temp_indent_setting(make_setting("em", 0.0f, 0)),
      vertical_spacing_setting(make_setting("pt", 1.0f, 1)) {}

void report(TranslatorState& st, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    if (st.diagnostics_capture) {
        std::string text;
        va_list copy;
        va_copy(copy, ap);
        // The length is measured on a copy, because vsnprintf uses up the va_list. On an empty or
        // failed format (n <= 0) nothing is captured.
        int n = std::vsnprintf(nullptr, 0, fmt, copy);
        va_end(copy);
        if (n > 0) {
            // One extra byte holds vsnprintf's terminator and is trimmed off afterwards.
            text.resize(static_cast<std::size_t>(n) + 1);
            std::vsnprintf(text.data(), text.size(), fmt, ap);
            text.resize(static_cast<std::size_t>(n));
            st.diagnostics_capture->append(text);
        }
    } else {
        std::vfprintf(stderr, fmt, ap);
    }
    va_end(ap);
}

void emitf(std::string& out, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // An empty result or a format error (n <= 0) leaves out unchanged.
    if (n > 0) {
        std::size_t old = out.size();
        out.resize(old + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, fmt, ap);
        out.resize(old + static_cast<std::size_t>(n));
    }
    va_end(ap);
}

// Lists close in the order itemize, quotation, TPlist, with no newline, unlike the end of
// translate.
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

// Values other than the three list kinds mark nothing but are still returned.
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
        // prev_char is the byte just before the token, or 0 at the start of this call's input.
        c.prev_char = c.in > in ? static_cast<unsigned char>(c.in[-1]) : 0;
        c.cur_char = static_cast<unsigned char>(*c.in);
        c.in += n;
        if (!is_white(c.cur_char)) c.only_blanks = 0;
        if (st.math_mode)
            math_step(c);
        else
            text_mode_step(c);
        // The per-token buffers are emptied so that nothing leaks into the next step.
        c.arg_buffer.clear();
        c.format_buffer.clear();
        c.spare_buffer.clear();
        // at_start lasts across leading blank tokens and ends at the first token that is not
        // blank.
        if (!c.only_blanks) c.at_start = 0;
    }
    // Fragments leave their lists open for the enclosing translation to close.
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
