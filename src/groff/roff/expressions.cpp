// Numeric expressions and the conditions of .if, .ie and .while, evaluated
// as groff does on a typesetter: t is true and n false, \n(.g is 1.
// Expressions run left to right with no precedence, as in troff.
#include <algorithm>
#include <cmath>
#include <ctime>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

// Basic units per scale indicator, for a 10-point font on a 12-point
// baseline: the values groff's PostScript device uses.
double unit_scale(char unit) {
    switch (unit) {
    case 'i': return 72000.0;
    case 'c': return 72000.0 / 2.54;
    case 'p': return 1000.0;
    case 'P': return 12000.0;
    case 'm': return 10000.0;
    case 'n': return 5000.0;
    case 'v': return 12000.0;
    case 'M': return 100.0;
    case 's':
    case 'u': return 1.0;
    case 'z': return 1000.0;
    case 'f': return 65536.0;
    default: return 0.0;
    }
}

bool is_unit(char c) { return unit_scale(c) != 0.0; }

struct ExpressionParser {
    std::string_view text;
    std::size_t i = 0;
    char default_unit;
    int depth = 0;

    void skip_blanks() {
        while (i < text.size() && text[i] == ' ') ++i;
    }

    bool term(double& v) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c == '-' || c == '+') {
            ++i;
            if (!term(v)) return false;
            if (c == '-') v = -v;
            return true;
        }
        if (c == '|') {  // an absolute position: the same number here
            ++i;
            return term(v);
        }
        if (c == '(') {
            if (++depth > 64) return false;
            ++i;
            if (!expression(v)) return false;
            if (i >= text.size() || text[i] != ')') return false;
            ++i;
            --depth;
            if (i < text.size() && is_unit(text[i])) ++i;  // (a+b)u: already in units
            return true;
        }
        std::size_t start = i;
        double whole = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') whole = whole * 10 + (text[i++] - '0');
        if (i < text.size() && text[i] == '.') {
            ++i;
            double scale = 0.1;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                whole += (text[i++] - '0') * scale;
                scale /= 10;
            }
        }
        if (i == start || (i == start + 1 && text[start] == '.')) return false;
        char unit = default_unit;
        if (i < text.size() && is_unit(text[i])) unit = text[i++];
        v = whole * (unit_scale(unit) != 0.0 ? unit_scale(unit) : 1.0);
        return true;
    }

    bool expression(double& v) {
        if (!term(v)) return false;
        for (;;) {
            if (i >= text.size()) return true;
            std::string_view rest = text.substr(i);
            std::string_view op;
            for (std::string_view candidate : {"<=", ">=", "==", "!=", "<>", "<?", ">?", "+", "-", "*",
                                               "/", "%", "<", ">", "=", "&", ":"}) {
                if (rest.substr(0, candidate.size()) == candidate) {
                    op = candidate;
                    break;
                }
            }
            if (op.empty()) return true;
            i += op.size();
            double r;
            if (!term(r)) return false;
            if (op == "+") v += r;
            else if (op == "-") v -= r;
            else if (op == "*") v = std::trunc(v * r / unit_scale(default_unit ? default_unit : 'u'));
            else if (op == "/") v = r == 0 ? 0 : std::trunc(v / r * unit_scale(default_unit ? default_unit : 'u'));
            else if (op == "%") v = r == 0 ? 0 : std::fmod(std::trunc(v), std::trunc(r));
            else if (op == "<") v = v < r;
            else if (op == ">") v = v > r;
            else if (op == "<=") v = v <= r;
            else if (op == ">=") v = v >= r;
            else if (op == "=" || op == "==") v = v == r;
            else if (op == "!=" || op == "<>") v = v != r;
            else if (op == "&") v = v > 0 && r > 0;
            else if (op == ":") v = v > 0 || r > 0;
            else if (op == "<?") v = std::min(v, r);
            else if (op == ">?") v = std::max(v, r);
        }
    }
};

// Reads a name after a condition letter (d, r, c, F, S, m): blanks, then the
// name up to the next blank.
std::size_t condition_name(std::string_view text, std::size_t at, std::string& name) {
    std::size_t i = at;
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    name = std::string(text.substr(start, i - start));
    return i;
}

}  // namespace

bool evaluate_expression(const Reader::State&, std::string_view expr, char default_unit,
                         std::int64_t& result, std::size_t* used) {
    ExpressionParser p{expr, 0, default_unit};
    p.skip_blanks();
    double v;
    if (!p.expression(v)) return false;
    if (used) *used = p.i;
    else {
        p.skip_blanks();
        if (p.i != expr.size()) return false;
    }
    if (!std::isfinite(v)) v = 0;
    v = std::clamp(v, -1e15, 1e15);
    result = static_cast<std::int64_t>(std::llround(v));
    return true;
}

std::int64_t register_value(const Reader::State& st, std::string_view name) {
    auto it = st.registers.find(std::string(name));
    if (it != st.registers.end()) return it->second.value;
    if (name == ".$") {
        const auto* args = st.current_args();
        return args ? static_cast<std::int64_t>(args->size()) : 0;
    }
    if (name == ".c" || name == "c.") return st.pos.line;
    struct Builtin {
        std::string_view name;
        std::int64_t value;
    };
    static constexpr Builtin builtins[] = {
        {".g", 1},      {".x", 1},      {".y", 23},    {".Y", 0},       {".T", 1},
        {".H", 1},      {".V", 1},      {".A", 0},     {".P", 1},       {".u", 1},
        {".j", 1},      {".f", 1},      {".s", 10},    {".ps", 10000},  {".v", 12000},
        {".l", 468000}, {".ll", 468000}, {".i", 0},    {".o", 72000},   {".p", 792000},
        {".L", 1},      {".hy", 1},     {".ss", 12},   {".sss", 12},    {".cp", 0},
        {".C", 0},      {".R", 10000},  {".t", 792000}, {".ce", 0},     {".in", 0},
        {".lt", 468000}, {"$$", 1},     {".kern", 1},  {".int", 0},     {".br", 1},
    };
    for (const auto& b : builtins)
        if (b.name == name) return b.value;
    if (name == "yr" || name == "mo" || name == "dy" || name == "dw") {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        if (name == "yr") return tm.tm_year;
        if (name == "mo") return tm.tm_mon + 1;
        if (name == "dy") return tm.tm_mday;
        return tm.tm_wday + 1;
    }
    return 0;
}

bool evaluate_condition(Reader::State& st, std::string_view text, std::size_t& used) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negate = false;
    while (i < text.size() && text[i] == '!') {
        negate = !negate;
        ++i;
    }
    bool value = false;
    char c = i < text.size() ? text[i] : '\0';
    std::string name;
    auto next_is_end = [&](std::size_t at) {
        return at >= text.size() || text[at] == ' ' || text[at] == '\t' || text[at] == st.escape;
    };
    if ((c == 't' || c == 'n' || c == 'o' || c == 'e' || c == 'v') && next_is_end(i + 1)) {
        value = c == 't' || c == 'o';
        ++i;
    } else if ((c == 'd' || c == 'r') && i + 1 < text.size() && text[i + 1] == ' ') {
        i = condition_name(text, i + 1, name);
        value = c == 'd' ? st.defs.count(name) > 0
                         : st.registers.count(name) > 0 || register_value(st, name) != 0;
    } else if (c == 'c' && i + 1 < text.size() && text[i + 1] == ' ') {
        i = condition_name(text, i + 1, name);
        if (name.size() > 1 && name[0] == st.escape) {
            std::string glyph;
            read_escape_name(name, name[1] == '[' ? 1 : name[1] == '(' ? 1 : 2, glyph);
            value = glyph_text(glyph) != nullptr || st.glyph_defs.count(glyph) > 0 ||
                    (glyph.size() > 1 && glyph[0] == 'u');
        } else {
            value = !name.empty();
        }
    } else if ((c == 'F' || c == 'S' || c == 'm') && i + 1 < text.size() && text[i + 1] == ' ') {
        i = condition_name(text, i + 1, name);
        value = true;  // every font, style and colour exists on a typesetter
    } else if (c && !(c >= '0' && c <= '9') && c != '-' && c != '+' && c != '(' && c != '.' &&
               c != '|') {
        // 'left'right': equal strings
        char delim = c;
        std::size_t a = text.find(delim, i + 1);
        std::size_t b = a == std::string_view::npos ? a : text.find(delim, a + 1);
        if (b == std::string_view::npos) {
            used = text.size();
            return false;
        }
        value = text.substr(i + 1, a - i - 1) == text.substr(a + 1, b - a - 1);
        i = b + 1;
    } else {
        std::int64_t v = 0;
        std::size_t n = 0;
        if (evaluate_expression(st, text.substr(i), 'u', v, &n)) {
            value = v > 0;
            i += n;
        } else {
            while (i < text.size() && text[i] != ' ') ++i;
        }
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    used = i;
    return value != negate;
}

bool Reader::evaluate(std::string_view expr, char default_unit, std::int64_t& result) const {
    return evaluate_expression(*st_, expr, default_unit, result);
}

}  // namespace kwilt::groff::roff
