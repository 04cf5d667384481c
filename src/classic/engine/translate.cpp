// The token loop of translate: one token at a time, handed to equation mode
// or to the text-mode order (macro parameter, in-line delimiter, dollar sign,
// request, text). Recursive calls share TranslatorState but get a fresh Call.
#include "classic/engine/engine.h"
#include "classic/eqn/eqn.h"
#include "classic/requests/requests.h"

namespace kwilt::classic {

namespace {

// Builds a setting whose previous unit and value start equal to the current ones, so the previous
// value is the default until something changes it.
DimensionSetting make_setting(const char* default_unit, float value, int bare_amount) {
    DimensionSetting d;
    d.previous_unit = default_unit;
    d.default_unit = default_unit;
    d.previous_value = value;
    d.value = value;
    d.bare_amount = bare_amount;
    return d;
}

// The order matters: inside a macro body "$" becomes a parameter "#" before the delimiter test, so
// it never opens an in-line equation there. Outside a macro body, a delimiter match is tested
// before "$" is escaped as "\$".
void text_mode_step(Call& c) {
    TranslatorState& st = c.st;
    if (same_word(c.word, "$") && in_macro_body(st)) {
        ++st.macro_param_counter;
        c.out.append("#");
        return;
    }
    if (st.delim_active && c.word == st.delim_string) {
        st.math_mode = true;
        c.out.append("$");
        return;
    }
    if (same_word(c.word, "$")) {
        c.out.append("\\$");
        return;
    }
    // A token counts as starting a line when the byte before it is a newline, or when no token yet
    // in this call has cleared at_start.
    bool line_start = c.prev_char == '\n' || c.at_start;
    if (c.cur_char == '.' && c.scope.requests && line_start) {
        dispatch_request(c);
        return;
    }
    // When line_start_apostrophe does not take the token, it falls through and is written as text.
    if (c.scope.requests && line_start && line_start_apostrophe(c)) return;
    text_token(c);
}

}  // namespace

TranslatorState::TranslatorState()
    : space_setting(make_setting("\\baselineskip", 1.0f, 1)),
      indent_setting(make_setting("em", 0.0f, 0)),
      line_spacing_setting(make_setting("\\normalbaselineskip", 1.0f, 0)),
      temp_indent_setting(make_setting("em", 0.0f, 0)),
      vertical_spacing_setting(make_setting("pt", 1.0f, 1)) {}

void emit_replaced_body(TranslatorState& st, Output& out, const std::string& body) {
    // The check subtracts from the limit instead of adding to the count, which cannot overflow.
    // For example, with 10 bytes left, an 11-byte body ends the run with exit status 255 and
    // nothing of it is written.
    if (body.size() > EXPANSION_LIMIT - st.expansion_bytes) {
        report(st, Message::EXPANSION_LIMIT, {EXPANSION_LIMIT});
        throw FatalExit{255};
    }
    st.expansion_bytes += body.size();
    out.append(body);
}

// Each open list's flag is cleared as its end tag is written, so a repeated call writes nothing.
// The text in after follows each end tag.
void close_lists(TranslatorState& st, Output& out, std::string_view after) {
    if (st.itemize_open) {
        st.itemize_open = false;
        out.append("\\end{itemize}");
        out.append(after);
    }
    if (st.quotation_open) {
        st.quotation_open = false;
        out.append("\\end{quotation}");
        out.append(after);
    }
    if (st.tplist_open) {
        st.tplist_open = false;
        out.append("\\end{TPlist}");
        out.append(after);
    }
}

void mark_list_open(TranslatorState& st, ListEffect effect) {
    switch (effect) {
    case ListEffect::ITEMIZE: st.itemize_open = true; break;
    case ListEffect::TPLIST: st.tplist_open = true; break;
    case ListEffect::QUOTATION: st.quotation_open = true; break;
    default: break;
    }
}

// Inside a macro body the effect is only stored on the macro being defined, and a later effect
// replaces an earlier one.
void take_list_effect(Call& c, ListEffect effect) {
    if (in_macro_body(c.st))
        c.st.macro_in_progress.list_effect = effect;
    else if (effect == ListEffect::CLOSE)
        close_lists(c.st, c.out);
    else
        mark_list_open(c.st, effect);
}

namespace {

void run_call(Call& c) {
    TranslatorState& st = c.st;
    const char* in = c.in;
    while (*c.in) {
        int n = get_word(c.in, c.word);
        // The first token of a call has no byte before it, so prev_char is 0 and only at_start can
        // mark a line start.
        c.prev_char = c.in > in ? static_cast<unsigned char>(c.in[-1]) : 0;
        c.cur_char = static_cast<unsigned char>(*c.in);
        c.in += n;
        if (!is_white(c.cur_char)) c.only_blanks = false;
        if (st.math_mode)
            math_step(c);
        else
            text_mode_step(c);
        // The buffers are emptied after every token, so no handler sees what the previous token
        // left behind.
        c.arg_buffer.clear();
        c.format_buffer.clear();
        c.spare_buffer.clear();
        // Leading blanks keep at_start set; it is cleared after the first token that is not white
        // space.
        if (!c.only_blanks) c.at_start = false;
    }
    // Fixed order, whatever order the lists were opened in.
    if (!c.scope.fragment) close_lists(st, c.out, "\n");
}

}  // namespace

void translate(TranslatorState& st, const char* in, std::string& out, Scope scope) {
    Call c(st, in, out, scope);
    run_call(c);
}

void translate(TranslatorState& st, const char* in, Output& out, Scope scope) {
    Call c(st, in, out, scope);
    run_call(c);
}

}  // namespace kwilt::classic
