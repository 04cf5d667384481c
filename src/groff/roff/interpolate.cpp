// Interpolation of \* \n \$ before a line is run. Copy mode (macro bodies,
// string values, macro arguments) turns \\ into \; input mode (text lines,
// request arguments) also evaluates \w \B \A \R. Both drop comments.
#include <cstring>
#include <limits>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

// Strings that interpolate strings that interpolate ... stop here.
constexpr int MAX_STRING_NESTING = 64;
// What each interpolated string costs beyond its text, so that many empty
// strings also reach the expansion limit.
constexpr std::size_t STRING_COST = 16;
// escape() returns this when the rest of the line is a comment.
constexpr std::size_t END_OF_LINE = std::numeric_limits<std::size_t>::max();

struct Interpolator {
    Reader::State& st;
    Mode mode;
    const std::vector<std::string>* args;
    int nesting = 0;

    void run(std::string_view text, std::string& out);
    std::size_t escape(std::string_view text, std::size_t i, std::string& out);
    bool kept_as_is(char c) const;
    std::size_t macro_argument(std::string_view text, std::size_t at, std::string& out);
    std::size_t string_escape(std::string_view text, std::size_t at, std::string& out);
    std::size_t register_escape(std::string_view text, std::size_t at, std::string& out);
    std::size_t numeric_escape(char c, std::string_view text, std::size_t at, std::string& out);
    // Appends the text of an argument or a register, counted as
    // expansion; false past the limit, with nothing appended.
    bool produce(std::string_view text, std::string& out) {
        if (!st.charge_text(text.size())) return false;
        out.append(text);
        return true;
    }
    std::string input(std::string_view text) {
        std::string s;
        Interpolator{st, Mode::Input, args, nesting + 1}.run(text, s);
        return s;
    }
};

// The bytes append_arguments adds.
std::size_t arguments_size(const std::vector<std::string>& a, bool quoted) {
    std::size_t n = a.empty() ? 0 : a.size() - 1;
    for (const std::string& s : a) n += s.size() + (quoted ? 2 : 0);
    return n;
}

void append_arguments(const std::vector<std::string>& a, bool quoted, std::string& out) {
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (k) out += ' ';
        if (quoted) out += '"';
        out += a[k];
        if (quoted) out += '"';
    }
}

// at is after "\$".
std::size_t Interpolator::macro_argument(std::string_view text, std::size_t at, std::string& out) {
    if (at >= text.size()) return text.size();
    const char c = text[at];
    static const std::vector<std::string> none;
    const std::vector<std::string>& a = args ? *args : none;
    // What an argument gives counts as expansion: a line of a thousand
    // \$1 with a long argument is a thousand copies of it.
    if (c == '*' || c == '@' || c == '^') {
        if (!st.charge_text(arguments_size(a, c != '*'))) return text.size();
        append_arguments(a, c != '*', out);
        return at + 1;
    }
    if (c == '#') {  // the count, as some documents write it
        return produce(std::to_string(a.size()), out) ? at + 1 : text.size();
    }
    std::string name;
    std::size_t used = read_escape_name(text, at, name);
    if (!used) return text.size();
    if (name == "0") {
        const Frame* f = st.current_macro();
        if (f && !produce(f->name, out)) return text.size();
        return at + used;
    }
    std::int64_t n = 0;
    if (c == '[') {
        if (!evaluate_text(input(name), 'u', n)) return at + used;
    } else {
        for (char d : name) {
            if (d < '0' || d > '9') return at + used;
            n = n * 10 + (d - '0');
        }
    }
    if (n >= 1 && static_cast<std::size_t>(n) <= a.size() && !produce(a[static_cast<std::size_t>(n - 1)], out))
        return text.size();
    return at + used;
}

// at is after "\*".
std::size_t Interpolator::string_escape(std::string_view text, std::size_t at, std::string& out) {
    std::string name;
    std::vector<std::string> string_args;
    bool with_args = false;
    std::size_t end;
    if (at < text.size() && text[at] == '[') {
        std::size_t close = text.find(']', at);
        if (close == std::string_view::npos) return text.size();
        std::string_view inside = text.substr(at + 1, close - at - 1);
        std::size_t blank = inside.find(' ');
        name.assign(inside.substr(0, blank));
        if (blank != std::string_view::npos) {
            with_args = true;
            string_args = split_arguments(st, input(inside.substr(blank + 1)));
        }
        end = close + 1;
    } else {
        std::size_t used = read_escape_name(text, at, name);
        if (!used) return text.size();
        end = at + used;
    }
    auto it = st.defs.find(name);
    if (it == st.defs.end() || st.stopped) return end;
    if (nesting >= MAX_STRING_NESTING) {
        st.stop(Message::StringNesting, MAX_STRING_NESTING, name);
        return end;
    }
    const Definition& def = *it->second;
    std::string joined;
    std::string_view value = def.lines.size() == 1 ? std::string_view(def.lines[0])
                                                    : std::string_view(joined = string_text(def));
    if (!st.charge(value.size() + STRING_COST)) return text.size();
    // A string called with arguments has its own; without, \$1 in it is the
    // calling macro's.
    Interpolator inner{st, mode, with_args ? &string_args : args, nesting + 1};
    // The definition may go away while it is read (a string that removes
    // itself through \R or \n is not possible, but keep it alive anyway).
    std::shared_ptr<Definition> keep = it->second;
    inner.run(value, out);
    return end;
}

// at is after "\n".
std::size_t Interpolator::register_escape(std::string_view text, std::size_t at, std::string& out) {
    int step = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        step = text[at] == '+' ? 1 : -1;
        ++at;
    }
    std::string name;
    std::size_t used = read_escape_name(text, at, name);
    if (!used) return text.size();
    if (step) {
        Register& r = st.registers[name];
        r.value += step * r.increment;
    }
    // Counted too: a format (.af) may be as wide as the input.
    return produce(register_text(st, name, args), out) ? at + used : text.size();
}

// \w'text', \B'expr', \A'name', \R'name expr' in input mode; at is after
// the letter.
std::size_t Interpolator::numeric_escape(char c, std::string_view text, std::size_t at,
                                         std::string& out) {
    std::string arg;
    std::size_t used = read_delimited(text, at, st.escape, arg);
    if (!used) return text.size();
    if (nesting >= MAX_STRING_NESTING) return at + used;
    std::string value = input(arg);
    if (c == 'w') {
        out += std::to_string(approximate_width(value, st.escape));
    } else if (c == 'B') {
        std::int64_t ignored;
        out += evaluate_text(value, 'u', ignored) ? '1' : '0';
    } else if (c == 'A') {
        out += !value.empty() && value.find_first_of(" \t") == std::string::npos ? '1' : '0';
    } else {  // R: as .nr
        std::size_t blank = value.find(' ');
        if (blank == std::string::npos) return at + used;
        std::string name = value.substr(0, blank);
        std::string_view expr = std::string_view(value).substr(blank + 1);
        while (!expr.empty() && expr[0] == ' ') expr.remove_prefix(1);
        int sign = 0;
        if (!expr.empty() && (expr[0] == '+' || expr[0] == '-')) {
            sign = expr[0] == '+' ? 1 : -1;
            expr.remove_prefix(1);
        }
        std::int64_t v;
        if (evaluate_text(expr, 'u', v)) {
            Register& r = st.registers[name];
            r.value = sign ? r.value + sign * v : v;
        }
    }
    return at + used;
}

// True for an escape (the letter after the escape character) that this
// mode leaves as it stands, for the tokens or a later reading; escape()
// reads the others.
bool Interpolator::kept_as_is(char c) const {
    if (c == st.escape) return mode == Mode::Input;
    switch (c) {
    case '"': case '#': case '*': case 'n': case '$': case 'g':
        return false;
    case '{': case '}': case 'w': case 'B': case 'A': case 'R': case 'V': case 'E':
        return mode == Mode::Copy;
    case '.':
        return mode == Mode::Input;
    default:
        return true;
    }
}

// Handles the escape whose escape character is at text[i]; returns the
// index after it, END_OF_LINE for a comment.
std::size_t Interpolator::escape(std::string_view text, std::size_t i, std::string& out) {
    const char e = st.escape;
    // \E is the escape character too, except in copy mode.
    if (mode == Mode::Input)
        while (i + 2 < text.size() && text[i + 1] == 'E' && e != 'E') ++i;
    if (i + 1 >= text.size()) {
        out += e;
        return text.size();
    }
    const char c = text[i + 1];
    const std::size_t at = i + 2;
    if (kept_as_is(c)) {
        out += e;
        out += c;
        return at;
    }
    // What is left is the escapes this mode reads.
    if (c == e) {
        // \\ in copy mode: one escape character (input mode keeps it whole,
        // for the tokens to print).
        out += e;
        return at;
    }
    switch (c) {
    case '"':
    case '#':
        return END_OF_LINE;
    case '*': return string_escape(text, at, out);
    case 'n': return register_escape(text, at, out);
    case '$': return macro_argument(text, at, out);
    case 'g': {
        std::string name;
        std::size_t used = read_escape_name(text, at, name);
        if (!used) return text.size();
        auto it = st.registers.find(name);
        if (it == st.registers.end()) return at + used;
        return produce(it->second.format.empty() ? "0" : it->second.format, out) ? at + used : text.size();
    }
    case '{':
    case '}':
        // Input mode: scopes were read with the conditions.
        return at;
    case '.':
        // Copy mode: \. is a dot.
        out += '.';
        return at;
    case 'w': case 'B': case 'A': case 'R':
        return numeric_escape(c, text, at, out);
    case 'V': {
        // Input mode: the environment never reaches the document.
        std::string name;
        std::size_t used = read_escape_name(text, at, name);
        return used ? at + used : text.size();
    }
    default:
        // \E at the end of the text in input mode.
        out += e;
        out += c;
        return at;
    }
}

void Interpolator::run(std::string_view text, std::string& out) {
    const char e = st.escape;
    std::size_t i = 0;
    std::size_t copied = 0;  // text before this is in out
    while (i < text.size()) {
        const void* hit = st.escapes_on ? std::memchr(text.data() + i, e, text.size() - i) : nullptr;
        if (!hit) break;
        std::size_t next = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        // Escapes kept as they stand (fonts, glyphs, \-) stay in the piece
        // copied in one go.
        if (next + 1 < text.size() && kept_as_is(text[next + 1])) {
            i = next + 2;
            continue;
        }
        out.append(text.substr(copied, next - copied));
        i = escape(text, next, out);
        if (i == END_OF_LINE) return;
        copied = i;
    }
    out.append(text.substr(copied));
}

}  // namespace

std::int64_t approximate_width(std::string_view text, char escape) {
    // An en per character: roughly what a proportional font gives, good
    // enough for the indents computed from it.
    std::int64_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == escape) {
            std::size_t n = escape_length(text, i, escape);
            char c = i + 1 < text.size() ? text[i + 1] : '\0';
            // Escapes that print one character count as one.
            if (c == escape || (c && std::strchr("([CNe-.'`_ ~0", c))) ++chars;
            i += n;
            continue;
        }
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++chars;
        ++i;
    }
    return chars * 5000;
}

void interpolate(Reader::State& st, std::string_view text, Mode mode,
                 const std::vector<std::string>* args, std::string& out) {
    Interpolator{st, mode, args}.run(text, out);
}

std::string interpolate(Reader::State& st, std::string_view text, Mode mode,
                        const std::vector<std::string>* args) {
    std::string out;
    out.reserve(text.size());
    Interpolator{st, mode, args}.run(text, out);
    return out;
}

std::size_t interpolate_escape(Reader::State& st, std::string_view text, std::size_t at,
                               std::string& out) {
    Interpolator in{st, Mode::Input, st.current_args()};
    std::size_t end = in.escape(text, at, out);
    return end == END_OF_LINE ? text.size() : end;
}

std::string string_text(const Definition& def) {
    if (def.lines.size() == 1) return def.lines[0];
    std::string s;
    for (std::size_t k = 0; k < def.lines.size(); ++k) {
        if (k) s += '\n';
        s += def.lines[k];
    }
    return s;
}

}  // namespace kwilt::groff::roff
