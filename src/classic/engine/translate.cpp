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
        c.out.append("#");
        return;
    }
    if (st.delim_active && c.word == st.delim_string) {
        st.math_mode = 1;
        c.out.append("$");
        return;
    }
    if (same_word(c.word, "$")) {
        c.out.append("\\$");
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

void emit_replaced_body(TranslatorState& st, Output& out, const std::string& body) {
    if (body.size() > EXPANSION_LIMIT - st.expansion_bytes) {
        report(st, "kwilt: replaced macros and defines expand to more than %zu bytes in one document\n",
               EXPANSION_LIMIT);
        throw FatalExit{255};
    }
    st.expansion_bytes += body.size();
    out.append(body);
}

void close_lists(TranslatorState& st, Output& out) {
    if (st.itemize_open) {
        st.itemize_open = 0;
        out.append("\\end{itemize}");
    }
    if (st.quotation_open) {
        st.quotation_open = 0;
        out.append("\\end{quotation}");
    }
    if (st.tplist_open) {
        st.tplist_open = 0;
        out.append("\\end{TPlist}");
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

namespace {

void run_call(Call& c) {
    TranslatorState& st = c.st;
    const char* in = c.in;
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
    if (!c.is_fragment) {
        // Fixed order, whatever order the lists were opened in.
        if (st.itemize_open) {
            c.out.append("\\end{itemize}\n");
            st.itemize_open = 0;
        }
        if (st.quotation_open) {
            c.out.append("\\end{quotation}\n");
            st.quotation_open = 0;
        }
        if (st.tplist_open) {
            c.out.append("\\end{TPlist}\n");
            st.tplist_open = 0;
        }
    }
}

}  // namespace

void translate(TranslatorState& st, const char* in, std::string& out, int no_requests,
               int is_fragment) {
    Call c(st, in, out, no_requests, is_fragment);
    run_call(c);
}

void translate(TranslatorState& st, const char* in, Output& out, int no_requests,
               int is_fragment) {
    Call c(st, in, out, no_requests, is_fragment);
    run_call(c);
}

}  // namespace kwilt
