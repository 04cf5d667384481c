// The requests the roff layer runs itself: definitions (.de .ds .nr ...),
// control of input (.if .ie .el .while .so .ig ...), the escape and control
// characters, and the requests that only make sense on a printer or a shell,
// which are accepted and never run. Everything else goes on to the macro
// packages.
#include <algorithm>
#include <array>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

using Handler = void (*)(Reader::State&, std::string_view rest, std::string_view raw_rest, Line& out,
                         bool& produced, int depth);

std::string first_word(std::string_view text, std::size_t& end) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    end = i;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
    return std::string(text.substr(start, i - start));
}

// Reads raw lines up to the line ".end" (".." by default) and returns them.
std::vector<std::string> collect_until(Reader::State& st, const std::string& end, bool& ended) {
    std::vector<std::string> lines;
    std::string raw;
    bool from_file;
    ended = false;
    while (read_raw_line(st, raw, from_file)) {
        if (!raw.empty() && (raw[0] == st.control || raw[0] == '.')) {
            std::size_t i = 1;
            while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
            std::size_t start = i;
            while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') ++i;
            std::string_view word = std::string_view(raw).substr(start, i - start);
            if (word == (end == "." ? std::string_view(".") : std::string_view(end))) {
                ended = true;
                break;
            }
            if (end == "." && word.size() >= 1 && word[0] == '.' && start == 1 && word == ".") {
                ended = true;
                break;
            }
        }
        lines.push_back(raw);
    }
    return lines;
}

void define_macro(Reader::State& st, std::string_view rest, bool append, bool indirect) {
    std::vector<std::string> a = split_args(rest);
    if (a.empty()) {
        st.report("a macro definition without a name");
        return;
    }
    std::string name = a[0];
    std::string end = a.size() > 1 ? a[1] : ".";
    if (indirect) {
        name = st.defs.count(name) ? string_text(st, *st.defs[name]) : name;
        if (a.size() > 1 && st.defs.count(end)) end = string_text(st, *st.defs[end]);
    }
    Position start = st.pos;
    bool ended;
    std::vector<std::string> raw = collect_until(st, end, ended);
    if (!ended && !st.stopped) {
        Position at = st.pos;
        st.pos = start;
        st.report("macro ." + name + " is not ended by ." + end);
        st.pos = at;
    }
    auto def = std::make_shared<Definition>();
    auto old = st.defs.find(name);
    if (append && old != st.defs.end()) def->lines = old->second->lines;
    const auto* args = st.current_args();
    for (const std::string& l : raw) def->lines.push_back(interpolate(st, l, Mode::Copy, args));
    st.defs[name] = std::move(def);
}

void req_de(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    define_macro(st, rest, false, false);
}
void req_dei(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    define_macro(st, rest, false, true);
}
void req_am(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    define_macro(st, rest, true, false);
}
void req_ami(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    define_macro(st, rest, true, true);
}

void define_string(Reader::State& st, std::string_view rest, bool append) {
    std::size_t end;
    std::string name = first_word(rest, end);
    if (name.empty()) return;
    std::string_view value = rest.substr(end);
    if (!value.empty() && value[0] == '"') value.remove_prefix(1);
    auto def = std::make_shared<Definition>();
    def->is_string = true;
    std::string text(value);
    auto old = st.defs.find(name);
    if (append && old != st.defs.end()) text = string_text(st, *old->second) + text;
    def->lines.push_back(std::move(text));
    st.defs[name] = std::move(def);
}

void req_ds(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    define_string(st, rest, false);
}
void req_as(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    define_string(st, rest, true);
}

void req_nr(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::vector<std::string> a = split_args(rest);
    if (a.size() < 2) return;
    Register& r = st.registers[a[0]];
    std::string expr = a[1];
    int sign = 0;
    if (!expr.empty() && (expr[0] == '+' || expr[0] == '-')) {
        sign = expr[0] == '+' ? 1 : -1;
        expr.erase(0, 1);
    }
    std::int64_t v;
    if (evaluate_expression(st, expr, 'u', v)) {
        r.value = sign ? r.value + sign * v : v;
    }
    std::int64_t inc;
    if (a.size() > 2 && evaluate_expression(st, a[2], 'u', inc)) r.increment = inc;
}

void req_rr(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    for (const std::string& n : split_args(rest)) st.registers.erase(n);
}

void req_rm(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    for (const std::string& n : split_args(rest)) st.defs.erase(n);
}

void req_rn(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::vector<std::string> a = split_args(rest);
    if (a.size() < 2) return;
    auto it = st.defs.find(a[0]);
    if (it == st.defs.end()) return;
    auto def = it->second;
    st.defs.erase(it);
    st.defs[a[1]] = std::move(def);
}

void req_als(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::vector<std::string> a = split_args(rest);
    if (a.size() < 2) return;
    auto it = st.defs.find(a[1]);
    if (it != st.defs.end()) st.defs[a[0]] = it->second;
}

void req_aln(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::vector<std::string> a = split_args(rest);
    if (a.size() < 2) return;
    Register r;
    r.value = register_value(st, a[1]);
    st.registers[a[0]] = r;
}

// The branch of a condition: rest is what follows the condition.
void run_branch(Reader::State& st, bool taken, std::string_view body, Line& out, bool& produced,
                int depth) {
    bool scope = body.size() >= 2 && body[0] == st.escape && body[1] == '{' && st.escapes_on;
    if (!taken) {
        int opens = 0, closes = 0;
        count_braces(st, body, opens, closes);
        int level = opens - closes;
        std::string raw;
        bool from_file;
        while (level > 0 && read_raw_line(st, raw, from_file)) {
            opens = closes = 0;
            count_braces(st, raw, opens, closes);
            level += opens - closes;
        }
        return;
    }
    if (scope) {
        ++st.open_scopes;
        body.remove_prefix(2);
    }
    while (!body.empty() && (body[0] == ' ' || body[0] == '\t')) body.remove_prefix(1);
    if (body.empty()) return;
    produced = process_line(st, body, out, depth + 1, true);
}

void req_if(Reader::State& st, std::string_view rest, std::string_view, Line& out, bool& produced,
            int depth) {
    std::size_t used = 0;
    bool c = evaluate_condition(st, rest, used);
    run_branch(st, c, rest.substr(used), out, produced, depth);
}

void req_ie(Reader::State& st, std::string_view rest, std::string_view, Line& out, bool& produced,
            int depth) {
    std::size_t used = 0;
    bool c = evaluate_condition(st, rest, used);
    if (st.ie_results.size() < 10000) st.ie_results.push_back(c);
    run_branch(st, c, rest.substr(used), out, produced, depth);
}

void req_el(Reader::State& st, std::string_view rest, std::string_view, Line& out, bool& produced,
            int depth) {
    bool c = false;
    if (!st.ie_results.empty()) {
        c = !st.ie_results.back();
        st.ie_results.pop_back();
    }
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
    run_branch(st, c, rest, out, produced, depth);
}

void req_while(Reader::State& st, std::string_view, std::string_view raw_rest, Line&, bool&, int) {
    // The condition is kept raw: it is interpolated again before each pass.
    std::string text(raw_rest);
    while (!text.empty() && (text[0] == ' ' || text[0] == '\t')) text.erase(0, 1);
    std::string cond_now = interpolate(st, text, Mode::Input, st.current_args());
    std::size_t used_now = 0;
    bool first = evaluate_condition(st, cond_now, used_now);
    // Find where the condition ends in the raw text: evaluate the raw prefix
    // lengths until the interpolated condition is matched is unreliable, so
    // the condition is taken as the raw text up to the body's start.
    std::size_t body_at = text.find(std::string(1, st.escape) + "{");
    std::string condition;
    std::string first_line;
    bool scope = body_at != std::string::npos;
    if (scope) {
        condition = text.substr(0, body_at);
        first_line = text.substr(body_at + 2);
    } else {
        // Without a scope the body is the rest after the condition.
        std::size_t used_raw = 0;
        std::string raw_cond = text;
        evaluate_condition(st, raw_cond, used_raw);
        condition = text.substr(0, used_raw);
        first_line = text.substr(used_raw);
    }
    auto body = std::make_shared<Definition>();
    int level = 1;
    if (scope) {
        int opens = 0, closes = 0;
        count_braces(st, first_line, opens, closes);
        level += opens - closes;
    }
    auto add_line = [&](std::string l) {
        while (!l.empty() && (l[0] == ' ' || l[0] == '\t')) l.erase(0, 1);
        if (!l.empty()) body->lines.push_back(std::move(l));
    };
    if (scope && level <= 0) {
        // \{ ... \} on one line: drop the closing brace.
        std::size_t close = first_line.rfind(std::string(1, st.escape) + "}");
        if (close != std::string::npos) first_line.erase(close, 2);
        add_line(first_line);
    } else {
        add_line(first_line);
        std::string raw;
        bool from_file;
        while (scope && level > 0 && read_raw_line(st, raw, from_file)) {
            int opens = 0, closes = 0;
            count_braces(st, raw, opens, closes);
            level += opens - closes;
            if (level <= 0) {
                std::size_t close = raw.rfind(std::string(1, st.escape) + "}");
                if (close != std::string::npos) raw.erase(close, 2);
            }
            add_line(raw);
        }
    }
    if (!first || st.stack.size() >= st.options.max_macro_depth) return;
    Frame f;
    f.kind = FrameKind::Loop;
    f.body = std::move(body);
    f.condition = condition;
    if (const auto* args = st.current_args()) f.args = *args;
    st.stack.push_back(std::move(f));
}

void req_break(Reader::State& st, std::string_view, std::string_view, Line&, bool&, int) {
    while (!st.stack.empty()) {
        FrameKind k = st.stack.back().kind;
        if (k == FrameKind::File) return;
        st.stack.pop_back();
        if (k == FrameKind::Loop) return;
    }
}

void req_continue(Reader::State& st, std::string_view, std::string_view, Line&, bool&, int) {
    while (!st.stack.empty()) {
        Frame& f = st.stack.back();
        if (f.kind == FrameKind::File) return;
        if (f.kind == FrameKind::Loop) {
            f.index = f.body->lines.size();
            return;
        }
        st.stack.pop_back();
    }
}

void req_return(Reader::State& st, std::string_view, std::string_view, Line&, bool&, int) {
    while (!st.stack.empty()) {
        FrameKind k = st.stack.back().kind;
        if (k == FrameKind::File) return;
        st.stack.pop_back();
        if (k == FrameKind::Macro) return;
    }
}

void req_shift(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::int64_t n = 1;
    if (!rest.empty()) evaluate_expression(st, rest, 'u', n);
    for (auto it = st.stack.rbegin(); it != st.stack.rend(); ++it) {
        if (it->kind == FrameKind::File) return;
        if (it->kind == FrameKind::Macro) {
            auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, 1 << 20));
            auto& a = it->args;
            a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(count, a.size())));
            return;
        }
    }
}

void req_so(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::vector<std::string> a = split_args(rest);
    if (a.empty()) return;
    if (!push_sourced_file(st, a[0])) st.report(".so: cannot open " + a[0]);
}

void req_ig(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::vector<std::string> a = split_args(rest);
    bool ended;
    collect_until(st, a.empty() ? "." : a[0], ended);
}

void req_tr(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    // Each character, or escape naming one, maps to the one after it.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < rest.size();) {
        if (rest[i] == st.escape && i + 1 < rest.size()) {
            std::string name;
            std::size_t used = 0;
            if (rest[i + 1] == '(' || rest[i + 1] == '[') used = read_escape_name(rest, i + 1, name);
            if (used) {
                chars.push_back(std::string(rest.substr(i, used + 1)));
                i += used + 1;
            } else {
                chars.push_back(std::string(rest.substr(i, 2)));
                i += 2;
            }
            continue;
        }
        std::size_t n = 1;
        auto c = static_cast<unsigned char>(rest[i]);
        if (c >= 0xC0) n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        chars.push_back(std::string(rest.substr(i, n)));
        i += n;
    }
    for (std::size_t k = 0; k < chars.size(); k += 2) {
        std::string to = k + 1 < chars.size() ? chars[k + 1] : " ";
        if (chars[k] == to) st.translations.erase(chars[k]);
        else st.translations[chars[k]] = to;
    }
}

void req_ec(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    st.escape = rest.empty() ? '\\' : rest[0];
    st.escapes_on = true;
}
void req_eo(Reader::State& st, std::string_view, std::string_view, Line&, bool&, int) {
    st.escapes_on = false;
}
void req_cc(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    st.control = rest.empty() ? '.' : rest[0];
}
void req_c2(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    st.no_break_control = rest.empty() ? '\'' : rest[0];
}

void req_nop(Reader::State& st, std::string_view rest, std::string_view, Line& out, bool& produced,
             int depth) {
    if (!rest.empty()) produced = process_line(st, rest, out, depth + 1, true);
}

void req_do(Reader::State& st, std::string_view rest, std::string_view, Line& out, bool& produced,
            int depth) {
    std::string line = std::string(1, st.control) + std::string(rest);
    produced = process_line(st, line, out, depth + 1, true);
}

void req_char(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::size_t end;
    std::string c = first_word(rest, end);
    if (c.empty()) return;
    std::string name = c;
    if (c.size() > 1 && c[0] == st.escape) read_escape_name(c, 1, name);
    std::string_view value = rest.substr(end);
    if (!value.empty() && value[0] == '"') value.remove_prefix(1);
    st.glyph_defs[name] = std::string(value);
}

void req_rchar(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    for (const std::string& c : split_args(rest)) {
        std::string name = c;
        if (c.size() > 1 && c[0] == st.escape) read_escape_name(c, 1, name);
        st.glyph_defs.erase(name);
    }
}

void req_length(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::size_t end;
    std::string reg = first_word(rest, end);
    std::string_view value = rest.substr(end);
    if (!value.empty() && value[0] == '"') value.remove_prefix(1);
    st.registers[reg].value = static_cast<std::int64_t>(value.size());
}

void req_chop(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    for (const std::string& n : split_args(rest)) {
        auto it = st.defs.find(n);
        if (it == st.defs.end()) continue;
        auto def = std::make_shared<Definition>(*it->second);
        if (!def->lines.empty() && !def->lines.back().empty()) def->lines.back().pop_back();
        it->second = std::move(def);
    }
}

void req_substring(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::vector<std::string> a = split_args(rest);
    if (a.size() < 2) return;
    auto it = st.defs.find(a[0]);
    if (it == st.defs.end()) return;
    std::string s = string_text(st, *it->second);
    std::int64_t from = 0, to = -1;
    evaluate_expression(st, a[1], 'u', from);
    if (a.size() > 2) evaluate_expression(st, a[2], 'u', to);
    auto len = static_cast<std::int64_t>(s.size());
    if (from < 0) from += len;
    if (to < 0) to += len;
    from = std::clamp<std::int64_t>(from, 0, len);
    to = std::clamp<std::int64_t>(to, -1, len - 1);
    auto def = std::make_shared<Definition>();
    def->is_string = true;
    def->lines.push_back(to >= from ? s.substr(static_cast<std::size_t>(from),
                                               static_cast<std::size_t>(to - from + 1))
                                    : std::string());
    it->second = std::move(def);
}

void req_lf(Reader::State& st, std::string_view rest, std::string_view, Line&, bool&, int) {
    std::int64_t n;
    if (!evaluate_expression(st, split_args(rest).empty() ? "" : split_args(rest)[0], 'u', n)) return;
    for (auto it = st.stack.rbegin(); it != st.stack.rend(); ++it)
        if (it->kind == FrameKind::File) {
            it->line = static_cast<std::uint32_t>(std::clamp<std::int64_t>(n - 1, 0, 1 << 30));
            return;
        }
}

void req_nx(Reader::State& st, std::string_view, std::string_view, Line&, bool&, int) {
    while (!st.stack.empty() && st.stack.back().kind != FrameKind::File) st.stack.pop_back();
    if (!st.stack.empty()) st.stack.pop_back();
}

void req_ex(Reader::State& st, std::string_view, std::string_view, Line&, bool&, int) {
    st.stack.clear();
    st.pending.clear();
}

// Requests that would run a program, read a terminal or write files:
// reading a document must never do any of that.
void req_refused(Reader::State& st, std::string_view, std::string_view, Line&, bool&, int) {
    st.report("a request that runs programs or writes files is not run");
}

void req_ignored(Reader::State&, std::string_view, std::string_view, Line&, bool&, int) {}

struct Request {
    std::string_view name;
    Handler handler;
};

// Kept sorted by name for the binary search below.
constexpr std::array requests = std::to_array<Request>({
    {"ab", req_ex},
    {"af", req_ignored},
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
    {"box", req_ignored},
    {"boxa", req_ignored},
    {"break", req_break},
    {"c2", req_c2},
    {"cc", req_cc},
    {"cf", req_refused},
    {"cflags", req_ignored},
    {"ch", req_ignored},
    {"char", req_char},
    {"chop", req_chop},
    {"close", req_refused},
    {"color", req_ignored},
    {"composite", req_ignored},
    {"continue", req_continue},
    {"da", req_ignored},
    {"de", req_de},
    {"de1", req_de},
    {"defcolor", req_ignored},
    {"dei", req_dei},
    {"dei1", req_dei},
    {"di", req_ignored},
    {"do", req_do},
    {"ds", req_ds},
    {"ds1", req_ds},
    {"dt", req_ignored},
    {"ec", req_ec},
    {"ecr", req_ignored},
    {"ecs", req_ignored},
    {"el", req_el},
    {"em", req_ignored},
    {"eo", req_eo},
    {"ev", req_ignored},
    {"evc", req_ignored},
    {"ex", req_ex},
    {"fchar", req_char},
    {"fcolor", req_ignored},
    {"fl", req_ignored},
    {"fp", req_ignored},
    {"fschar", req_char},
    {"fspecial", req_ignored},
    {"ftr", req_ignored},
    {"fzoom", req_ignored},
    {"gcolor", req_ignored},
    {"hc", req_ignored},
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
    {"it", req_ignored},
    {"itc", req_ignored},
    {"kern", req_ignored},
    {"lc", req_ignored},
    {"length", req_length},
    {"lf", req_lf},
    {"lsm", req_ignored},
    {"mso", req_ignored},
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
    {"rnn", req_ignored},
    {"rr", req_rr},
    {"schar", req_char},
    {"shc", req_ignored},
    {"shift", req_shift},
    {"so", req_so},
    {"special", req_ignored},
    {"spreadwarn", req_ignored},
    {"substring", req_substring},
    {"sy", req_refused},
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

static_assert(std::is_sorted(requests.begin(), requests.end(),
                             [](const Request& a, const Request& b) { return a.name < b.name; }));

}  // namespace

bool run_request(Reader::State& st, const std::string& name, std::string_view rest,
                 std::string_view raw_rest, Line& out, bool& produced, int depth) {
    auto it = std::lower_bound(requests.begin(), requests.end(), std::string_view(name),
                               [](const Request& r, std::string_view n) { return r.name < n; });
    if (it == requests.end() || it->name != name) return false;
    it->handler(st, rest, raw_rest, out, produced, depth);
    return true;
}

}  // namespace kwilt::groff::roff
