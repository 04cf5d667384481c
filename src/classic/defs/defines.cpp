// eqn defines: the statement is translated once; a legal name becomes a
// \def written just before the display it stands in, and each later use of
// the name becomes the control word. An illegal name keeps its translated
// body, written at every use.
#include "classic/defs/defs.h"

namespace kwilt::classic {

int find_define(const TranslatorState& st, const std::string& name) {
    for (int i = 0; i < st.define_count(); ++i)
        if (same_word(st.define_table[static_cast<std::size_t>(i)].name, name)) return i;
    return -1;
}

int read_define_body(TranslatorState& st, const char* in, std::string& dest) {
    dest.clear();
    unsigned char delimiter = static_cast<unsigned char>(in[0]);
    std::string text;
    int n = 0;
    bool closed = false;
    if (delimiter != 0) {
        n = 1;
        for (;;) {
            unsigned char b = static_cast<unsigned char>(in[n]);
            if (b == delimiter) {
                closed = true;
                ++n;
                break;
            }
            if (b == 0 || static_cast<int>(text.size()) >= WORD_LIMIT) break;
            text.push_back(static_cast<char>(b));
            ++n;
        }
    }
    if (!closed) report(st, Message::DEFINE_UNCLOSED, {text});
    translate(st, text.c_str(), dest, FRAGMENT);
    return n;
}

namespace {

// Where the \def line goes: just before the display opening, outside the
// display. Stays within this call's output: without a "$" the line goes at
// the end; a "$" not preceded by another (an in-line equation, or the
// call's first byte) is the opening alone. Inserting the line moves the
// display text once, where cutting and writing it again copied it twice
// for every define.
std::size_t definition_position(const Call& c) {
    std::size_t dollar = c.out.find_last('$');
    if (dollar == std::string::npos) return c.out.size();
    bool pair = dollar > c.out.start() && c.out.at(dollar - 1) == '$';
    return pair ? dollar - 1 : dollar;
}

// The run ends when the table has no room for one more define.
void ensure_define_room(TranslatorState& st) {
    if (st.define_count() < MAXDEF) return;
    report(st, Message::TOO_MANY_DEFINES, {MAXDEF});
    throw FatalExit{255};
}

// Folds the names defined since the last lookup into the shape of names.
void count_define_names(TranslatorState& st) {
    for (; st.define_names_counted < st.define_count(); ++st.define_names_counted)
        st.define_names.add(st.define_table[static_cast<std::size_t>(st.define_names_counted)].name);
}

}  // namespace

void define_statement(Call& c) {
    TranslatorState& st = c.st;
    ensure_define_room(st);
    std::size_t position = definition_position(c);
    DefineEntry entry;
    bool illegal = false;
    c.in += skip_blanks(c.in);
    c.in += read_definition_name(c.in, entry.name, illegal);
    c.in += skip_blanks(c.in);
    std::string body;
    c.in += read_define_body(st, c.in, body);
    // A define in the body may have taken the last entry.
    ensure_define_room(st);
    entry.replaced = illegal;
    if (illegal) {
        report(st, Message::ILLEGAL_NAME, {entry.name});
        entry.body = std::move(body);
    } else {
        c.out.insert(position, "\\def\\" + entry.name + "{" + body + "}\n");
    }
    st.define_table.push_back(std::move(entry));
    c.in += skip_blanks(c.in);
}

bool expand_define(Call& c, const std::string& rest) {
    TranslatorState& st = c.st;
    if (st.define_count() == 0) return false;
    count_define_names(st);
    auto first = static_cast<unsigned char>(c.word[0]);
    if (!rest.empty() && st.define_names.may_match(first, c.word.size() + rest.size())) {
        int index = find_define(st, c.word + rest);
        if (index >= 0) {
            c.in += rest.size();
            const DefineEntry& entry = st.define_table[static_cast<std::size_t>(index)];
            if (entry.replaced)
                emit_replaced_body(st, c.out, entry.body);
            else
                c.out.append("\\" + entry.name);
            return true;
        }
    }
    int index = st.define_names.may_match(c.word) ? find_define(st, c.word) : -1;
    if (index < 0) return false;
    const DefineEntry& entry = st.define_table[static_cast<std::size_t>(index)];
    if (entry.replaced)
        emit_replaced_body(st, c.out, entry.body);
    else
        c.out.appendf("\\%s", c.word.c_str());
    return true;
}

}  // namespace kwilt::classic
