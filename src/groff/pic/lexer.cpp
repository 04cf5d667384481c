// pic's lexer: tokens from a stack of texts (the picture, macro expansions,
// copied files, bodies being run), with define, undef and macro calls done
// as the text is read, as pic does them. Bodies of loops and conditions are
// taken as raw text and run later as input of their own.
#include "groff/pic/lexer.h"

#include <cstdlib>

namespace kwilt::groff::pic {

namespace {

// Texts open at once (macros calling macros): deeper calls end the picture.
constexpr std::size_t MAX_SOURCES = 1000;
// Arguments of one macro call.
constexpr std::size_t MAX_ARGUMENTS = 32;

// Only ASCII letters and the underscore count, so a byte above 127 ends a name and, met on its
// own, reaches the unexpected-character report in lex.
bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_name_char(int c) { return is_letter(c) || is_digit(c); }

// Operators of two and three characters, longest first.
constexpr std::string_view long_ops[] = {"<->", "->", "<-", "<=", ">=", "==", "!=", "&&", "||", ":="};
constexpr std::string_view short_ops = "+-*/%^!<>=,:()[]{}`";

}  // namespace

// Replaces each $ that is followed by digits with that argument. A $ with no digit after it is
// copied as it stands, and $0 or a number past the arguments gives nothing. Reading digits stops
// once the number reaches 1000, so with two arguments "$12x" gives "x", and "$12345" drops $1234
// but keeps the 5.
std::string substitute(std::string_view body, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '$' || i + 1 >= body.size() || !is_digit(body[i + 1])) {
            out += body[i];
            continue;
        }
        std::size_t n = 0, j = i + 1;
        while (j < body.size() && is_digit(body[j]) && n < 1000)
            n = n * 10 + static_cast<std::size_t>(body[j++] - '0');
        if (n >= 1 && n <= args.size()) out += args[n - 1];
        i = j - 1;
    }
    return out;
}

Lexer::Lexer(PicState& s, roff::Reader& r, Position at)
    : state(s), reader(r), file_(at.file), line_(at.line) {}

// Drops any texts left from before and starts the stack with the picture. Its lines are counted
// from line_, which is the constructor's line unless tokens have been taken since.
void Lexer::set_input(std::string text) {
    sources_.clear();
    sources_.push_back({std::move(text), 0, line_, SourceKind::Input, true, {}});
}

// The count lives in the shared PicState, so every expansion and every run body adds to one total;
// the report gives the limit divided by 2^20.
void Lexer::charge(std::size_t bytes) {
    state.expanded_bytes += bytes;
    if (state.expanded_bytes > PIC_MAX_EXPANSION_BYTES)
        fail(Message::PicExpansionLimit, PIC_MAX_EXPANSION_BYTES >> 20);
}

void Lexer::push(std::string text, std::uint32_t line, SourceKind kind) {
    // A macro whose expansion ends where another begins (a call in the last
    // place) leaves nothing behind to return to.
    while (sources_.size() > 1 && sources_.back().kind == SourceKind::Expansion &&
           sources_.back().at >= sources_.back().text.size())
        sources_.pop_back();
    // The depth limit is checked after finished expansions are dropped, so a chain of calls, each
    // in last place, does not grow the stack.
    if (sources_.size() >= MAX_SOURCES)
        fail(Message::PicMacroNesting, MAX_SOURCES);
    // Only an expansion starts mid-line, so a dot at its very start is not a troff line; a body or
    // the input begins at a line start.
    sources_.push_back({std::move(text), 0, line, kind, kind != SourceKind::Expansion, {}});
}

// Looks only at the top text and gives -1 at its end even when texts below have more; moving down
// the stack is left to lex.
int Lexer::peek_char() const {
    const Source& s = sources_.back();
    return s.at < s.text.size() ? static_cast<unsigned char>(s.text[s.at]) : -1;
}

int Lexer::get_char() {
    Source& s = sources_.back();
    if (s.at >= s.text.size()) return -1;
    char c = s.text[s.at++];
    if (c == '\n') {
        // Expansions keep the line of their call, so tokens from a macro report where it was
        // called.
        if (s.kind != SourceKind::Expansion) ++s.line;
        s.line_start = true;
    } else {
        s.line_start = false;
    }
    return static_cast<unsigned char>(c);
}

void Lexer::skip_blanks() {
    for (int c = peek_char(); c == ' ' || c == '\t' || c == '\r'; c = peek_char()) get_char();
}

std::string Lexer::word() {
    std::string w;
    while (is_name_char(peek_char())) w += static_cast<char>(get_char());
    return w;
}

const Token& Lexer::peek(std::size_t ahead) {
    while (ahead_.size() <= ahead) ahead_.push_back(lex());
    return ahead_[ahead];
}

Token Lexer::next() {
    peek();
    Token t = std::move(ahead_.front());
    ahead_.pop_front();
    line_ = t.line;
    return t;
}

Token Lexer::lex() {
    // Tokens saved past a body's statement come back before any new text is read.
    if (!pending_.empty()) {
        Token t = std::move(pending_.front());
        pending_.pop_front();
        return t;
    }
    for (;;) {
        Source& s = sources_.back();
        Token t;
        t.line = s.line;
        if (s.at >= s.text.size()) {
            if (s.kind == SourceKind::Input) return t;
            SourceKind kind = s.kind;
            std::deque<Token> after = std::move(s.after);
            sources_.pop_back();
            // An expansion's end is silent. A body's end gives BodyEnd and puts the tokens read
            // past its statement ahead of those already due.
            if (kind == SourceKind::Body) {
                pending_.insert(pending_.begin(), std::make_move_iterator(after.begin()),
                                std::make_move_iterator(after.end()));
                t.kind = TokenKind::BodyEnd;
                return t;
            }
            continue;
        }
        const int c = peek_char();
        // A dot followed by a digit starts a number such as .5, not a troff line.
        if (s.line_start && c == '.' && !(s.at + 1 < s.text.size() && is_digit(s.text[s.at + 1]))) {
            // A line for troff, passed on as it stands.
            t.kind = TokenKind::Troff;
            while (peek_char() != -1 && peek_char() != '\n') t.text += static_cast<char>(get_char());
            get_char();
            return t;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            get_char();
            continue;
        }
        if (c == '\\' && s.at + 1 < s.text.size() && s.text[s.at + 1] == '\n') {
            // A continued line: the line end is no separator.
            get_char();
            get_char();
            // The next physical line joins this one, so a dot at its start is not a troff line.
            s.line_start = false;
            continue;
        }
        if (c == '#') {
            while (peek_char() != -1 && peek_char() != '\n') get_char();
            continue;
        }
        if (c == '\n' || c == ';') {
            get_char();
            t.kind = TokenKind::Separator;
            return t;
        }
        const int c1 = s.at + 1 < s.text.size() ? static_cast<unsigned char>(s.text[s.at + 1]) : -1;
        // A number is digits, an optional fraction, and an exponent only when e is followed by a
        // digit, or by a sign and then a digit; "2e" is the number 2 and then the word e.
        if (is_digit(c) || (c == '.' && is_digit(c1))) {
            std::string n;
            bool integer = true;
            while (is_digit(peek_char())) n += static_cast<char>(get_char());
            if (peek_char() == '.') {
                integer = false;
                n += static_cast<char>(get_char());
                while (is_digit(peek_char())) n += static_cast<char>(get_char());
            }
            const Source& src = sources_.back();
            auto ahead = [&](std::size_t k) {
                return src.at + k < src.text.size() ? static_cast<unsigned char>(src.text[src.at + k]) : -1;
            };
            if ((peek_char() == 'e' || peek_char() == 'E') &&
                (is_digit(ahead(1)) || ((ahead(1) == '+' || ahead(1) == '-') && is_digit(ahead(2))))) {
                integer = false;
                n += static_cast<char>(get_char());
                if (!is_digit(peek_char())) n += static_cast<char>(get_char());
                while (is_digit(peek_char())) n += static_cast<char>(get_char());
            }
            t.value = std::strtod(n.c_str(), nullptr);
            // Exactly two letters after an integer, with no name character after them, can make an
            // ordinal. The suffix is not matched to the number, so 1th and 3st give 1 and 3 as
            // well.
            if (integer && is_letter(peek_char()) && is_letter(ahead(1)) && !is_name_char(ahead(2))) {
                std::string suffix{static_cast<char>(ahead(0)), static_cast<char>(ahead(1))};
                if (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th") {
                    get_char();
                    get_char();
                    t.kind = TokenKind::Ordinal;
                    return t;
                }
            }
            // Inches are the only unit: a trailing i says so.
            if ((peek_char() == 'i' || peek_char() == 'I') && !is_name_char(ahead(1))) get_char();
            t.kind = TokenKind::Number;
            return t;
        }
        // Strings end on their own line: a newline or the end of the text before the closing quote
        // is an error. A backslash and the character after it are kept as a pair, except that a
        // backslash before a quote gives the quote alone.
        if (c == '"') {
            get_char();
            t.kind = TokenKind::String;
            for (;;) {
                int d = get_char();
                if (d == -1 || d == '\n') {
                    line_ = t.line;
                    fail(Message::PicStringNotClosed);
                }
                if (d == '"') break;
                if (d == '\\' && peek_char() == '"') {
                    t.text += static_cast<char>(get_char());
                    continue;
                }
                t.text += static_cast<char>(d);
                // A backslash at a line end is kept alone, and the newline then ends the string
                // with an error.
                if (d == '\\' && peek_char() != -1 && peek_char() != '\n')
                    t.text += static_cast<char>(get_char());
            }
            return t;
        }
        if (is_letter(c)) {
            std::string w = word();
            // define, undef and macro names are checked before a word is returned, so a macro can
            // take the name of any keyword and is called wherever its name is read.
            if (w == "define") {
                line_ = t.line;
                define();
                continue;
            }
            if (w == "undef") {
                skip_blanks();
                std::string name = word();
                line_ = t.line;
                if (name.empty()) fail(Message::PicUndefWithoutName);
                auto it = state.macros.find(name);
                // Undefining a name that was never defined is not an error.
                if (it != state.macros.end()) state.macros.erase(it);
                continue;
            }
            auto it = state.macros.find(w);
            if (it != state.macros.end()) {
                line_ = t.line;
                expand(it->second);
                continue;
            }
            t.kind = TokenKind::Word;
            t.text = std::move(w);
            return t;
        }
        // This only happens mid-line, because at a line start such a dot began a troff line above.
        if (c == '.' && is_letter(c1)) {
            get_char();
            t.kind = TokenKind::Dot;
            t.text = word();
            return t;
        }
        // The three characters 'th become one Op; a quote on its own falls through to the
        // unexpected-character report.
        if (c == '\'' && c1 == 't' && s.at + 2 < s.text.size() && s.text[s.at + 2] == 'h') {
            get_char();
            get_char();
            get_char();
            t.kind = TokenKind::Op;
            t.text = "'th";
            return t;
        }
        t.kind = TokenKind::Op;
        // Longest first, so <-> is not read as <- and >, and -> is not read as - and >.
        for (std::string_view op : long_ops) {
            if (s.text.compare(s.at, op.size(), op) == 0) {
                for (std::size_t k = 0; k < op.size(); ++k) get_char();
                t.text = op;
                return t;
            }
        }
        if (short_ops.find(static_cast<char>(c)) != std::string_view::npos) {
            t.text = static_cast<char>(get_char());
            return t;
        }
        line_ = t.line;
        // A $ left over after substitution, or met outside any macro, is reported on its own.
        if (c == '$') fail(Message::PicDollarOutsideMacro);
        // Other bytes as \x and two hexadecimal digits.
        std::string shown(1, static_cast<char>(c));
        // Control bytes and bytes from 127 up are shown in hexadecimal: byte 200 is shown as \xC8.
        if (c < 0x20 || c >= 0x7F) {
            constexpr char hex[] = "0123456789ABCDEF";
            shown = {'\\', 'x', hex[(c >> 4) & 15], hex[c & 15]};
        }
        fail(Message::PicUnexpectedCharacter, shown);
    }
}

// The body is kept raw and the arguments are put in at each call; a second define of the same name
// replaces the first.
void Lexer::define() {
    skip_blanks();
    std::string name = word();
    if (name.empty()) fail(Message::PicDefineWithoutName);
    state.macros[name] = body("define");
}

// Reads straight from the top text. Tokens already lexed would mean its start was passed, and the
// body must end before that text does. Braces nest outside quotes. Any other first character, even
// a letter, closes at its next appearance, quoted or not. Inside quotes, a backslash keeps the
// quote after it from ending them.
std::string Lexer::body(std::string_view what) {
    if (!ahead_.empty() || !pending_.empty())
        fail(Message::PicBodyNotOnLine, what);
    // A body may start on the next line (for ... do, then a brace below).
    for (int c = peek_char(); c == ' ' || c == '\t' || c == '\r' || c == '\n'; c = peek_char()) get_char();
    int open = get_char();
    if (open == -1) fail(Message::PicBodyMissing, what);
    const int close = open == '{' ? '}' : open;
    std::string text;
    int depth = 0;
    bool quoted = false;
    for (;;) {
        int c = get_char();
        if (c == -1) fail(Message::PicBodyNotEnded, what);
        if (c == '"') quoted = !quoted;
        if (!quoted && close == '}' && c == '{') ++depth;
        if ((!quoted || close != '}') && c == close) {
            if (depth == 0) break;
            --depth;
        }
        if (c == '\\' && quoted && peek_char() == '"') {
            text += static_cast<char>(c);
            c = get_char();
        }
        text += static_cast<char>(c);
    }
    return text;
}

// A name is looked up at once and its body used without argument substitution; anything else is
// read as a delimited body.
std::string Lexer::thru_body() {
    if (!ahead_.empty() || !pending_.empty()) fail(Message::PicBodyNotOnLine, "copy thru");
    skip_blanks();
    if (is_letter(peek_char())) {
        std::string name = word();
        auto it = state.macros.find(name);
        if (it == state.macros.end()) fail(Message::PicCopyNoSuchMacro, name);
        return it->second;
    }
    return body("copy thru");
}

void Lexer::run_body(std::string text, std::uint32_t line) {
    // Every run costs a fixed amount beyond its size, so a loop over an empty body still reaches
    // the limit.
    charge(text.size() + PIC_PASS_COST);
    push(std::move(text), line, SourceKind::Body);
    // What was read past the statement, and what was due after a body
    // just ended, come after this body.
    std::deque<Token>& after = sources_.back().after;
    after = std::move(ahead_);
    ahead_.clear();
    after.insert(after.end(), std::make_move_iterator(pending_.begin()),
                 std::make_move_iterator(pending_.end()));
    pending_.clear();
}

// Only separators may have been looked at ahead; they stay queued and come back later as tokens.
bool Lexer::raw_line(std::string& line) {
    // The end of the statement before may have been read: it is behind.
    for (const auto* tokens : {&ahead_, &pending_})
        for (const Token& t : *tokens)
            if (t.kind != TokenKind::Separator) fail(Message::PicCopyDataLine);
    // Finished expansions are dropped as in push. A finished body is not dropped, so its end gives
    // false.
    while (sources_.size() > 1 && sources_.back().kind == SourceKind::Expansion &&
           sources_.back().at >= sources_.back().text.size())
        sources_.pop_back();
    if (peek_char() == -1) return false;
    line.clear();
    while (peek_char() != -1 && peek_char() != '\n') line += static_cast<char>(get_char());
    get_char();
    line_ = sources_.back().line;
    return true;
}

void Lexer::expand(const std::string& body) {
    std::vector<std::string> args;
    // Arguments are read only when ( comes right after the name. With a blank between, the call
    // has none and ( is lexed as an Op.
    if (peek_char() == '(') args = call_arguments();
    std::string text = substitute(body, args);
    charge(text.size());
    push(std::move(text), sources_.back().line, SourceKind::Expansion);
}

// Splits at commas outside quotes and nested parentheses. Nothing is trimmed and quotes stay, so
// m(a, "b,c") gives a, then a space and "b,c". An empty () gives one empty argument, and a 33rd
// argument ends the picture.
std::vector<std::string> Lexer::call_arguments() {
    get_char();  // (
    std::vector<std::string> args(1);
    int depth = 0;
    bool quoted = false;
    for (;;) {
        int c = get_char();
        if (c == -1) fail(Message::PicCallNotClosed);
        if (c == '"') quoted = !quoted;
        if (!quoted) {
            if (c == '(') ++depth;
            // The test comes before the count goes down: a ) at depth 0 ends the call, and a
            // deeper one is kept in the argument.
            if (c == ')' && depth-- == 0) break;
            if (c == ',' && depth == 0) {
                if (args.size() >= MAX_ARGUMENTS)
                    fail(Message::PicCallArguments, MAX_ARGUMENTS);
                args.emplace_back();
                continue;
            }
        }
        args.back() += static_cast<char>(c);
    }
    return args;
}

}  // namespace kwilt::groff::pic
