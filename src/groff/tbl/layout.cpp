// A table's options line and format lines: key letters with their
// modifiers and the vertical rules between them, read character by
// character as tbl reads them. The data that follows is tbl.cpp's.
#include <algorithm>
#include <cctype>

#include "groff/tbl/layout.h"

namespace kwilt::groff::tbl {

namespace {

// Only the space and the tab count as blanks here, so other whitespace ends up inside option
// words.
bool blank(char c) { return c == ' ' || c == '\t'; }

// The cast to unsigned char keeps bytes above 0x7F from reaching std::tolower as negative values,
// which it does not accept.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Three spellings of a roff comment are skipped: a dot or an apostrophe before backslash-quote, or
// backslash-quote alone.
bool is_comment(std::string_view line) {
    return line.starts_with(".\\\"") || line.starts_with("\\\"") || line.starts_with("'\\\"");
}

// The options a line may hold. A word that is one of them, in any case, or
// one of them with its argument in parentheses.
constexpr std::string_view option_names[] = {
    "center", "centre", "expand", "box", "frame", "allbox", "doublebox", "doubleframe",
    "tab", "delim", "linesize", "decimalpoint", "nokeep", "nospaces", "nowarn", "experimental",
};

// A word of the options line: its name and, when it was followed by a parenthesised argument, the
// text inside.
struct OptionWord {
    std::string name;   // lower case
    std::string arg;    // between the parentheses
    bool has_arg = false;
};

// Splits option text into words: blanks and commas separate, an argument in
// parentheses (perhaps after blanks) belongs to the word before it.
std::vector<OptionWord> option_words(std::string_view text) {
    std::vector<OptionWord> words;
    std::size_t i = 0;
    // Each pass consumes at least one character, so the loop always ends: letters form the name,
    // and a word that starts with anything else is taken up to the next blank or comma.
    while (i < text.size()) {
        while (i < text.size() && (blank(text[i]) || text[i] == ',')) ++i;
        if (i >= text.size()) break;
        OptionWord w;
        while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) w.name += lower(text[i++]);
        // k looks past blanks without moving i, so "tab (;)" still gives tab its argument, while
        // "box center" leaves i at the blank.
        std::size_t k = i;
        while (k < text.size() && blank(text[k])) ++k;
        if (k < text.size() && text[k] == '(') {
            std::size_t close = text.find(')', k + 1);
            // An unclosed parenthesis makes the rest of the text the argument: "tab(;" gives ";".
            if (close == std::string_view::npos) close = text.size();
            w.arg = std::string(text.substr(k + 1, close - k - 1));
            w.has_arg = true;
            // The closing parenthesis is stepped over only when there is one. For example,
            // "tab(;),box" gives the words tab with ";" and then box.
            i = close < text.size() ? close + 1 : close;
        } else if (w.name.empty()) {
            // Not a word: take what is there so the caller sees it.
            while (i < text.size() && !blank(text[i]) && text[i] != ',') w.name += text[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

// The semicolon that ends the options: not one in parentheses, as in tab(;).
std::size_t options_end(std::string_view line) {
    // Semicolons inside parentheses are skipped by the depth count: in "tab(;);" the count is 1 at
    // the first semicolon, so index 6 is returned.
    int depth = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '(') ++depth;
        else if (line[i] == ')' && depth > 0) --depth;
        else if (line[i] == ';' && depth == 0) return i;
    }
    return std::string_view::npos;
}

// Names are compared exactly; option_words has already lowered them, so "BOX" matches "box".
bool known_option(const std::string& name) {
    return std::find(std::begin(option_names), std::end(option_names), name) != std::end(option_names);
}

// The first UTF-8 character of s (a tab or decimal point may be any).
std::string first_character(std::string_view s) {
    if (s.empty()) return {};
    auto u = static_cast<unsigned char>(s[0]);
    // The length comes from the lead byte: one for ASCII, two from 0xC0, three from 0xE0, four
    // from 0xF0. A stray continuation byte counts as one.
    std::size_t n = u < 0x80 ? 1 : u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC0 ? 2 : 1;
    // A sequence cut short by the end of the argument is returned as far as it goes.
    return std::string(s.substr(0, std::min(n, s.size())));
}

// Flag options are ORed in, so repeating one changes nothing, and "box" and "frame" set the same
// bit.
void apply_option(const OptionWord& w, Options& o, roff::Reader& reader, Position at) {
    const std::string& n = w.name;
    if (n == "center" || n == "centre") o.flags |= TABLE_CENTER;
    else if (n == "expand") o.flags |= TABLE_EXPAND;
    else if (n == "box" || n == "frame") o.flags |= TABLE_BOX;
    else if (n == "allbox") o.flags |= TABLE_ALLBOX;
    else if (n == "doublebox" || n == "doubleframe") o.flags |= TABLE_DOUBLEBOX;
    else if (n == "tab") {
        std::string c = first_character(w.arg);
        // An empty argument, as in "tab()", leaves the tab already set.
        if (!c.empty()) o.tab = c;
    } else if (n == "delim") {
        std::string a = w.arg;
        // Blanks are dropped before the two delimiters are taken: "delim($ $)" gives "$$", and a
        // single character is reported.
        a.erase(std::remove_if(a.begin(), a.end(), blank), a.end());
        if (a.size() >= 2) o.delim = a.substr(0, 2);
        else reader.diagnostics().report(Message::TableDelimiter, at);
    } else if (n == "decimalpoint") {
        std::string c = first_character(w.arg);
        if (!c.empty()) o.decimal_point = c;
    } else if (n == "nospaces") {
        o.nospaces = true;
    } else if (n == "linesize" || n == "nokeep" || n == "nowarn" || n == "experimental") {
        // Rule thickness, page keeping and warnings are the typesetter's.
    } else {
        // The unknown word's lowered name goes into the message, and reading the remaining words
        // continues.
        reader.diagnostics().report(Message::TableUnknownOption, at, n);
    }
}

}  // namespace

LayoutResult read_options(const std::vector<std::string>& lines, std::size_t from, Options& options,
                          roff::Reader& reader, Position at) {
    LayoutResult r;
    // With no options, next_line stays at the first line that is not a comment, so read_format
    // starts there.
    r.next_line = from;
    while (r.next_line < lines.size() && is_comment(lines[r.next_line])) ++r.next_line;
    // Options end with a semicolon. groff takes them from the first line;
    // lines that hold nothing but option words may come before it.
    std::string text;
    for (std::size_t i = r.next_line; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        std::size_t semi = options_end(l);
        // When the line has no semicolon, npos makes part the whole line.
        std::string_view part = std::string_view(l).substr(0, semi);
        bool only_options = true;
        for (const OptionWord& w : option_words(part))
            if (!known_option(w.name)) only_options = false;
        if (semi != std::string::npos) {
            text += ' ';
            text += part;
            // Every option word, including those from earlier lines, is reported at the line
            // holding the semicolon.
            Position p{at.file, at.line + static_cast<std::uint32_t>(i)};
            for (const OptionWord& w : option_words(text)) apply_option(w, options, reader, p);
            r.next_line = i + 1;
            return r;
        }
        // A word that is not an option, or any period (as in a format line such as "l c r."),
        // means there are no options. Nothing gathered so far is applied then.
        if (!only_options || l.find('.') != std::string::npos) break;
        text += ' ';
        text += part;
    }
    return r;  // no options
}

namespace {

// A cursor over one format line; its methods read the argument after a modifier letter and advance
// i past it.
struct FormatReader {
    std::string_view s;
    std::size_t i = 0;
    roff::Reader& reader;
    Position at;
    // Set by name() or width(), and checked by read_format after each modifier is applied.
    std::optional<HeldMessage> error;

    bool at_end() const { return i >= s.size(); }
    // At the end '\0' is returned, which matches none of the characters the readers test for.
    char peek() const { return i < s.size() ? s[i] : '\0'; }

    // May return only a sign, or an empty string when no digit follows.
    std::string number() {
        std::string n;
        if (peek() == '+' || peek() == '-') n += s[i++];
        while (std::isdigit(static_cast<unsigned char>(peek()))) n += s[i++];
        return n;
    }
    // A name after f or m: in parentheses, a digit, or one or two characters
    // (a one-character name is followed by a blank or an end).
    std::string name() {
        std::string n;
        if (peek() == '(') {
            std::size_t close = s.find(')', i + 1);
            if (close == std::string_view::npos) {
                error = HeldMessage(Message::TableNameNotClosed);
                // Moving to the end stops the caller's loop on this line.
                i = s.size();
                return n;
            }
            n = std::string(s.substr(i + 1, close - i - 1));
            i = close + 1;
            return n;
        }
        // Nothing to name: "f " or "f." gives an empty font and leaves the character to the
        // caller.
        if (at_end() || blank(peek()) || peek() == '.' || peek() == ',') return n;
        n += s[i++];
        if (std::isdigit(static_cast<unsigned char>(n[0]))) return n;
        // A second character is taken only if it is upper case: "fCW" gives "CW", but in "fBl" the
        // name is "B" and the l is read as the next key.
        if (std::isupper(static_cast<unsigned char>(peek()))) n += s[i++];
        return n;
    }
    // w(expression) or w followed by a number of ens.
    std::int64_t width() {
        std::int64_t v = -1;
        if (peek() == '(') {
            // Counting starts at the opening parenthesis itself, so "w((2+3)n)" stops at the final
            // ')'.
            int depth = 0;
            std::size_t start = i + 1;
            for (; i < s.size(); ++i) {
                if (s[i] == '(') ++depth;
                else if (s[i] == ')' && --depth == 0) break;
            }
            if (i >= s.size()) {
                error = HeldMessage(Message::TableWidthNotClosed);
                return -1;
            }
            // troff evaluates the width: registers and strings may be in it.
            std::string expr = reader.interpolate(s.substr(start, i - start), at);
            // Steps past the closing parenthesis.
            ++i;
            // The 'n' unit sets how a bare number is scaled; a negative result is refused like one
            // that cannot be evaluated.
            if (!reader.evaluate(expr, 'n', v) || v < 0) {
                error = HeldMessage(Message::TableWidthNotLength, expr);
                return -1;
            }
            return v;
        }
        std::string n = number();
        // A sign with no parenthesis is not taken as a width.
        if (n.empty() || n[0] == '+' || n[0] == '-') {
            error = HeldMessage(Message::TableWidthMissing);
            return -1;
        }
        reader.evaluate(n, 'n', v);
        return v;
    }
};

}  // namespace

LayoutResult read_format(const std::vector<std::string>& lines, std::size_t from,
                         std::vector<FormatRow>& rows, roff::Reader& reader, Position at) {
    LayoutResult r;
    FormatRow row;
    auto end_row = [&] {
        // Rules are sized to entries + 1: rules[k] is the bar count left of column k, and the last
        // slot is right of the last entry. A row made only of bars is dropped.
        if (!row.entries.empty() || row.rules.size() > 1 || (row.rules.size() == 1 && row.rules[0])) {
            row.rules.resize(row.entries.size() + 1, 0);
            if (!row.entries.empty()) rows.push_back(std::move(row));
        }
        row = FormatRow{};
    };
    for (std::size_t li = from; li < lines.size(); ++li) {
        if (is_comment(lines[li])) continue;
        FormatReader f{lines[li], 0, reader, {at.file, at.line + static_cast<std::uint32_t>(li)}, {}};
        // Records the error and its line, and returns a copy of r for the caller to return at
        // once.
        auto fail = [&](HeldMessage message) {
            r.error = std::move(message);
            r.error_line = li;
            r.next_line = li + 1;
            return r;
        };
        while (!f.at_end()) {
            char c = f.s[f.i++];
            if (blank(c)) continue;
            // A period ends the format; anything after it on the line is not read.
            if (c == '.') {
                end_row();
                r.next_line = li + 1;
                return r;
            }
            if (c == ',') {
                end_row();
                continue;
            }
            if (c == '|') {
                row.rules.resize(row.entries.size() + 1, 0);
                // Each bar adds one to the gap before the next entry, up to 2: "||" and "|||" both
                // give 2.
                row.rules.back() = std::min(row.rules.back() + 1, 2);
                continue;
            }
            Key key;
            bool is_key = true;
            // Keys are read without regard to case, so "L" and "l" are the same.
            switch (lower(c)) {
            case 'l': key = Key::Left; break;
            case 'r': key = Key::Right; break;
            case 'c': key = Key::Center; break;
            case 'n': key = Key::Numeric; break;
            case 'a': key = Key::Alpha; break;
            case 's': key = Key::Span; break;
            case '^': key = Key::Down; break;
            case '_': case '-': key = Key::Rule; break;
            case '=': key = Key::DoubleRule; break;
            default: is_key = false; break;
            }
            if (is_key) {
                row.rules.resize(row.entries.size() + 1, 0);
                row.entries.emplace_back();
                row.entries.back().key = key;
                // The limit is checked after the entry is added, so the failure comes at the first
                // entry past MAX_COLUMNS.
                if (row.entries.size() > MAX_COLUMNS)
                    return fail({Message::TableColumnLimit, MAX_COLUMNS});
                continue;
            }
            // A modifier needs a key to belong to, in the same row.
            if (row.entries.empty())
                return fail({Message::TableFormatBeforeKey, c});
            Entry& e = row.entries.back();
            if (std::isdigit(static_cast<unsigned char>(c))) {
                // Steps back so number() reads the whole digit run.
                --f.i;
                std::string n = f.number();
                // Only the first six digits are converted, so stoul cannot overflow. "12345678"
                // becomes 123456 and is then capped at 999.
                e.gap = static_cast<std::int32_t>(std::min<std::size_t>(std::stoul(n.substr(0, 6)), 999));
                continue;
            }
            switch (lower(c)) {
            case 'b': e.font = "B"; break;
            case 'i': e.font = "I"; break;
            case 'f': e.font = f.name(); break;
            case 'm': e.macro = f.name(); break;
            case 'p': e.size = f.number(); break;
            case 'v': e.spacing = f.number(); break;
            case 'w': {
                std::int64_t w = f.width();
                if (w >= 0) {
                    e.width = w;
                    // A fixed width cancels an earlier x, and x below clears the width in turn, so
                    // whichever comes last wins.
                    e.flags &= ~ENTRY_EXPAND;
                }
                break;
            }
            case 'e': e.flags |= ENTRY_EQUAL; break;
            case 'x': e.flags = (e.flags | ENTRY_EXPAND) & ~ENTRY_EQUAL; e.width = -1; break;
            case 'z': e.flags |= ENTRY_ZERO_WIDTH; break;
            case 'u': e.flags |= ENTRY_UP; break;
            // t and d exclude each other; the later one wins.
            case 't': e.flags = (e.flags | ENTRY_TOP) & ~ENTRY_BOTTOM; break;
            case 'd': e.flags = (e.flags | ENTRY_BOTTOM) & ~ENTRY_TOP; break;
            default:
                return fail({Message::TableUnknownFormat, c});
            }
            // Errors from name() and width() are held until the modifier is done.
            if (f.error) return fail(*f.error);
        }
        // The end of a line ends a row just as a comma does.
        end_row();
    }
    // All lines were used up without a period: with no rows the format is missing, otherwise it is
    // unfinished. Either error is placed at the line where reading began.
    if (rows.empty()) r.error = HeldMessage(Message::TableNoFormat);
    else r.error = HeldMessage(Message::TableFormatNotEnded);
    r.error_line = from;
    r.next_line = lines.size();
    return r;
}

}  // namespace kwilt::groff::tbl
