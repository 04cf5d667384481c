// .de macros: the body is translated once, when it is read, and written as
// a \def whose parameters are the argument references met in it; a call is
// written as the control word with its translated arguments. A name that
// cannot be a control word keeps its translated body, written at each call.
#include <utility>

#include "classic/defs/defs.h"

namespace kwilt::classic {

int find_macro(const TranslatorState& st, const std::string& name) {
    for (int i = 0; i < st.macro_count(); ++i)
        if (same_word(st.macro_table[static_cast<std::size_t>(i)].name, name)) return i;
    return -1;
}

const char* collect_macro_body(TranslatorState& st, const char* in, std::string& dest) {
    const char* p = in;
    while (*p && !(p[0] == '.' && p[1] == '.')) {
        p += append_translated_line(st, p, dest);
        if (*p) ++p;
    }
    return *p ? p + 1 : p;
}

namespace {

// The run ends when the table has no room for one more macro.
void ensure_macro_room(TranslatorState& st) {
    if (st.macro_count() < MAXDEF) return;
    report(st, Message::TOO_MANY_MACROS, {MAXDEF});
    throw FatalExit{255};
}

}  // namespace

void define_macro(Call& c) {
    TranslatorState& st = c.st;
    // Nonzero when this .de stands in another macro's body, whose count of
    // references goes on after it.
    int outer_counter = st.macro_param_counter;
    st.macro_param_counter = 1;
    ensure_macro_room(st);
    // A .de met inside another body gets an entry of its own.
    MacroEntry outer = std::exchange(st.macro_in_progress, MacroEntry{});
    std::string name;
    bool illegal = false;
    c.in += skip_blanks(c.in);
    c.in += read_definition_name(c.in, name, illegal);
    c.in += skip_blanks(c.in);
    std::string body;
    c.in = collect_macro_body(st, c.in, body);
    // A .de in the body may have taken the last entry.
    ensure_macro_room(st);

    MacroEntry entry = std::exchange(st.macro_in_progress, std::move(outer));
    entry.param_slots = st.macro_param_counter;
    entry.replaced = illegal;
    if (illegal) {
        report(st, Message::ILLEGAL_NAME, {name});
        entry.body = std::move(body);
    } else {
        c.out.appendf("\\def\\%s", name.c_str());
        for (int i = 1; i < entry.param_slots; ++i) c.out.appendf("#%d", i);
        c.out.append("{");
        c.out.append(body);
        c.out.append("}\n");
    }
    entry.name = "." + name;
    st.macro_table.push_back(std::move(entry));
    c.in = skip_line(c.in);
    st.macro_param_counter = outer_counter;
}

namespace {

void write_call(Call& c, int index) {
    TranslatorState& st = c.st;
    const MacroEntry& entry = st.macro_table[static_cast<std::size_t>(index)];
    ListEffect effect = entry.list_effect;
    int slots = entry.param_slots;
    bool in_body = in_macro_body(st);
    // Outside a body a call ends the open lists before it opens its own.
    if (effect != ListEffect::NONE) {
        if (in_body) {
            take_list_effect(c, effect);
        } else {
            close_lists(st, c.out);
            c.out.append("\n");
        }
    }
    if (entry.replaced) {
        emit_replaced_body(st, c.out, entry.body);
    } else {
        c.out.append("\\");
        c.out.append(std::string_view(entry.name).substr(1));
    }
    for (int i = 1; i < slots; ++i) {
        c.in += get_arg(st, c.in, c.arg_buffer, Read::TRANSLATED);
        c.out.appendf("{%s}", c.arg_buffer.c_str());
    }
    if (!in_body) mark_list_open(st, effect);
}

}  // namespace

bool call_macro_by_word(Call& c) {
    if (c.st.macro_count() == 0) return false;
    int index = find_macro(c.st, c.word);
    if (index < 0) return false;
    write_call(c, index);
    return true;
}

bool call_macro_by_word_and_token(Call& c) {
    if (c.st.macro_count() == 0) return false;
    int n = get_token(c.in, c.spare_buffer);
    int index = find_macro(c.st, c.word + c.spare_buffer);
    if (index < 0) return false;
    c.in += n;
    write_call(c, index);
    return true;
}

}  // namespace kwilt::classic
