// Running one input line: a control line is a request of this layer, a call
// of a document macro (arguments read in copy mode, the macro pushed) or a
// call for the macro packages; a text line is interpolated and handed on.
#include <cstring>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

// Conditions and .nop inside conditions on one line (.if t .if t ...) stop here.
constexpr int MAX_LINE_DEPTH = 64;
// What each macro call costs beyond its lines, so that calls of empty
// macros also reach the expansion limit.
constexpr std::size_t CALL_COST = 64;

bool blank(char c) { return c == ' ' || c == '\t'; }

bool has_escape(const Reader::State& st, std::string_view text) {
    return st.escapes_on && std::memchr(text.data(), st.escape, text.size()) != nullptr;
}

// Removes \{ and \}: where a condition's body is taken they mean nothing more.
std::string strip_braces(const Reader::State& st, std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == st.escape && i + 1 < text.size()) {
            if (text[i + 1] != '{' && text[i + 1] != '}') out += text.substr(i, 2);
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// A text line of only \} (the end of a condition's body), blanks and a
// comment is no line of text: troff reads nothing from it.
bool only_scope_ends(const Reader::State& st, std::string_view raw) {
    bool closed = false;
    for (std::size_t i = 0; i < raw.size();) {
        if (blank(raw[i])) {
            ++i;
        } else if (raw[i] == st.escape && i + 1 < raw.size() && raw[i + 1] == '}') {
            closed = true;
            i += 2;
        } else if (raw[i] == st.escape && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '#')) {
            return closed;
        } else {
            return false;
        }
    }
    return closed;
}

// Makes out a text line; its text is left to the caller.
void start_text_line(Reader::State& st, Line& out) {
    out.kind = LineKind::Text;
    out.pos = st.pos;
    out.name.clear();
    out.args.clear();
    out.text.clear();
    out.body.clear();
    out.no_break = false;
}

void split(std::string_view text, char escape, std::string_view delims, std::vector<std::string>& args);

void split_arguments_into(const Reader::State& st, std::string_view text, std::vector<std::string>& args) {
    split(text, st.escapes_on ? st.escape : '\0',
          st.eqn_delims.size() == 2 ? std::string_view(st.eqn_delims) : std::string_view(), args);
}

// Arguments of a macro call: copy mode, then split.
void call_arguments(Reader::State& st, std::string_view raw_rest, std::vector<std::string>& args) {
    if (!has_escape(st, raw_rest)) return split_arguments_into(st, raw_rest, args);
    std::string text = interpolate(st, raw_rest, Mode::Copy, st.current_args());
    if (text.find(st.escape) != std::string::npos) text = strip_braces(st, text);
    split_arguments_into(st, text, args);
}

bool control_line(Reader::State& st, std::string_view raw, Line& out, int depth) {
    const std::size_t n = raw.size();
    std::size_t i = 1;
    while (i < n && blank(raw[i])) ++i;
    // The name ends at a blank, or at an escape other than those that
    // interpolate (\{ \} \" \&: ".\&" and ".\}" have no name).
    std::size_t j = i;
    bool interpolates = false;  // the name holds \* \n or \$
    while (j < n && !blank(raw[j])) {
        if (raw[j] == st.escape && st.escapes_on) {
            if (j + 1 >= n || !std::strchr("*n$", raw[j + 1])) break;
            j += escape_length(raw, j, st.escape);
            interpolates = true;
            continue;
        }
        ++j;
    }
    std::string name(raw.substr(i, j - i));
    std::string rest_text;
    std::string_view rest = raw.substr(j);
    if (interpolates) {
        // A name made by a string (.\*[x]): what follows a blank in it
        // becomes the first arguments.
        std::string made = interpolate(st, name, Mode::Input, st.current_args());
        std::size_t b = made.find_first_of(" \t");
        if (b != std::string::npos) {
            rest_text = made.substr(b);
            rest_text += rest;
            rest = rest_text;
            made.resize(b);
        }
        name = std::move(made);
    }
    // A macro's arguments start after the one blank that ends its name and
    // any spaces: a further tab is part of the first argument.
    std::string_view call_rest = rest;
    if (!call_rest.empty() && blank(call_rest[0])) call_rest.remove_prefix(1);
    while (!call_rest.empty() && call_rest[0] == ' ') call_rest.remove_prefix(1);
    while (!rest.empty() && blank(rest[0])) rest.remove_prefix(1);
    // ".." outside a definition ends nothing.
    if (name.empty() || name == ".") return false;

    auto def = st.defs.find(name);
    if (def != st.defs.end()) {
        std::vector<std::string> args;
        call_arguments(st, call_rest, args);
        call_macro(st, name, def->second, std::move(args));
        return false;
    }
    bool produced = false;
    if (run_request(st, name, rest, out, produced, depth)) return produced;
    if (!st.package_aliases.empty()) {
        auto alias = st.package_aliases.find(name);
        if (alias != st.package_aliases.end()) name = alias->second;
    }
    // Requests and macros for the macro packages: their arguments as a
    // macro's, in copy mode.
    out.kind = LineKind::Call;
    out.pos = st.pos;
    out.name = std::move(name);
    call_arguments(st, rest, out.args);
    out.text.clear();
    out.body.clear();
    out.no_break = raw[0] == st.no_break_control;
    return true;
}

// Splits into args, reusing the strings it holds.
void split(std::string_view text, char escape, std::string_view delims, std::vector<std::string>& args) {
    std::size_t count = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && text[i] == ' ') ++i;
        if (i >= n) break;
        if (count == args.size()) args.emplace_back();
        std::string& arg = args[count++];
        arg.clear();
        if (text[i] == '"') {
            // "" inside quotes is one quote; the closing quote ends the
            // argument even with no blank after it.
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        arg += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                arg += text[i++];
            }
        } else {
            // Tabs do not separate macro arguments in troff; blanks inside
            // an in-line equation do not either (eqn made it one word).
            std::size_t start = i;
            while (i < n && text[i] != ' ') {
                if (text[i] == escape && i + 1 < n) {
                    i += 2;
                    continue;
                }
                if (!delims.empty() && text[i] == delims[0]) {
                    std::size_t close = text.find(delims[1], i + 1);
                    if (close != std::string_view::npos) {
                        i = close + 1;
                        continue;
                    }
                }
                ++i;
            }
            // Appended to the emptied string: assign() would first look for
            // the text inside it.
            arg.append(text.data() + start, i - start);
        }
    }
    args.resize(count);
}

}  // namespace

std::vector<std::string> split_arguments(const Reader::State& st, std::string_view text) {
    std::vector<std::string> args;
    split_arguments_into(st, text, args);
    return args;
}

std::vector<std::string> split_args(std::string_view text) {
    std::vector<std::string> args;
    split(text, '\\', {}, args);
    return args;
}

void call_macro(Reader::State& st, const std::string& name, std::shared_ptr<const Definition> def,
                std::vector<std::string> args) {
    if (st.stopped) return;
    if (st.stack.size() >= st.options.max_macro_depth) {
        st.stop(Message::MacroNesting, st.options.max_macro_depth, name);
        return;
    }
    if (!st.charge(CALL_COST)) return;
    Frame f;
    f.kind = FrameKind::Macro;
    f.body = std::move(def);
    f.args = std::move(args);
    f.name = name;
    f.call = st.pos;
    st.stack.push_back(std::move(f));
}

bool process_line(Reader::State& st, std::string_view raw, Line& out, int depth) {
    if (depth > MAX_LINE_DEPTH) {
        st.report(Message::ConditionNesting, MAX_LINE_DEPTH);
        return false;
    }
    if (!raw.empty() && (raw[0] == st.control || raw[0] == st.no_break_control))
        return control_line(st, raw, out, depth);
    if (!has_escape(st, raw)) {
        start_text_line(st, out);
        out.text.assign(raw);
        return true;
    }
    if (only_scope_ends(st, raw)) return false;
    // A line that was only a comment stays as an empty line: troff makes it
    // a blank line too.
    start_text_line(st, out);
    interpolate(st, raw, Mode::Input, st.current_args(), out.text);
    return true;
}

}  // namespace kwilt::groff::roff
