// The requests the roff layer runs itself (definitions, conditions, loops,
// files, escape and control characters); each reads the raw rest of its line
// as troff would. Requests that run programs or touch files are refused.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

using Handler = void (*)(Reader::State&, std::string_view rest, Line& out, bool& produced, int depth);

// .ie results kept for .el; deeper nesting than this is no document.
constexpr std::size_t MAX_IE_STACK = 10000;

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view skip_blanks(std::string_view s) {
    while (!s.empty() && blank(s[0])) s.remove_prefix(1);
    return s;
}

// The arguments of a request, interpolated as input.
std::vector<std::string> args_of(Reader::State& st, std::string_view rest) {
    if (!st.escapes_on || rest.find(st.escape) == std::string_view::npos) return split_arguments(st, rest);
    return split_arguments(st, interpolate(st, rest, Mode::Input, st.current_args()));
}

// The names a request such as .de or .rm takes: a tab ends a name, and
// nothing after it is read as a further name.
std::vector<std::string> names_of(Reader::State& st, std::string_view rest) {
    std::vector<std::string> a = args_of(st, rest);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t tab = a[i].find('\t');
        if (tab == std::string::npos) continue;
        a[i].resize(tab);
        a.resize(a[i].empty() ? i : i + 1);
        break;
    }
    return a;
}

// The first word of rest, interpolated; rest moves past it and the blanks
// after it.
std::string first_word(Reader::State& st, std::string_view& rest) {
    rest = skip_blanks(rest);
    std::size_t end = 0;
    while (end < rest.size() && !blank(rest[end])) ++end;
    std::string word(rest.substr(0, end));
    rest = skip_blanks(rest.substr(end));
    if (st.escapes_on && word.find(st.escape) != std::string::npos)
        word = interpolate(st, word, Mode::Input, st.current_args());
    return word;
}

// Number of UTF-8 characters, and the byte offset of the k-th.
std::size_t utf8_count(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
std::size_t utf8_offset(std::string_view s, std::size_t k) {
    std::size_t i = 0;
    while (i < s.size() && k > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --k;
    }
    return i;
}

// The name of the line that ends a definition, when raw is one: ".." for
// end ".", ".end" otherwise (\. reads as a dot there, as in copy mode).
bool ends_definition(const Reader::State& st, std::string_view raw, const std::string& end) {
    std::size_t i = 0;
    if (raw.size() >= 2 && raw[0] == st.escape && raw[1] == '.') i = 1;
    if (i >= raw.size() || (raw[i] != st.control && raw[i] != '.')) return false;
    ++i;
    while (i < raw.size() && blank(raw[i])) ++i;
    std::size_t start = i;
    if (end == "." && i + 1 < raw.size() && raw[i] == st.escape && raw[i + 1] == '.') ++i;
    while (i < raw.size() && !blank(raw[i]) &&
           !(raw[i] == st.escape && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '#')))
        ++i;
    std::string_view word = raw.substr(start, i - start);
    if (end == ".") return word == "." || word == std::string{st.escape, '.'};
    return word == end;
}

// Reads raw lines up to the line that ends a definition and returns them
// (none when keep is false: .ig skips them); the ending line is in end_line.
std::vector<std::string> collect_until(Reader::State& st, const std::string& end, bool& ended,
                                       std::string& end_line, bool keep = true) {
    std::vector<std::string> lines;
    std::string raw;
    bool from_file;
    ended = false;
    while (read_raw_line(st, raw, from_file)) {
        if (ends_definition(st, raw, end)) {
            ended = true;
            end_line = std::move(raw);
            break;
        }
        if (keep) lines.push_back(raw);
    }
    return lines;
}

void define_macro(Reader::State& st, std::string_view rest, bool append, bool indirect) {
    std::vector<std::string> a = names_of(st, rest);
    if (a.empty()) {
        st.report(Message::DefinitionWithoutName);
        return;
    }
    std::string name = a[0];
    std::string end = a.size() > 1 ? a[1] : ".";
    if (indirect) {
        // Names held in strings: an undefined one names nothing, so there
        // is no macro to define (its lines stay text) or the end is "..".
        auto it = st.defs.find(name);
        if (it == st.defs.end()) return;
        name = string_text(*it->second);
        if (a.size() > 1) {
            it = st.defs.find(end);
            end = it != st.defs.end() ? string_text(*it->second) : ".";
        }
    }
    const Position start = st.pos;
    bool ended;
    std::string end_line;
    std::vector<std::string> raw = collect_until(st, end, ended, end_line);
    if (!ended) {
        Position at = st.pos;
        st.pos = start;
        st.report(Message::MacroNotEnded, name, end);
        st.pos = at;
    }
    // The package's own macros are not lines to append to: a definition
    // of only the appended lines would replace them.
    if (append && !st.defs.count(name) && st.package_macros.count(name)) {
        Position at = st.pos;
        st.pos = start;
        st.report(Message::PackageMacroKept, name);
        st.pos = at;
        return;
    }
    // Read before the definition changes: \*[name] in them is what it was.
    const auto* args = st.current_args();
    for (std::string& l : raw) l = interpolate(st, l, Mode::Copy, args);
    // Lines are appended in place while nothing else holds the definition
    // (a macro being run reads on in its own, an alias keeps its own):
    // appending line by line must not copy the macro each time.
    std::shared_ptr<Definition> def;
    auto old = st.defs.find(name);
    if (append && old != st.defs.end() && old->second.use_count() == 1) {
        def = old->second;
    } else {
        def = std::make_shared<Definition>();
        if (append && old != st.defs.end()) def->lines = old->second->lines;
    }
    def->is_string = false;
    if (def->lines.empty())
        def->lines = std::move(raw);
    else
        def->lines.insert(def->lines.end(), std::make_move_iterator(raw.begin()),
                          std::make_move_iterator(raw.end()));
    st.changed(*def);
    st.defs[name] = std::move(def);
    // A definition ended by .xx also calls xx.
    if (ended && end != ".") {
        st.pushed_back = std::move(end_line);
        st.has_pushed_back = true;
    }
}

void req_de(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    define_macro(st, rest, false, false);
}
void req_dei(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    define_macro(st, rest, false, true);
}
void req_am(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    define_macro(st, rest, true, false);
}
void req_ami(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    define_macro(st, rest, true, true);
}

// .ds name value: the value in copy mode, a leading quote removed so that
// it may start with blanks.
void define_string(Reader::State& st, std::string_view rest, bool append) {
    std::string name = first_word(st, rest);
    if (name.empty()) return;
    if (!rest.empty() && rest[0] == '"') rest.remove_prefix(1);
    std::string value = interpolate(st, rest, Mode::Copy, st.current_args());
    auto old = st.defs.find(name);
    if (append && old != st.defs.end()) {
        // In place while nothing else holds the string, as for .am.
        Definition& d = *old->second;
        if (old->second.use_count() == 1 && d.is_string && d.lines.size() == 1) {
            d.lines[0] += value;
            st.changed(d);
            return;
        }
        value = string_text(d) + value;
    }
    auto def = std::make_shared<Definition>();
    def->is_string = true;
    def->lines.push_back(std::move(value));
    st.changed(*def);
    st.defs[name] = std::move(def);
}

// .di name starts a diversion into the macro name, .da appends to it; .di
// alone ends the innermost. What the document diverts prints only when it
// calls the macro: measured text or notes kept for later stay off the page.
void divert(Reader::State& st, std::string_view rest, bool append) {
    constexpr std::size_t MAX_DIVERSION_DEPTH = 32;
    std::string name = first_word(st, rest);
    if (name.empty()) {
        if (st.diversions.empty()) return;
        st.diversions.pop_back();
        // dn and dl: the height and width of what went in, roughly, in
        // lines and ens of the body's type.
        st.registers["dn"].value = st.diverted_lines * 12000;
        st.registers["dl"].value = st.diverted_width * 5000;
        return;
    }
    if (st.diversions.size() >= MAX_DIVERSION_DEPTH) {
        st.report(Message::DiversionNesting, name);
        return;
    }
    auto it = st.defs.find(name);
    if (!append || it == st.defs.end() || it->second->is_string || it->second.use_count() > 1) {
        auto def = std::make_shared<Definition>();
        if (append && it != st.defs.end()) def->lines = it->second->lines;
        st.changed(*def);
        st.defs[name] = std::move(def);
    }
    st.diversions.push_back(std::move(name));
    st.diverted_lines = 0;
    st.diverted_width = 0;
}

void req_di(Reader::State& st, std::string_view rest, Line&, bool&, int) { divert(st, rest, false); }
void req_da(Reader::State& st, std::string_view rest, Line&, bool&, int) { divert(st, rest, true); }

void req_ds(Reader::State& st, std::string_view rest, Line&, bool&, int) { define_string(st, rest, false); }
void req_as(Reader::State& st, std::string_view rest, Line&, bool&, int) { define_string(st, rest, true); }

// .nr name [+-]expr [increment]
void req_nr(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::string name = first_word(st, rest);
    if (name.empty()) return;
    LineSource src(st, rest);
    std::size_t i = 0;
    int sign = 0;
    if (src.at(i) == '+' || src.at(i) == '-') {
        sign = src.at(i) == '+' ? 1 : -1;
        ++i;
    }
    std::int64_t v;
    if (!evaluate_expression(src, i, 'u', v)) {
        if (src.at(0)) st.report(Message::RegisterWithoutExpression, name);
        return;
    }
    Register& r = st.registers[name];
    if (sign) {
        std::int64_t old = 0;
        find_register(st, name, old, nullptr);
        r.value = old + sign * v;
    } else {
        r.value = v;
    }
    while (blank(src.at(i))) ++i;
    std::int64_t inc;
    if (src.at(i) && evaluate_expression(src, i, 'u', inc)) r.increment = inc;
}

void req_rr(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    for (const std::string& n : names_of(st, rest)) st.registers.erase(n);
}

void req_rm(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    for (const std::string& n : names_of(st, rest)) st.defs.erase(n);
    ++st.defs_changes;
}

// A new name for a macro of the package, when old is one the document has
// not defined itself.
bool alias_package_macro(Reader::State& st, const std::string& name, const std::string& old) {
    if (st.defs.count(old)) return false;
    auto alias = st.package_aliases.find(old);
    const std::string target = alias != st.package_aliases.end() ? alias->second : old;
    if (!st.package_macros.count(target)) return false;
    st.package_aliases[name] = target;
    return true;
}

void req_rn(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = names_of(st, rest);
    if (a.size() < 2) return;
    if (alias_package_macro(st, a[1], a[0])) return;
    auto it = st.defs.find(a[0]);
    if (it == st.defs.end()) return;
    auto def = it->second;
    st.defs.erase(it);
    st.changed(*def);
    st.defs[a[1]] = std::move(def);
}

void req_rnn(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = args_of(st, rest);
    if (a.size() < 2) return;
    auto it = st.registers.find(a[0]);
    if (it == st.registers.end()) return;
    Register r = it->second;
    st.registers.erase(it);
    st.registers[a[1]] = std::move(r);
}

void req_als(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = names_of(st, rest);
    if (a.size() < 2) return;
    if (alias_package_macro(st, a[0], a[1])) return;
    auto it = st.defs.find(a[1]);
    if (it == st.defs.end()) return;
    st.changed(*it->second);
    st.defs[a[0]] = it->second;
}

void req_aln(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = args_of(st, rest);
    if (a.size() < 2) return;
    std::int64_t v = 0;
    if (!find_register(st, a[1], v, nullptr)) return;
    auto it = st.registers.find(a[1]);
    st.registers[a[0]] = it != st.registers.end() ? it->second : Register{v, 0, {}};
}

void req_af(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = args_of(st, rest);
    if (a.size() < 2) return;
    const std::string& f = a[1];
    bool digits = !f.empty() && std::all_of(f.begin(), f.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits || f == "i" || f == "I" || f == "a" || f == "A") st.registers[a[0]].format = f;
}

// Skips the lines of a body that is not taken: up to the \} that closes
// the \{ opened on the first line.
void skip_body(Reader::State& st, std::string_view body) {
    if (!st.escapes_on) return;
    auto level_of = [&](std::string_view text) {
        int level = 0;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != st.escape) continue;
            if (text[i + 1] == '{') ++level;
            else if (text[i + 1] == '}') --level;
            ++i;
        }
        return level;
    };
    int level = level_of(body);
    const Position opened = st.pos;
    std::string raw;
    bool from_file;
    while (level > 0 && read_raw_line(st, raw, from_file)) level += level_of(raw);
    if (level > 0) {
        // troff skips to the end too; without a word the rest of the
        // document would just be missing.
        Position at = st.pos;
        st.pos = opened;
        st.report(Message::BraceNotClosed, st.escape);
        st.pos = at;
    }
}

// The body of a condition: what follows the condition on the line.
void run_branch(Reader::State& st, bool taken, std::string_view body, Line& out, bool& produced, int depth) {
    if (!taken) {
        skip_body(st, body);
        return;
    }
    if (st.escapes_on && body.size() >= 2 && body[0] == st.escape && body[1] == '{')
        body = skip_blanks(body.substr(2));
    if (body.empty()) return;
    produced = process_line(st, body, out, depth + 1);
}

void req_if(Reader::State& st, std::string_view rest, Line& out, bool& produced, int depth) {
    LineSource src(st, rest);
    std::size_t i = 0;
    bool c = evaluate_condition(st, src, i);
    std::string storage;
    run_branch(st, c, src.rest_from(i, storage), out, produced, depth);
}

void req_ie(Reader::State& st, std::string_view rest, Line& out, bool& produced, int depth) {
    LineSource src(st, rest);
    std::size_t i = 0;
    bool c = evaluate_condition(st, src, i);
    if (st.ie_results.size() < MAX_IE_STACK) st.ie_results.push_back(c);
    std::string storage;
    run_branch(st, c, src.rest_from(i, storage), out, produced, depth);
}

void req_el(Reader::State& st, std::string_view rest, Line& out, bool& produced, int depth) {
    bool c = false;
    if (!st.ie_results.empty()) {
        c = !st.ie_results.back();
        st.ie_results.pop_back();
    }
    run_branch(st, c, skip_blanks(rest), out, produced, depth);
}

void req_while(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    LineSource src(st, rest);
    std::size_t i = 0;
    bool first = evaluate_condition(st, src, i);
    std::string storage;
    std::string_view body = src.rest_from(i, storage);
    // The condition is read again before each pass: keep it raw.
    std::string condition(rest.substr(0, rest.size() >= body.size() ? rest.size() - body.size() : 0));
    auto lines = std::make_shared<Definition>();
    std::string_view b = body;
    const bool scope = st.escapes_on && b.size() >= 2 && b[0] == st.escape && b[1] == '{';
    if (scope) b = skip_blanks(b.substr(2));
    if (!b.empty()) lines->lines.emplace_back(b);
    if (scope) {
        // The body runs to the \} that closes its \{.
        int level = 1;
        auto count = [&](std::string_view text) {
            for (std::size_t k = 0; k + 1 < text.size(); ++k) {
                if (text[k] != st.escape) continue;
                if (text[k + 1] == '{') ++level;
                else if (text[k + 1] == '}') --level;
                ++k;
            }
        };
        count(b);
        std::string raw;
        bool from_file;
        while (level > 0 && read_raw_line(st, raw, from_file)) {
            count(raw);
            lines->lines.push_back(raw);
        }
    }
    if (!first || st.stopped) return;
    if (st.stack.size() >= st.options.max_macro_depth) {
        st.stop(Message::LoopNesting, st.options.max_macro_depth);
        return;
    }
    Frame f;
    f.kind = FrameKind::Loop;
    f.body = std::move(lines);
    f.condition = std::move(condition);
    f.call = st.pos;
    st.stack.push_back(std::move(f));
}

void req_break(Reader::State& st, std::string_view, Line&, bool&, int) {
    for (std::size_t k = st.stack.size(); k-- > 0;) {
        if (st.stack[k].kind == FrameKind::File) return;
        if (st.stack[k].kind == FrameKind::Loop) {
            st.stack.resize(k);
            return;
        }
    }
}

void req_continue(Reader::State& st, std::string_view, Line&, bool&, int) {
    for (std::size_t k = st.stack.size(); k-- > 0;) {
        if (st.stack[k].kind == FrameKind::File) return;
        if (st.stack[k].kind == FrameKind::Loop) {
            st.stack[k].index = st.stack[k].body->lines.size();
            st.stack.resize(k + 1);
            return;
        }
    }
}

void req_return(Reader::State& st, std::string_view, Line&, bool&, int) {
    for (std::size_t k = st.stack.size(); k-- > 0;) {
        if (st.stack[k].kind == FrameKind::File) return;
        if (st.stack[k].kind == FrameKind::Macro) {
            st.stack.resize(k);
            return;
        }
    }
}

void req_shift(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::int64_t n = 1;
    std::vector<std::string> a = args_of(st, rest);
    if (!a.empty() && !evaluate_text(a[0], 'u', n)) return;
    for (auto it = st.stack.rbegin(); it != st.stack.rend(); ++it) {
        if (it->kind == FrameKind::File) return;
        if (it->kind == FrameKind::Macro) {
            auto& args = it->args;
            auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, std::int64_t(args.size())));
            args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(count));
            return;
        }
    }
}

void req_so(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = args_of(st, rest);
    if (!a.empty()) push_sourced_file(st, "so", a[0]);
}

void req_nx(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    while (!st.stack.empty() && st.stack.back().kind != FrameKind::File) st.stack.pop_back();
    if (!st.stack.empty()) st.stack.pop_back();
    std::vector<std::string> a = args_of(st, rest);
    if (!a.empty()) push_sourced_file(st, "nx", a[0]);
}

void req_ex(Reader::State& st, std::string_view, Line&, bool&, int) {
    st.stack.clear();
    st.pending.clear();
    st.has_pushed_back = false;
}

void req_ab(Reader::State& st, std::string_view rest, Line& out, bool& produced, int depth) {
    std::string text = interpolate(st, skip_blanks(rest), Mode::Copy, st.current_args());
    if (text.empty()) st.report(Message::Abort);
    else st.report(Message::AbortWithText, text);
    req_ex(st, rest, out, produced, depth);
}

void req_ig(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = args_of(st, rest);
    bool ended;
    std::string end_line;
    const Position start = st.pos;
    const std::string end = a.empty() ? "." : a[0];
    collect_until(st, end, ended, end_line, false);
    if (!ended) {
        Position at = st.pos;
        st.pos = start;
        st.report(Message::IgnoreNotEnded, end);
        st.pos = at;
    }
}

// The characters of a .tr or .char argument: plain characters and escape
// sequences, each whole.
std::vector<std::string> characters(const Reader::State& st, std::string_view text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        if (st.escapes_on && text[i] == st.escape) {
            n = escape_length(text, i, st.escape);
        } else {
            auto c = static_cast<unsigned char>(text[i]);
            n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        }
        n = std::min(n, text.size() - i);
        chars.emplace_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

// The character a .tr or .char argument stands for, as the tokens give it.
std::string character_key(Reader::State& st, const std::string& c) {
    if (!st.escapes_on || c.empty() || c[0] != st.escape) return c;
    std::vector<Token> t = make_tokens(st, c);
    return t.size() == 1 && t[0].kind == TokenKind::Text ? t[0].text : std::string();
}

void set_translation(Reader::State& st, const std::string& key, std::string target) {
    if (key.empty()) return;
    ++st.translation_changes;
    const bool remove = target == key;
    if (key.size() == 1) {
        auto& slot = st.byte_translation[static_cast<unsigned char>(key[0])];
        if (remove) {
            if (slot) st.translation_targets[static_cast<std::size_t>(slot - 1)] = key;
            return;
        }
        if (!slot) {
            st.translation_targets.push_back(std::move(target));
            slot = static_cast<std::int16_t>(st.translation_targets.size());
        } else {
            st.translation_targets[static_cast<std::size_t>(slot - 1)] = std::move(target);
        }
        return;
    }
    if (remove) {
        st.translations.erase(key);
        return;
    }
    st.translations[key] = std::move(target);
    // Multibyte keys are only looked for when some translation exists.
    if (st.translation_targets.empty()) st.translation_targets.push_back({});
}

void req_tr(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    // Each character, or escape naming one, maps to the one after it; the
    // last of an odd number maps to a blank.
    std::string text = interpolate(st, skip_blanks(rest), Mode::Input, st.current_args());
    std::vector<std::string> chars = characters(st, text);
    for (std::size_t k = 0; k < chars.size(); k += 2) {
        std::string to = k + 1 < chars.size() ? chars[k + 1] : " ";
        std::string key = character_key(st, chars[k]);
        if (k + 1 < chars.size() && character_key(st, to) == key) to = key;
        set_translation(st, key, std::move(to));
    }
}

void req_hc(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    // The hyphenation character marks where a word may break and prints
    // nothing; without an argument there is none again.
    if (!st.hyphenation_char.empty()) set_translation(st, st.hyphenation_char, st.hyphenation_char);
    std::vector<std::string> c = characters(st, skip_blanks(rest));
    st.hyphenation_char = c.empty() || blank(c[0][0]) || c[0][0] == st.escape ? "" : c[0];
    if (!st.hyphenation_char.empty()) set_translation(st, st.hyphenation_char, "");
}

void req_fc(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    // Fields (text between two delimiters, padded where the padding
    // character stands) are set as their text: the delimiters and the
    // padding print nothing. Without an argument fields end.
    for (const std::string& c : st.field_chars) set_translation(st, c, c);
    st.field_chars.clear();
    std::vector<std::string> c = characters(st, skip_blanks(rest));
    for (std::size_t k = 0; k < c.size() && st.field_chars.size() < 2; ++k) {
        if (blank(c[k][0])) continue;
        if (c[k][0] == st.escape) break;
        st.field_chars.push_back(c[k]);
        set_translation(st, c[k], "");
    }
}

void req_char(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    rest = skip_blanks(rest);
    std::vector<std::string> c = characters(st, rest.substr(0, rest.find_first_of(" \t")));
    if (c.empty()) return;
    std::string_view value = skip_blanks(rest.substr(c[0].size()));
    if (!value.empty() && value[0] == '"') value.remove_prefix(1);
    std::string text = interpolate(st, value, Mode::Copy, st.current_args());
    const std::string& ch = c[0];
    std::string name;
    if (st.escapes_on && ch.size() > 1 && ch[0] == st.escape && (ch[1] == '(' || ch[1] == '[')) {
        read_escape_name(ch, 1, name);
        st.glyph_defs[name] = std::move(text);
    } else if (st.escapes_on && ch.size() > 1 && ch[0] == st.escape && ch[1] == 'C') {
        read_delimited(ch, 2, st.escape, name);
        st.glyph_defs[name] = std::move(text);
    } else if (ch[0] != st.escape) {
        set_translation(st, ch, std::move(text));
    }
}

void req_rchar(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    for (const std::string& c : characters(st, skip_blanks(rest))) {
        if (blank(c[0])) continue;
        std::string name;
        if (c.size() > 1 && c[0] == st.escape && read_escape_name(c, 1, name)) st.glyph_defs.erase(name);
        else if (c[0] != st.escape) set_translation(st, c, c);
    }
}

void req_length(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::string reg = first_word(st, rest);
    if (reg.empty()) return;
    if (!rest.empty() && rest[0] == '"') rest.remove_prefix(1);
    std::string value = interpolate(st, rest, Mode::Copy, st.current_args());
    st.registers[reg].value = static_cast<std::int64_t>(utf8_count(value));
}

void req_chop(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    for (const std::string& n : args_of(st, rest)) {
        auto it = st.defs.find(n);
        if (it == st.defs.end()) continue;
        auto def = std::make_shared<Definition>(*it->second);
        if (!def->is_string) {
            // A macro ends with a newline: that goes first, and it reads as
            // a string from then on.
            def->is_string = true;
        } else if (!def->lines.empty()) {
            std::string& last = def->lines.back();
            if (last.empty() && def->lines.size() > 1) def->lines.pop_back();
            else if (!last.empty()) last.resize(utf8_offset(last, utf8_count(last) - 1));
        }
        st.changed(*def);
        it->second = std::move(def);
    }
}

void req_substring(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = args_of(st, rest);
    if (a.size() < 2) return;
    auto it = st.defs.find(a[0]);
    if (it == st.defs.end()) return;
    std::string s = string_text(*it->second);
    std::int64_t from = 0, to = -1;
    if (!evaluate_text(a[1], 'u', from)) return;
    if (a.size() > 2 && !evaluate_text(a[2], 'u', to)) return;
    auto len = static_cast<std::int64_t>(utf8_count(s));
    if (from < 0) from += len;
    if (to < 0) to += len;
    if (from > to) std::swap(from, to);
    from = std::clamp<std::int64_t>(from, 0, len);
    to = std::clamp<std::int64_t>(to, -1, len - 1);
    auto def = std::make_shared<Definition>();
    def->is_string = true;
    std::string part;
    if (to >= from) {
        std::size_t b = utf8_offset(s, static_cast<std::size_t>(from));
        std::size_t e = utf8_offset(s, static_cast<std::size_t>(to + 1));
        part = s.substr(b, e - b);
    }
    def->lines.push_back(std::move(part));
    st.changed(*def);
    it->second = std::move(def);
}

void req_ec(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    rest = skip_blanks(rest);
    st.escape = rest.empty() ? '\\' : rest[0];
    st.escapes_on = true;
}
void req_eo(Reader::State& st, std::string_view, Line&, bool&, int) { st.escapes_on = false; }
void req_ecs(Reader::State& st, std::string_view, Line&, bool&, int) { st.saved_escape = st.escape; }
void req_ecr(Reader::State& st, std::string_view, Line&, bool&, int) {
    st.escape = st.saved_escape;
    st.escapes_on = true;
}
void req_cc(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    rest = skip_blanks(rest);
    st.control = rest.empty() ? '.' : rest[0];
}
void req_c2(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    rest = skip_blanks(rest);
    st.no_break_control = rest.empty() ? '\'' : rest[0];
}

// .nop: the rest of the line is read as an input line.
void req_nop(Reader::State& st, std::string_view rest, Line& out, bool& produced, int depth) {
    rest = skip_blanks(rest);
    if (!rest.empty()) produced = process_line(st, rest, out, depth + 1);
}

void req_do(Reader::State& st, std::string_view rest, Line& out, bool& produced, int depth) {
    std::string line = std::string(1, st.control) + std::string(skip_blanks(rest));
    produced = process_line(st, line, out, depth + 1);
}

void req_lf(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = args_of(st, rest);
    std::int64_t n;
    if (a.empty() || !evaluate_text(a[0], 'u', n)) return;
    for (auto it = st.stack.rbegin(); it != st.stack.rend(); ++it)
        if (it->kind == FrameKind::File) {
            it->line = static_cast<std::uint32_t>(std::clamp<std::int64_t>(n - 1, 0, 1 << 30));
            return;
        }
}

// Requests that would run a program, read a terminal or write files:
// reading a document must never do any of that.
void req_refused(Reader::State& st, std::string_view, Line&, bool&, int) {
    st.report(Message::RequestRefused);
}

void req_ignored(Reader::State&, std::string_view, Line&, bool&, int) {}

// .mso FILE: groff's macro files are not read here; which were asked for
// is noted, as some change how others set the page (pic.tmac centres
// pictures).
void req_mso(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = args_of(st, rest);
    if (!a.empty() && st.macro_files.size() < 64) st.macro_files.insert(a[0]);
}

// .it N macro: the macro is called after the next N text lines (the reader
// counts them); without both arguments the trap is removed.
void req_it(Reader::State& st, std::string_view rest, Line&, bool&, int) {
    std::vector<std::string> a = args_of(st, rest);
    st.input_trap_lines = 0;
    st.input_trap_macro.clear();
    std::int64_t n;
    if (a.size() < 2 || !evaluate_text(a[0], 'u', n) || n <= 0) return;
    st.input_trap_lines = n;
    st.input_trap_macro = a[1];
}

struct Request {
    std::string_view name;
    Handler handler;
};

// Kept sorted by name for the binary search below.
constexpr auto requests = std::to_array<Request>({
    {"ab", req_ab},
    {"af", req_af},
    {"aln", req_aln},
    {"als", req_als},
    {"am", req_am},
    {"am1", req_am},
    {"ami", req_ami},
    {"ami1", req_ami},
    {"as", req_as},
    {"as1", req_as},
    {"asciify", req_ignored},
    {"backtrace", req_ignored},
    {"blm", req_ignored},
    {"box", req_di},
    {"boxa", req_da},
    {"break", req_break},
    {"c2", req_c2},
    {"cc", req_cc},
    {"cf", req_refused},
    {"cflags", req_ignored},
    {"ch", req_ignored},
    {"char", req_char},
    {"chop", req_chop},
    {"class", req_ignored},
    {"close", req_refused},
    {"color", req_ignored},
    {"composite", req_ignored},
    {"continue", req_continue},
    {"cp", req_ignored},
    {"da", req_da},
    {"de", req_de},
    {"de1", req_de},
    {"defcolor", req_ignored},
    {"dei", req_dei},
    {"dei1", req_dei},
    {"device", req_ignored},
    {"devicem", req_ignored},
    {"di", req_di},
    {"do", req_do},
    {"ds", req_ds},
    {"ds1", req_ds},
    {"dt", req_ignored},
    {"ec", req_ec},
    {"ecr", req_ecr},
    {"ecs", req_ecs},
    {"el", req_el},
    {"em", req_ignored},
    {"eo", req_eo},
    {"ev", req_ignored},
    {"evc", req_ignored},
    {"ex", req_ex},
    {"fc", req_fc},
    {"fchar", req_char},
    {"fcolor", req_ignored},
    {"fp", req_ignored},
    {"fschar", req_char},
    {"fspecial", req_ignored},
    {"ftr", req_ignored},
    {"fzoom", req_ignored},
    {"gcolor", req_ignored},
    {"hc", req_hc},
    {"hcode", req_ignored},
    {"hla", req_ignored},
    {"hlm", req_ignored},
    {"hpf", req_ignored},
    {"hpfa", req_ignored},
    {"hpfcode", req_ignored},
    {"hw", req_ignored},
    {"hym", req_ignored},
    {"hys", req_ignored},
    {"ie", req_ie},
    {"if", req_if},
    {"ig", req_ig},
    {"it", req_it},
    {"itc", req_it},
    {"kern", req_ignored},
    {"lc", req_ignored},
    {"length", req_length},
    {"lf", req_lf},
    {"linetabs", req_ignored},
    {"lsm", req_ignored},
    {"mso", req_mso},
    {"nop", req_nop},
    {"nr", req_nr},
    {"nroff", req_ignored},
    {"nx", req_nx},
    {"open", req_refused},
    {"opena", req_refused},
    {"output", req_ignored},
    {"pc", req_ignored},
    {"pev", req_ignored},
    {"pi", req_refused},
    {"pm", req_ignored},
    {"pnr", req_ignored},
    {"psbb", req_ignored},
    {"pso", req_refused},
    {"ptr", req_ignored},
    {"pvs", req_ignored},
    {"pwh", req_ignored},
    {"rchar", req_rchar},
    {"rd", req_ignored},
    {"return", req_return},
    {"rfschar", req_rchar},
    {"rm", req_rm},
    {"rn", req_rn},
    {"rnn", req_rnn},
    {"rr", req_rr},
    {"schar", req_char},
    {"shc", req_ignored},
    {"shift", req_shift},
    {"so", req_so},
    {"special", req_ignored},
    {"spreadwarn", req_ignored},
    {"sty", req_ignored},
    {"substring", req_substring},
    {"sy", req_refused},
    {"tkf", req_ignored},
    {"tm", req_ignored},
    {"tm1", req_ignored},
    {"tmc", req_ignored},
    {"tr", req_tr},
    {"trf", req_refused},
    {"trin", req_tr},
    {"trnt", req_tr},
    {"troff", req_ignored},
    {"uf", req_ignored},
    {"unformat", req_ignored},
    {"vpt", req_ignored},
    {"warn", req_ignored},
    {"warnscale", req_ignored},
    {"wh", req_ignored},
    {"while", req_while},
    {"write", req_refused},
    {"writec", req_refused},
    {"writem", req_refused},
});

using enum Handling;
constexpr auto handed_up = std::to_array<HandedUpRequest>({
    {"ad", Layout},   {"bd", Layout},  {"bp", Layout},  {"br", Layout},  {"brp", Layout}, {"ce", Layout},
    {"cs", Silent},   {"cu", Layout},  {"fam", Silent}, {"fi", Layout},  {"fl", Silent},  {"ft", Layout},
    {"ft1", Silent},  {"hy", Layout},  {"in", Layout},  {"lg", Silent},  {"ll", Silent},  {"ls", Silent},
    {"lt", Silent},   {"mc", Silent},  {"mk", Layout},  {"na", Layout},  {"ne", Layout},  {"nf", Layout},
    {"nh", Layout},   {"nm", Silent},  {"nn", Silent},  {"ns", Silent},  {"os", Silent},  {"padj", Silent},
    {"pl", Silent},   {"pn", Layout},  {"po", Layout},  {"ps", Layout},  {"rj", Layout},  {"rs", Silent},
    {"rt", Layout},   {"sizes", Silent}, {"sp", Layout}, {"ss", Silent}, {"sv", Silent},  {"ta", Layout},
    {"tc", Silent},   {"ti", Layout},  {"tl", Prints},  {"ul", Layout},  {"vs", Silent},
});

static_assert(std::is_sorted(requests.begin(), requests.end(),
                             [](const Request& a, const Request& b) { return a.name < b.name; }));
static_assert(std::is_sorted(handed_up.begin(), handed_up.end(),
                             [](const HandedUpRequest& a, const HandedUpRequest& b) { return a.name < b.name; }));

// Every control line looks here: a hash of the names, built once.
const Request* find_request(std::string_view name) {
    using Index = std::unordered_map<std::string_view, const Request*, NameHash, std::equal_to<>>;
    static const Index index = [] {
        Index m;
        for (const Request& r : requests) m.emplace(r.name, &r);
        return m;
    }();
    auto it = index.find(name);
    return it != index.end() ? it->second : nullptr;
}

}  // namespace

bool run_request(Reader::State& st, std::string_view name, std::string_view rest, Line& out,
                 bool& produced, int depth) {
    const Request* r = find_request(name);
    if (!r) return false;
    r->handler(st, rest, out, produced, depth);
    return true;
}

const HandedUpRequest* find_handed_up(std::string_view name) {
    auto it = std::lower_bound(handed_up.begin(), handed_up.end(), name,
                               [](const HandedUpRequest& r, std::string_view n) { return r.name < n; });
    return it != handed_up.end() && it->name == name ? &*it : nullptr;
}

std::span<const HandedUpRequest> handed_up_requests() { return handed_up; }

bool is_request(std::string_view name) { return find_request(name) != nullptr || find_handed_up(name) != nullptr; }

}  // namespace kwilt::groff::roff
