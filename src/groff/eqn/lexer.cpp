// eqn's lexer: an equation's text as words, quoted texts, braces and spaces.
// The statements (define, delim, gsize, gfont, set ...) run here as they are
// met, and a defined name is replaced by its body, read again as input; the
// parser sees neither.
#include "groff/eqn/lexer.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "groff/name_table.h"

namespace kwilt::groff::eqn {

namespace {

bool blank(int c) { return c == ' ' || c == '\n' || c == '\r'; }

// Characters that end a word.
bool word_end(int c) {
    return c < 0 || blank(c) || c == '\t' || c == '{' || c == '}' || c == '~' || c == '^' ||
           c == '"';
}

// Escapes whose argument is a name: \fB, \f(CW, \f[name].
bool takes_name(int c) {
    switch (c) {
    case '*': case 'f': case 'F': case 'g': case 'k': case 'm': case 'M': case 'n': case 'V':
    case 'Y': case '$': case 'O': case 'j':
        return true;
    default:
        return false;
    }
}

// Escapes whose argument runs to a repeat of its first character: \h'1m'.
bool takes_delimited(int c) {
    switch (c) {
    case 'h': case 'v': case 'w': case 'o': case 'Z': case 'b': case 'D': case 'l': case 'L':
    case 'x': case 'X': case 'N': case 'C': case 'A': case 'B': case 'H': case 'R': case 'S':
    case 'T': case 'U':
        return true;
    default:
        return false;
    }
}

bool parse_int(std::string_view s, int& v) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i == s.size()) return false;
    long n = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        if (n < 100000) n = n * 10 + (s[i] - '0');
    }
    v = static_cast<int>(neg ? -n : n);
    return true;
}

}  // namespace

Lexer::Lexer(EqnState& st, roff::Reader& rd, Position at, std::string_view text)
    : state(st), reader(rd), file_(at.file), line_(at.line), cur_line_(at.line), last_line_(at.line) {
    frames_.push_back({std::string(text), 0, {}});
}

void Lexer::leave_finished_frames() {
    // A define's body read to its end is left, so that a define met again
    // later is no use of itself.
    while (frames_.size() > 1 && frames_.back().at >= frames_.back().text.size()) frames_.pop_back();
}

bool Lexer::frame_ended() const {
    return frames_.size() > 1 && frames_.back().at >= frames_.back().text.size();
}

int Lexer::peek_char() {
    // Most of the time the equation's own text is read, with no define's
    // body to leave.
    if (frames_.size() > 1) leave_finished_frames();
    const Frame& f = frames_.back();
    if (f.at >= f.text.size()) return -1;
    return static_cast<unsigned char>(f.text[f.at]);
}

int Lexer::get_char() {
    int c = peek_char();
    if (c < 0) return c;
    ++frames_.back().at;
    if (c == '\n' && frames_.size() == 1) ++cur_line_;
    else if (!blank(c)) last_line_ = cur_line_;
    return c;
}

void Lexer::skip_blanks() {
    while (blank(peek_char())) get_char();
}

Token Lexer::next() {
    if (has_peeked_) {
        has_peeked_ = false;
        line_ = peeked_.line;
        return std::move(peeked_);
    }
    return lex();
}

std::string Lexer::rest_as_text() {
    std::string out;
    if (has_peeked_) {
        out = peeked_.kind == TokenKind::Open    ? "{"
              : peeked_.kind == TokenKind::Close ? "}"
              : peeked_.kind == TokenKind::Quoted ? "\"" + peeked_.text + "\""
                                                  : peeked_.text;
        has_peeked_ = false;
    }
    // Only what is left of each frame, innermost first: bounded by the input
    // and the expansion limits.
    for (std::size_t k = frames_.size(); k-- > 0;) {
        Frame& f = frames_[k];
        if (f.at < f.text.size()) {
            if (!out.empty()) out += ' ';
            out.append(f.text, f.at);
            f.at = f.text.size();
        }
    }
    std::string words;
    bool space = false;
    for (char c : out) {
        if (blank(c) || c == '\t') {
            space = !words.empty();
            continue;
        }
        if (space) words += ' ';
        space = false;
        words += c;
    }
    return words;
}

// The rest of an escape sequence whose backslash is already in word.
void Lexer::read_escape(std::string& word) {
    int c = get_char();
    if (c < 0) return;
    word += static_cast<char>(c);
    auto take = [&](int n) {
        for (int k = 0; k < n && peek_char() >= 0; ++k) word += static_cast<char>(get_char());
    };
    auto take_to = [&](int end) {
        while (peek_char() >= 0) {
            int d = get_char();
            word += static_cast<char>(d);
            if (d == end) break;
        }
    };
    auto name = [&] {
        int p = peek_char();
        if (p == '(') take(3);
        else if (p == '[') take_to(']');
        else take(1);
    };
    if (c == '(') {
        take(2);
    } else if (c == '[') {
        take_to(']');
    } else if (takes_name(c)) {
        if (c == 'n' && (peek_char() == '+' || peek_char() == '-')) take(1);
        name();
    } else if (c == 's') {
        if (peek_char() == '+' || peek_char() == '-') take(1);
        int p = peek_char();
        if (p == '(' || p == '[') {
            name();
        } else if (p == '\'') {
            take(1);
            take_to('\'');
        } else if (p >= '0' && p <= '9') {
            take(1);
            p = peek_char();
            if (word[word.size() - 1] >= '1' && word[word.size() - 1] <= '3' && p >= '0' && p <= '9')
                take(1);
        }
    } else if (takes_delimited(c)) {
        int d = get_char();
        if (d < 0) return;
        word += static_cast<char>(d);
        take_to(d);
    }
}

// A statement's argument: the next word as it stands, never expanded.
std::string Lexer::raw_word() {
    while (blank(peek_char()) || peek_char() == '\t') get_char();
    std::string w;
    if (peek_char() == '"') {
        get_char();
        while (peek_char() >= 0 && peek_char() != '"') w += static_cast<char>(get_char());
        get_char();
        return w;
    }
    while (peek_char() >= 0 && !blank(peek_char()) && peek_char() != '\t')
        w += static_cast<char>(get_char());
    return w;
}

// A define's body: between the first character met and its next repeat.
std::string Lexer::delimited_body(std::string_view word, std::string_view name) {
    while (blank(peek_char()) || peek_char() == '\t') get_char();
    int d = get_char();
    std::string body;
    if (d < 0) {
        report(Message::EqnBodyMissing, word, name);
        return body;
    }
    while (peek_char() >= 0 && peek_char() != d) body += static_cast<char>(get_char());
    if (get_char() != d)
        report(Message::EqnBodyNotEnded, word, name, static_cast<char>(d));
    return body;
}

namespace {

// The statements eqn runs where they stand, by name; sorted for the binary
// search, so that each word of an equation is looked up once.
enum class Statement : std::uint8_t {
    None, Define, Undef, Ifdef, Ignored, IgnoredPair, Gsize, Gfont, File,
};

constexpr Named<Statement> statements[] = {
    {"chartype", Statement::IgnoredPair}, {"copy", Statement::File},
    {"define", Statement::Define},        {"delim", Statement::Ignored},
    {"gbfont", Statement::Ignored},       {"gfont", Statement::Gfont},
    {"grfont", Statement::Ignored},       {"gsize", Statement::Gsize},
    {"ifdef", Statement::Ifdef},          {"include", Statement::File},
    {"ndefine", Statement::Define},       {"sdefine", Statement::Define},
    {"set", Statement::IgnoredPair},      {"space", Statement::Ignored},
    {"tdefine", Statement::Define},       {"undef", Statement::Undef},
};
static_assert(sorted_by_name(statements));

// Most words are no statement, and their first byte or length tells.
constexpr auto statement_starts = [] {
    std::array<bool, 256> t{};
    for (const auto& s : statements) t[static_cast<unsigned char>(s.name[0])] = true;
    return t;
}();
constexpr std::size_t LONGEST_STATEMENT = std::max_element(std::begin(statements), std::end(statements),
    [](const auto& a, const auto& b) { return a.name.size() < b.name.size(); })->name.size();

}  // namespace

bool Lexer::statement(const std::string& w) {
    if (w.empty() || w.size() > LONGEST_STATEMENT || !statement_starts[static_cast<unsigned char>(w[0])])
        return false;
    const Statement s = find_name(statements, w, Statement::None);
    if (s == Statement::None) return false;
    if (s == Statement::Define) {
        std::string name = raw_word();
        if (name.empty()) {
            report(Message::EqnDefineWithoutName, w);
            return true;
        }
        std::string body = delimited_body(w, name);
        // ndefine is for terminals only; this is typesetting.
        if (w != "ndefine") state.defines[name] = Define{std::move(body), w != "sdefine"};
        return true;
    }
    if (s == Statement::Undef) {
        std::string name = raw_word();
        auto it = state.defines.find(name);
        if (it != state.defines.end()) state.defines.erase(it);
        return true;
    }
    if (s == Statement::Ifdef) {
        std::string name = raw_word();
        std::string body = delimited_body("ifdef", name);
        // Its body is input of the equation itself: no expansion to count.
        if (state.defines.count(name)) frames_.push_back({std::move(body), 0, {}});
        return true;
    }
    if (s == Statement::Ignored) {
        // The delimiters were taken by the text layer already; the others
        // have nothing to change in LaTeX.
        raw_word();
        return true;
    }
    if (s == Statement::IgnoredPair) {
        raw_word();
        raw_word();
        return true;
    }
    if (s == Statement::Gsize) {
        std::string arg = raw_word();
        int v = 0;
        if (!parse_int(arg, v)) {
            report(Message::EqnNeedsNumber, "gsize", arg);
        } else if (arg[0] == '+' || arg[0] == '-') {
            state.gsize = (state.gsize ? state.gsize : 10) + v;
        } else {
            state.gsize = v;
        }
        return true;
    }
    if (s == Statement::Gfont) {
        state.gfont = raw_word();
        return true;
    }
    if (s == Statement::File) {
        std::string file = raw_word();
        report(Message::EqnFileNotRead, w, file);
        return true;
    }
    return false;
}

// Reads the arguments of name(a, b): the text to the matching parenthesis,
// split at the commas outside inner parentheses.
bool Lexer::call_arguments(std::vector<std::string>& args) {
    get_char();  // (
    args.emplace_back();
    int depth = 1;
    for (;;) {
        int c = get_char();
        if (c < 0) {
            report(Message::EqnCallNotClosed);
            return false;
        }
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return true;
        if (c == ',' && depth == 1) {
            args.emplace_back();
            continue;
        }
        args.back() += static_cast<char>(c);
    }
}

bool Lexer::expand(const std::string& name, const std::vector<std::string>* args) {
    if (expansion_stopped_) return false;
    auto it = state.defines.find(name);
    if (it == state.defines.end()) return false;
    // The frames still open, and those that ended with this very word, are
    // the defines it comes from: being one of them, it would expand without
    // end. A call with arguments may pass itself a call (f(f(x))), so only
    // the limits below stop those.
    if (!args) {
        for (const Frame& f : frames_) {
            if (std::find(f.defines.begin(), f.defines.end(), name) != f.defines.end()) {
                report(Message::EqnDefineUsesItself, name);
                return false;
            }
        }
    }
    // Bodies that end here hand their names on to the one that follows.
    std::vector<std::string> from;
    while (frame_ended()) {
        for (std::string& d : frames_.back().defines) from.push_back(std::move(d));
        frames_.pop_back();
    }
    from.push_back(name);
    const std::string& body = it->second.body;
    std::string text;
    if (args) {
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (body[i] == '$' && i + 1 < body.size() && body[i + 1] >= '1' && body[i + 1] <= '9') {
                std::size_t n = static_cast<std::size_t>(body[i + 1] - '1');
                if (n < args->size()) text += (*args)[n];
                ++i;
                continue;
            }
            text += body[i];
        }
    } else {
        text = body;
    }
    if (state.expansion_exhausted) return false;
    ++expansions_;
    expanded_bytes_ += text.size();
    state.expanded_bytes += text.size();
    if (state.expanded_bytes > EQN_MAX_DOCUMENT_EXPANSION_BYTES) {
        report(Message::EqnDocumentExpansionLimit, EQN_MAX_DOCUMENT_EXPANSION_BYTES >> 20);
        state.expansion_exhausted = true;
        return false;
    }
    if (expansions_ > EQN_MAX_EXPANSIONS || expanded_bytes_ > EQN_MAX_EXPANSION_BYTES) {
        report(Message::EqnExpansionLimit, EQN_MAX_EXPANSIONS, EQN_MAX_EXPANSION_BYTES >> 10);
        expansion_stopped_ = true;
        return false;
    }
    frames_.push_back({std::move(text), 0, std::move(from)});
    return true;
}

Token Lexer::lex() {
    for (;;) {
        skip_blanks();
        Token t;
        t.line = cur_line_;
        line_ = cur_line_;
        int c = get_char();
        if (c < 0) {
            // The end is where the last word was, not after the last newline.
            t.line = line_ = last_line_;
            return t;
        }
        switch (c) {
        case '{': t.kind = TokenKind::Open; return t;
        case '}': t.kind = TokenKind::Close; return t;
        case '~':
        case '^':
        case '\t':
            t.kind = TokenKind::Space;
            t.text = std::string(1, static_cast<char>(c));
            return t;
        case '"':
            t.kind = TokenKind::Quoted;
            for (;;) {
                int d = get_char();
                if (d < 0) {
                    report(Message::EqnQuoteNotClosed);
                    break;
                }
                if (d == '"') break;
                if (d == '\\' && peek_char() == '"') d = get_char();
                t.text += static_cast<char>(d);
            }
            return t;
        default:
            break;
        }
        t.kind = TokenKind::Word;
        t.text += static_cast<char>(c);
        if (c == '\\') read_escape(t.text);
        bool called = false;
        // A word ends with the body of the define it came from.
        while (!frame_ended() && !word_end(peek_char())) {
            if (peek_char() == '(' && !expansion_stopped_) {
                auto it = state.defines.find(t.text);
                if (it != state.defines.end() && it->second.takes_arguments) {
                    std::vector<std::string> args;
                    call_arguments(args);
                    if (expand(t.text, &args)) {
                        called = true;
                        break;
                    }
                    // Kept as written.
                    t.text += '(';
                    for (std::size_t k = 0; k < args.size(); ++k)
                        t.text += (k ? "," : "") + args[k];
                    t.text += ')';
                    continue;
                }
            }
            int d = get_char();
            t.text += static_cast<char>(d);
            if (d == '\\') read_escape(t.text);
        }
        if (called) continue;
        if (statement(t.text)) continue;
        if (expand(t.text, nullptr)) continue;
        return t;
    }
}

}  // namespace kwilt::groff::eqn
