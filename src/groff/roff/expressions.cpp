// Numeric expressions, registers and the conditions of .if/.ie/.while as
// groff evaluates them on a typesetter: integer basic units, left to right,
// blanks ending them outside parentheses; t is true, n false, \n(.g is 1.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

// Parentheses and signs nested in one expression stop here.
constexpr int MAX_PARENTHESES = 64;
// A line source takes plain text this much at a time: a parser reads a
// condition and stops, and the long line after it (conditions nested on
// one line, each with a source of its own) must not be copied at each.
constexpr std::size_t LITERAL_PIECE = 256;

// Basic units per scale indicator, for a 10-point font on a 12-point
// baseline: the values of groff's PostScript device.
std::int64_t unit_scale(char unit) {
    // Any character that is not a scale indicator maps to 0, so callers use the same call both to
    // test for a unit and to get its size. For example, "2i" is 2 × 72000 = 144000 basic units.
    switch (unit) {
    case 'i': return 72000;
    case 'c': return 28346;  // 72000 / 2.54, truncated as troff does
    case 'p': return 1000;
    case 'P': return 12000;
    case 'm': return 10000;
    case 'n': return 5000;
    case 'v': return 12000;
    // M is a hundredth of m here: 10000 / 100.
    case 'M': return 100;
    case 's':
    case 'u': return 1;
    case 'z': return 1000;
    case 'f': return 65536;
    default: return 0;
    }
}

// troff computes in 32 bits: larger values are an overflow.
constexpr std::int64_t LIMIT = std::int64_t(1) << 31;

// Only space and tab count as blanks. A newline or any other character ends a name or expression
// in the ordinary way, because op does not list it.
bool blank(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// A left-to-right recursive-descent evaluator. src and i are references, so every character it
// consumes moves the caller's own index. unit is the default scale indicator and is swapped inside
// (c;e). depth counts nested signs and parentheses against MAX_PARENTHESES.
struct Expression {
    LineSource& src;
    std::size_t& i;
    char unit;
    int depth = 0;

    // Outside parentheses, blanks are not skipped, so a blank ends the expression: op finds no
    // operator at a blank and expression returns.
    void skip_blanks(bool inside) {
        if (inside)
            while (blank(src.at(i))) ++i;
    }

    // Reads integer digits, an optional fraction and an optional scale indicator, then converts to
    // basic units with truncating division. For example, "1.5i" gives whole = 15 and divisor = 10,
    // so r = 15 × 72000 / 10 = 108000.
    bool number(std::int64_t& v) {
        // The 128-bit type lets whole × scale be formed before it is compared with LIMIT.
        __int128 whole = 0, divisor = 1;
        std::size_t start = i;
        while (digit(src.at(i))) {
            if (whole < LIMIT) whole = whole * 10 + (src.at(i) - '0');
            ++i;
        }
        if (src.at(i) == '.') {
            ++i;
            while (digit(src.at(i))) {
                // Fraction digits past the ninth are consumed but dropped, so divisor stays at or
                // below 10^9.
                if (divisor < 1000000000) {
                    whole = whole * 10 + (src.at(i) - '0');
                    divisor *= 10;
                }
                ++i;
            }
        }
        // Fails when there are no digits or only a lone dot. i may have moved, but
        // evaluate_expression restores it.
        if (i == start || (i == start + 1 && src.at(start) == '.')) return false;
        std::int64_t scale = unit_scale(unit);
        // An explicit indicator after the number overrides the default unit and is consumed with
        // it.
        if (std::int64_t s = unit_scale(src.at(i))) {
            scale = s;
            ++i;
        }
        // When neither the default nor the suffix is a unit, the number counts in basic units.
        if (scale == 0) scale = 1;
        // Multiplying before dividing keeps the fraction: "0.5p" gives 5 × 1000 / 10 = 500.
        __int128 r = whole * scale / divisor;
        if (r >= LIMIT) return false;
        v = static_cast<std::int64_t>(r);
        return true;
    }

    // A term is a signed term, a parenthesised expression or a number. Each sign recurses and
    // counts one level of depth, so "--3" is 3, and a run of more than MAX_PARENTHESES signs
    // fails.
    bool term(std::int64_t& v, bool inside) {
        skip_blanks(inside);
        const char c = src.at(i);
        if (c == '-' || c == '+' || c == '|') {
            // Signs, and | for an absolute position (here the same number).
            if (depth >= MAX_PARENTHESES) return false;
            ++i;
            ++depth;
            bool ok = term(v, inside);
            --depth;
            // Only '-' changes the value; '+' and '|' pass it through.
            if (c == '-') v = -v;
            return ok;
        }
        if (c == '(') {
            if (depth >= MAX_PARENTHESES) return false;
            ++i;
            // (c;e): e with c as the default scale indicator.
            char saved = unit;
            // The letter before ';' must be a scale indicator. For example, "(i;3)" evaluates 3
            // with unit 'i', which gives 216000.
            if (unit_scale(src.at(i)) && src.at(i + 1) == ';') {
                unit = src.at(i);
                i += 2;
            }
            ++depth;
            bool ok = expression(v, true);
            --depth;
            // The outer default unit is restored whether or not the inner expression succeeded.
            unit = saved;
            skip_blanks(true);
            // A missing ')' fails the whole expression.
            if (!ok || src.at(i) != ')') return false;
            ++i;
            return true;
        }
        return number(v);
    }

    // The operator at i, its length in len; 0 when there is none.
    char op(std::size_t& len) {
        const char c = src.at(i);
        // Only <, > and = can begin a two-character operator, so the next character is read only
        // for them.
        const char d = c == '<' || c == '>' || c == '=' ? src.at(i + 1) : '\0';
        len = 1;
        if ((c == '<' || c == '>') && (d == '=' || d == '?')) {
            len = 2;
            // Two-character operators are folded into one letter: <= is 'l', >= is 'g', <?
            // (minimum) is 'm' and >? (maximum) is 'M'.
            return d == '=' ? (c == '<' ? 'l' : 'g') : (c == '<' ? 'm' : 'M');
        }
        if (c == '=' && d == '=') {
            len = 2;
            return '=';
        }
        // The c test is needed because strchr also matches the terminating nul, which would make
        // the end of text look like an operator.
        return c && std::strchr("+-*/%<>=&:", c) ? c : '\0';
    }

    // There is no precedence: "1+2*3" is (1+2)*3 = 9.
    bool expression(std::int64_t& v, bool inside) {
        if (!term(v, inside)) return false;
        for (;;) {
            // If no operator follows, i goes back to before any skipped blanks, which are left for
            // the caller.
            std::size_t save = i;
            skip_blanks(inside);
            std::size_t len;
            const char o = op(len);
            if (!o) {
                i = save;
                return true;
            }
            i += len;
            std::int64_t r;
            if (!term(r, inside)) return false;
            switch (o) {
            case '+': v += r; break;
            case '-': v -= r; break;
            case '*': {
                // The product is formed in 128 bits so that overflow is caught before narrowing.
                __int128 p = static_cast<__int128>(v) * r;
                if (p >= LIMIT || p <= -LIMIT) return false;
                v = static_cast<std::int64_t>(p);
                break;
            }
            case '/':
                // A zero divisor fails the expression. Division truncates toward zero, so -7/2 is
                // -3.
                if (r == 0) return false;
                v /= r;
                break;
            case '%':
                if (r == 0) return false;
                v %= r;
                break;
            case '<': v = v < r; break;
            case '>': v = v > r; break;
            case 'l': v = v <= r; break;
            case 'g': v = v >= r; break;
            case '=': v = v == r; break;
            // & and : treat only positive values as true and give 0 or 1.
            case '&': v = v > 0 && r > 0; break;
            case ':': v = v > 0 || r > 0; break;
            case 'm': v = std::min(v, r); break;
            case 'M': v = std::max(v, r); break;
            default: break;
            }
            // Each intermediate result must lie strictly between -2^31 and 2^31. For example,
            // 2147483647+1 fails. Two operands inside that range cannot overflow 64 bits, so
            // checking afterwards is enough.
            if (v >= LIMIT || v <= -LIMIT) return false;
        }
    }
};

// A name after a condition letter (d, r, F, S, m): blanks, then the name up
// to the next blank or escape (".ie d x\(en..." asks for x); \. in it is a
// dot, \\ stays as .ds spells such a name.
std::string condition_name(LineSource& src, std::size_t& i, char escape) {
    while (blank(src.at(i))) ++i;
    std::string name;
    while (src.at(i) && !blank(src.at(i))) {
        if (escape && src.at(i) == escape) {
            const char next = src.at(i + 1);
            // Any other escape, such as \( in the example above, ends the name.
            if (next != escape && next != '.') break;
            if (next == escape) name += escape;  // as .ds spells that name
            name += next;
            i += 2;
            continue;
        }
        name += src.at(i++);
    }
    return name;
}

// Values at or below 0, or at or above 40000, are printed in decimal. For example, 1994 is m + cm
// + xc + iv = "mcmxciv".
std::string roman(std::int64_t n, bool upper) {
    if (n <= 0 || n >= 40000) return std::to_string(n);
    static const struct {
        int value;
        const char* text;
    } parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
                 {50, "l"},   {40, "xl"},  {10, "x"},  {9, "ix"},   {5, "v"},   {4, "iv"},
                 {1, "i"}};
    std::string s;
    for (const auto& p : parts)
        while (n >= p.value) {
            s += p.text;
            n -= p.value;
        }
    if (upper)
        for (char& c : s) c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Bijective base 26: 1 is a, 26 is z and 27 is aa. For 28: n becomes 27, giving 'b', and n becomes
// 1; then n becomes 0, giving 'a'. The result is "ab". Values at or below 0 are printed in
// decimal.
std::string alphabetic(std::int64_t n, bool upper) {
    if (n <= 0) return std::to_string(n);
    std::string s;
    while (n > 0) {
        --n;
        s.insert(s.begin(), static_cast<char>((upper ? 'A' : 'a') + n % 26));
        n /= 26;
    }
    return s;
}

}  // namespace

bool LineSource::blank_at(std::size_t i) {
    // An escape not read yet is no blank: reading it would interpolate it.
    if (!plain_ && i >= buf_.size() && raw_pos_ < raw_.size() && st_->escapes_on &&
        raw_[raw_pos_] == st_->escape)
        return false;
    // Otherwise the character at i is read as usual, and only space or tab counts.
    return blank(at(i));
}

// Moves the next piece of raw text into buf_ and records a Segment that maps the new output range
// back to its raw range. The literal flag is set when the output equals the raw text. It returns
// false only when the raw text is used up.
bool LineSource::more() {
    if (raw_pos_ >= raw_.size()) return false;
    const std::size_t out_start = buf_.size(), raw_start = raw_pos_;
    const char e = st_->escape;
    // raw_pos_ + 1 is range-checked before the character after the escape is read.
    if (st_->escapes_on && raw_[raw_pos_] == e && raw_pos_ + 1 < raw_.size() &&
        (raw_[raw_pos_ + 1] == '{' || raw_[raw_pos_ + 1] == '}')) {
        // Scopes stay as written: the condition's body starts with them.
        buf_.append(raw_, raw_pos_, 2);
        raw_pos_ += 2;
        // The segment is literal because its output is byte-for-byte the raw text, so rest_from
        // can map positions by offset.
        segments_.push_back({out_start, buf_.size(), raw_start, raw_pos_, true});
        return true;
    }
    if (st_->escapes_on && raw_[raw_pos_] == e) {
        // interpolate_escape returns the raw position after the escape. Its output is not the raw
        // text, so the segment is not literal.
        raw_pos_ = interpolate_escape(*st_, raw_, raw_pos_, buf_);
        segments_.push_back({out_start, buf_.size(), raw_start, raw_pos_, false});
        return true;
    }
    const std::size_t piece = std::min(raw_.size() - raw_pos_, LITERAL_PIECE);
    // An escape at raw_pos_ was already handled above, so any hit lies past raw_pos_, and every
    // call appends at least one byte.
    const void* hit = st_->escapes_on ? std::memchr(raw_.data() + raw_pos_, e, piece) : nullptr;
    std::size_t end = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - raw_.data())
                          : raw_pos_ + piece;
    buf_.append(raw_, raw_pos_, end - raw_pos_);
    raw_pos_ = end;
    segments_.push_back({out_start, buf_.size(), raw_start, end, true});
    return true;
}

// Returns output positions from up to to. The view points into buf_ or raw_, so it can be
// invalidated when buf_ grows.
std::string_view LineSource::read(std::size_t from, std::size_t to) {
    // to - min(from, to) is 0 when from exceeds to, which gives an empty view.
    if (plain_) return raw_.substr(std::min(from, raw_.size()), to - std::min(from, to));
    // at is called before clamping because buf_.size() only covers text read so far.
    if (to > 0) at(to - 1);
    from = std::min(from, buf_.size());
    to = std::min(to, buf_.size());
    return std::string_view(buf_).substr(from, to > from ? to - from : 0);
}

// Gives the text from output position i on as it was written, so what follows a condition can be
// parsed again without being interpolated twice. For example, in a literal segment covering output
// 10..14 and raw 20..24, i = 12 maps to raw 22.
std::string_view LineSource::rest_from(std::size_t i, std::string& storage) {
    if (plain_) return raw_.substr(std::min(i, raw_.size()));
    // Positions past buf_ have not been read yet, so the rest starts at raw_pos_.
    if (i >= buf_.size()) return raw_.substr(raw_pos_);
    for (const Segment& s : segments_) {
        if (i < s.out_start || i >= s.out_end) continue;
        if (s.literal) return raw_.substr(s.raw_start + (i - s.out_start));
        // Inside what an escape gave: that text is read again as it is,
        // the raw rest after it. Copying the rest counts as expansion, or
        // conditions nested on one line through strings would copy a long
        // line at each level.
        const std::string_view after = raw_.substr(s.raw_end);
        // An empty view is returned when charge_text refuses the copy.
        if (!st_->charge_text(after.size())) return {};
        // storage owns the joined text, so the returned view stays valid for as long as storage
        // does.
        storage.assign(buf_, i, s.out_end - i);
        storage += after;
        return storage;
    }
    return raw_.substr(raw_pos_);
}

// On failure i goes back to start and result is left untouched, so nothing is consumed. The
// expression is parsed as outside parentheses, so a blank ends it.
bool evaluate_expression(LineSource& src, std::size_t& i, char default_unit, std::int64_t& result) {
    std::size_t start = i;
    Expression e{src, i, default_unit};
    std::int64_t v = 0;
    if (!e.expression(v, false)) {
        i = start;
        return false;
    }
    result = v;
    return true;
}

// The whole text must be one expression with only blanks around it. For example, "1 +2" fails
// because the blank ends the expression at 1 and "+2" remains.
bool evaluate_text(std::string_view text, char default_unit, std::int64_t& result) {
    LineSource src(text);
    std::size_t i = 0;
    while (blank(src.at(i))) ++i;
    if (!evaluate_expression(src, i, default_unit, result)) return false;
    while (blank(src.at(i))) ++i;
    return i >= text.size();
}

bool find_register(const Reader::State& st, std::string_view name, std::int64_t& value,
                   const std::vector<std::string>* args) {
    // Defined registers are looked up first, so they shadow every built-in name below.
    if (!st.registers.empty()) {
        auto it = st.registers.find(name);
        if (it != st.registers.end()) {
            value = it->second.value;
            return true;
        }
    }
    if (name == ".$") {
        // Without given arguments, the current macro's arguments are used; with no macro, the
        // count is 0.
        if (!args) args = st.current_args();
        value = args ? static_cast<std::int64_t>(args->size()) : 0;
        return true;
    }
    if (name == ".c" || name == "c.") {
        value = st.pos.line;
        return true;
    }
    struct Builtin {
        std::string_view name;
        std::int64_t value;
    };
    // What groff 1.22.4 gives on a typesetter at the start of a page.
    static constexpr Builtin builtins[] = {
        {"%", 1},        {".A", 0},       {".C", 0},      {".H", 1},
        {".L", 1},       {".P", 1},        {".R", 10000},   {".T", 1},      {".V", 1},
        {".a", 0},       {".b", 0},        {".br", 1},      {".ce", 0},     {".cp", 0},
        {".d", 0},       {".f", 1},        {".g", 1},       {".h", 0},      {".hy", 1},
        {".i", 0},       {".in", 0},       {".int", 0},     {".j", 1},      {".k", 0},
        {".kern", 1},    {".l", 468000},   {".ll", 468000}, {".lt", 468000}, {".n", 0},
        {".ne", 0},      {".o", 72000},    {".p", 792000},  {".pe", 0},     {".ps", 10000},
        {".s", 10},      {".ss", 12},      {".sss", 12},    {".t", 720000}, {".u", 1},
        {".v", 12000},   {".w", 5000},     {".x", 1},       {".y", 22},     {".Y", 4},
        {".z", 0},       {"$$", 1},        {"nl", 0},
    };
    // Linear search; the table is small and unsorted.
    for (const auto& b : builtins)
        if (b.name == name) {
            value = b.value;
            return true;
        }
    // The date comes from local time. yr follows tm_year and counts from 1900, mo runs from 1 to
    // 12 and dw starts at 1 for Sunday.
    if (name == "yr" || name == "mo" || name == "dy" || name == "dw") {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        value = name == "yr" ? tm.tm_year : name == "mo" ? tm.tm_mon + 1
                : name == "dy" ? tm.tm_mday : tm.tm_wday + 1;
        return true;
    }
    return false;
}

// Name-valued registers return fixed text. Other registers are formatted by their stored format:
// empty or "1" gives decimal, i/I roman and a/A letters, and any other format zero-pads to its
// length. For example, "001" turns 7 into "007" and -7 into "-007".
std::string register_text(const Reader::State& st, std::string_view name,
                          const std::vector<std::string>* args) {
    // Registers whose value is a name.
    if (name == ".F") return st.pos.file ? st.diag.file_name(st.pos.file) : std::string();
    if (name == ".fam") return "T";
    if (name == ".fn") return "R";
    if (name == ".m" || name == ".M") return "default";
    if (name == ".ev") return "0";
    std::int64_t v = 0;
    // The result is ignored: an unknown register prints as 0.
    find_register(st, name, v, args);
    auto it = st.registers.find(name);
    // Only entries in st.registers carry a format, so built-in values always print in decimal.
    if (it == st.registers.end() || it->second.format.empty() || it->second.format == "1")
        return std::to_string(v);
    const std::string& f = it->second.format;
    if (f == "i" || f == "I") return roman(v, f == "I");
    if (f == "a" || f == "A") return alphabetic(v, f == "A");
    std::string s = std::to_string(v < 0 ? -v : v);
    if (s.size() < f.size()) s.insert(0, f.size() - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

// Parses one condition at i and leaves i past it and any trailing blanks, where the body begins.
// Each leading '!' flips negate, so "!!t" is true.
bool evaluate_condition(Reader::State& st, LineSource& src, std::size_t& i) {
    while (blank(src.at(i))) ++i;
    bool negate = false;
    while (src.at(i) == '!') {
        negate = !negate;
        ++i;
    }
    bool value = false;
    const char c = src.at(i);
    if (c && std::strchr("tnoev", c)) {
        // t and o are true; n, e and v are false.
        value = c == 't' || c == 'o';
        ++i;
    } else if (c == 'd' || c == 'r') {
        ++i;
        std::string name = condition_name(src, i, st.escapes_on ? st.escape : '\0');
        std::int64_t ignored;
        // r goes through find_register, so built-in registers count as defined.
        value = c == 'd' ? st.defs.count(name) > 0 || is_request(name) || st.package_macros.count(name) > 0
                         : find_register(st, name, ignored, nullptr);
    } else if (c == 'c') {
        ++i;
        while (blank(src.at(i))) ++i;
        if (src.at(i) == st.escape) {
            // \(xx, \[name], \C'name'; other escapes that print (\- \e) exist.
            const char k = src.at(i + 1);
            i += 2;
            std::size_t start = i;
            if (k == '(') {
                // \(xx always takes exactly two characters.
                i += 2;
                value = glyph_known(st, src.read(start, i));
            } else if (k == '[' || k == 'C') {
                // After \C, the next character is the delimiter and is consumed; \[ closes at ']'.
                const char close = k == '[' ? ']' : src.at(i++);
                start = i;
                while (src.at(i) && src.at(i) != close) ++i;
                value = glyph_known(st, src.read(start, i));
                // The closing delimiter is skipped only if it was found.
                if (src.at(i)) ++i;
            } else {
                value = k && std::strchr("-e.'`_", k);
            }
        } else {
            // Any plain character is true. Following UTF-8 continuation bytes are skipped, so a
            // multibyte character is consumed whole.
            value = src.at(i) != '\0';
            if (value) ++i;
            while ((static_cast<unsigned char>(src.at(i)) & 0xC0) == 0x80) ++i;
        }
    } else if (c == 'F' || c == 'S' || c == 'm') {
        ++i;
        // The name is consumed and discarded.
        condition_name(src, i, st.escapes_on ? st.escape : '\0');
        value = true;  // every font, style and colour exists here
    } else if (c == '\0' || blank(c)) {
        value = false;
    } else if (digit(c) || std::strchr("+-(.|", c)) {
        std::int64_t v = 0;
        if (evaluate_expression(src, i, 'u', v)) {
            value = v > 0;
        } else {
            while (src.at(i) && !blank(src.at(i))) ++i;
        }
    } else {
        // 'left'right': equal strings. Escapes inside are whole characters.
        const char delim = c;
        std::size_t k = i + 1;
        // scan steps over escape pairs, so an escaped delimiter does not end a string.
        auto scan = [&](std::size_t& pos) {
            while (src.at(pos) && src.at(pos) != delim) pos += src.at(pos) == st.escape ? 2 : 1;
            return src.at(pos) == delim;
        };
        std::size_t first_end = k;
        if (!scan(first_end)) {
            // On an unterminated string, the function returns false at once, before negation and
            // trailing-blank skipping.
            i = first_end;
            return false;
        }
        std::size_t second_end = first_end + 1;
        if (!scan(second_end)) {
            i = second_end;
            return false;
        }
        // The first string is copied before the second read, which can grow buf_ and move the text
        // the first view points into.
        std::string left(src.read(k, first_end));
        value = left == src.read(first_end + 1, second_end);
        i = second_end + 1;
    }
    while (src.blank_at(i)) ++i;
    return value != negate;
}

bool Reader::evaluate(std::string_view expr, char default_unit, std::int64_t& result) const {
    // Escapes are interpolated with the current macro's arguments only when the text contains the
    // escape character; otherwise the text is evaluated directly.
    if (st_->escapes_on && expr.find(st_->escape) != std::string_view::npos)
        return evaluate_text(roff::interpolate(*st_, expr, Mode::Input, st_->current_args()), default_unit,
                             result);
    return evaluate_text(expr, default_unit, result);
}

}  // namespace kwilt::groff::roff
