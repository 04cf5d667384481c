// The interpolation pass: strings (\*), registers (\n), macro arguments
// (\$) and the escapes that yield numbers (\w \B \A) are replaced by their
// text before a line is parsed, as troff reads them. Copy mode (macro
// bodies, string values) also turns \\ into \ and drops comments.
#include <cstdio>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

// Strings that interpolate strings that interpolate ... stop here.
constexpr int MAX_STRING_NESTING = 64;

// The width \w gives: an en per character of the visible text, roughly
// what a proportional font gives; good enough for the indents computed
// from it.
std::int64_t approximate_width(std::string_view text, char escape) {
    std::int64_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == escape && i + 1 < text.size()) {
            char n = text[i + 1];
            if (n == '(') { i += 3; ++chars; continue; }
            if (n == '[') {
                std::size_t close = text.find(']', i);
                i = close == std::string_view::npos ? text.size() : close;
                ++chars;
                continue;
            }
            if (n == 'f' || n == 's') {
                std::string name;
                i += 1 + read_escape_name(text, i + 2, name);
                continue;
            }
            ++i;
            continue;
        }
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++chars;
    }
    return chars * 5000;
}

struct Interpolator {
    Reader::State& st;
    Mode mode;
    const std::vector<std::string>* args;
    int nesting = 0;

    void run(std::string_view text, std::string& out);
    void macro_argument(std::string_view text, std::size_t& i, std::string& out);
    void string_escape(std::string_view text, std::size_t& i, std::string& out);
    void register_escape(std::string_view text, std::size_t& i, std::string& out);
};

void Interpolator::macro_argument(std::string_view text, std::size_t& i, std::string& out) {
    // i is at the '$'
    std::size_t at = i + 1;
    if (at >= text.size()) { i = at; return; }
    char c = text[at];
    const std::vector<std::string> none;
    const std::vector<std::string>& a = args ? *args : none;
    if (c == '*' || c == '@' || c == '^') {
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (k) out += ' ';
            if (c == '@') out += '"';
            out += a[k];
            if (c == '@') out += '"';
        }
        i = at + 1;
        return;
    }
    if (c == '#') {  // some documents write it for the count
        out += std::to_string(a.size());
        i = at + 1;
        return;
    }
    std::string name;
    std::size_t used = read_escape_name(text, at, name);
    if (!used) { i = text.size(); return; }
    i = at + used;
    if (name == "0") {
        if (!st.stack.empty()) {
            for (auto it = st.stack.rbegin(); it != st.stack.rend(); ++it)
                if (it->kind == FrameKind::Macro) { out += it->name; break; }
        }
        return;
    }
    std::size_t n = 0;
    for (char d : name) {
        if (d < '0' || d > '9') return;
        n = n * 10 + static_cast<std::size_t>(d - '0');
        if (n > 100000) return;
    }
    if (n >= 1 && n <= a.size()) out += a[n - 1];
}

void Interpolator::string_escape(std::string_view text, std::size_t& i, std::string& out) {
    // i is at the '*'
    std::size_t at = i + 1;
    std::string name;
    std::vector<std::string> string_args;
    if (at < text.size() && text[at] == '[') {
        std::size_t close = text.find(']', at);
        if (close == std::string_view::npos) { i = text.size(); return; }
        std::string_view inside = text.substr(at + 1, close - at - 1);
        std::size_t blank = inside.find(' ');
        name = std::string(inside.substr(0, blank));
        if (blank != std::string_view::npos) string_args = split_args(inside.substr(blank + 1));
        i = close + 1;
    } else {
        std::size_t used = read_escape_name(text, at, name);
        if (!used) { i = text.size(); return; }
        i = at + used;
    }
    auto it = st.defs.find(name);
    if (it == st.defs.end()) return;
    std::string value = string_text(st, *it->second);
    if (nesting >= MAX_STRING_NESTING) {
        st.report("strings nested too deeply: \\*[" + name + "] left out");
        return;
    }
    if (!st.charge(value.size())) return;
    Interpolator inner{st, mode, string_args.empty() ? args : &string_args, nesting + 1};
    inner.run(value, out);
}

void Interpolator::register_escape(std::string_view text, std::size_t& i, std::string& out) {
    // i is at the 'n'
    std::size_t at = i + 1;
    int step = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        step = text[at] == '+' ? 1 : -1;
        ++at;
    }
    std::string name;
    std::size_t used = read_escape_name(text, at, name);
    if (!used) { i = text.size(); return; }
    i = at + used;
    if (step) {
        Register& r = st.registers[name];
        r.value += step * r.increment;
    }
    out += std::to_string(register_value(st, name));
}

void Interpolator::run(std::string_view text, std::string& out) {
    const char e = st.escape;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = st.escapes_on ? text.find(e, i) : std::string_view::npos;
        if (next == std::string_view::npos) {
            out.append(text.substr(i));
            return;
        }
        out.append(text.substr(i, next - i));
        i = next;
        if (i + 1 >= text.size()) {
            out += e;
            return;
        }
        char c = text[i + 1];
        switch (c) {
        case '"':
            return;  // a comment: the rest of the line
        case '#':
            return;
        case '*':
            ++i;
            string_escape(text, i, out);
            break;
        case 'n':
            ++i;
            register_escape(text, i, out);
            break;
        case '$':
            ++i;
            macro_argument(text, i, out);
            break;
        case 'w':
        case 'B':
        case 'A': {
            std::string arg;
            std::size_t used = read_delimited(text, i + 2, e, arg);
            if (!used) { i = text.size(); break; }
            i += 2 + used;
            std::int64_t value = 0;
            if (c == 'w') {
                std::string inner;
                Interpolator{st, Mode::Input, args, nesting + 1}.run(arg, inner);
                value = approximate_width(inner, e);
            } else if (c == 'B') {
                std::int64_t ignored;
                value = evaluate_expression(st, arg, 'u', ignored) ? 1 : 0;
            } else {
                value = arg.find_first_of(" \t") == std::string::npos && !arg.empty();
            }
            out += std::to_string(value);
            break;
        }
        case 'V':
        case 'g': {
            // \V would read the environment: never let it into the document.
            std::string name;
            std::size_t used = read_escape_name(text, i + 2, name);
            i = used ? i + 2 + used : text.size();
            break;
        }
        default:
            if (mode == Mode::Copy && c == e) {
                out += e;
                i += 2;
                break;
            }
            out += e;
            out += c;
            i += 2;
            break;
        }
    }
}

}  // namespace

std::size_t read_escape_name(std::string_view text, std::size_t at, std::string& name) {
    name.clear();
    if (at >= text.size()) return 0;
    char c = text[at];
    if (c == '(') {
        if (at + 3 > text.size()) return 0;
        name = std::string(text.substr(at + 1, 2));
        return 3;
    }
    if (c == '[') {
        std::size_t close = text.find(']', at + 1);
        if (close == std::string_view::npos) return 0;
        name = std::string(text.substr(at + 1, close - at - 1));
        return close - at + 1;
    }
    name = std::string(1, c);
    return 1;
}

std::size_t read_delimited(std::string_view text, std::size_t at, char escape, std::string& arg) {
    arg.clear();
    if (at >= text.size()) return 0;
    char delim = text[at];
    std::size_t i = at + 1;
    while (i < text.size()) {
        char c = text[i];
        if (c == delim) {
            arg = std::string(text.substr(at + 1, i - at - 1));
            return i - at + 1;
        }
        if (c == escape && i + 1 < text.size()) {
            char n = text[i + 1];
            if (n == '(') { i += 4; continue; }
            if (n == '[') {
                std::size_t close = text.find(']', i + 2);
                if (close == std::string_view::npos) return 0;
                i = close + 1;
                continue;
            }
            i += 2;
            continue;
        }
        ++i;
    }
    return 0;
}

std::string string_text(const Reader::State&, const Definition& def) {
    if (def.lines.size() == 1) return def.lines[0];
    std::string s;
    for (std::size_t k = 0; k < def.lines.size(); ++k) {
        if (k) s += '\n';
        s += def.lines[k];
    }
    return s;
}

std::string interpolate(Reader::State& st, std::string_view text, Mode mode,
                        const std::vector<std::string>* args) {
    std::string out;
    out.reserve(text.size());
    Interpolator{st, mode, args}.run(text, out);
    return out;
}

}  // namespace kwilt::groff::roff
