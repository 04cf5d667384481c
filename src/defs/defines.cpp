// eqn defines: the statement is translated once; a legal name becomes a
// \def written just before the display it stands in, and each later use of
// the name becomes the control word. An illegal name keeps its translated
// body, written at every use.
#include "defs/defs.h"

namespace kwilt {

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
    if (!closed) report(st, "WARNING: missing right delimiter in define, define=%s\n", text.c_str());
    translate(st, text.c_str(), dest, 0, 1);
    return n;
}

namespace {

// Takes the display opening and what follows it out of this call's output,
// so that the \def line can stand before the display; returns the text to
// write back after it. Stays within this call's output: without a "$" there
// nothing moves. A "$" not preceded by another (an in-line equation, or the
// call's first byte) is moved alone, so the text before it stays.
std::string lift_display_opening(Call& c) {
    std::size_t after = scan_back_to(c.out, c.out_start, c.out.size(), "$");
    if (after == c.out_start) return std::string();
    std::size_t dollar = after - 1;
    bool pair = dollar > c.out_start && c.out[dollar - 1] == '$';
    std::string tail = cut_tail(c, pair ? dollar - 1 : dollar);
    return (pair ? "$$" : "$") + tail.substr(pair ? 2 : 1);
}

// The run ends when the table has no room for one more define.
void ensure_define_room(TranslatorState& st) {
    if (st.define_count() < MAXDEF) return;
    report(st, "Too many defines. MAXDEF=%d\n", MAXDEF);
    throw FatalExit{255};
}

}  // namespace

void define_statement(Call& c) {
    TranslatorState& st = c.st;
    ensure_define_room(st);
    std::string held = lift_display_opening(c);
    DefineEntry entry;
    int illegal = 0;
    c.in += skip_blanks(c.in);
    c.in += read_definition_name(c.in, entry.name, illegal);
    c.in += skip_blanks(c.in);
    std::string body;
    c.in += read_define_body(st, c.in, body);
    // A define in the body may have taken the last entry.
    ensure_define_room(st);
    entry.replaced = illegal;
    if (illegal) {
        report(st, "illegal TeX macro, %s, replacing it\n", entry.name.c_str());
        entry.body = std::move(body);
    } else {
        emitf(c.out, "\\def\\%s{", entry.name.c_str());
        emit(c.out, body);
        emit(c.out, "}\n");
    }
    st.define_table.push_back(std::move(entry));
    c.in += skip_blanks(c.in);
    emit(c.out, held);
}

bool expand_define(Call& c, const std::string& rest) {
    TranslatorState& st = c.st;
    if (st.define_count() == 0) return false;
    if (!rest.empty()) {
        int index = find_define(st, c.word + rest);
        if (index >= 0) {
            c.in += rest.size();
            const DefineEntry& entry = st.define_table[static_cast<std::size_t>(index)];
            emit(c.out, entry.replaced ? entry.body : "\\" + entry.name);
            return true;
        }
    }
    int index = find_define(st, c.word);
    if (index < 0) return false;
    const DefineEntry& entry = st.define_table[static_cast<std::size_t>(index)];
    if (entry.replaced)
        emit(c.out, entry.body);
    else
        emitf(c.out, "\\%s", c.word.c_str());
    return true;
}

}  // namespace kwilt
