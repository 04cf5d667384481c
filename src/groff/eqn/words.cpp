// The words eqn knows beside its grammar's: the Greek letters, the special
// names (>=, inf, sum ...) and the function names set upright; and plain
// text cut into the atoms eqn sets one by one.
#include <algorithm>
#include <array>

#include "groff/eqn/lexer.h"
#include "groff/name_table.h"
#include "groff/utf8.h"

namespace kwilt::groff::eqn {

using tree::Kind;
using tree::Node;

namespace {

// Lower case names, sorted; the capital is the same letter 0x20 below,
// and eqn takes ALPHA and Alpha alike.
constexpr Named<char32_t> greek[] = {
    {"alpha", 0x3B1}, {"beta", 0x3B2}, {"chi", 0x3C7}, {"delta", 0x3B4}, {"epsilon", 0x3B5},
    {"eta", 0x3B7}, {"gamma", 0x3B3}, {"iota", 0x3B9}, {"kappa", 0x3BA}, {"lambda", 0x3BB},
    {"mu", 0x3BC}, {"nu", 0x3BD}, {"omega", 0x3C9}, {"omicron", 0x3BF}, {"phi", 0x3C6},
    {"pi", 0x3C0}, {"psi", 0x3C8}, {"rho", 0x3C1}, {"sigma", 0x3C3}, {"tau", 0x3C4},
    {"theta", 0x3B8}, {"upsilon", 0x3C5}, {"xi", 0x3BE}, {"zeta", 0x3B6},
};
static_assert(sorted_by_name(greek));

// A Special with empty text is what find_name returns for a missing name, and special_word relies
// on that.
struct Special {
    std::string_view text;  // UTF-8
    bool large = false;     // an operator whose limits go above and below
};

// The sorting is by bytes, so the punctuation names come before the letter names.
constexpr Named<Special> specials[] = {
    {"!=", {"\u2260"}},
    {"+-", {"\u00b1"}},
    {"->", {"\u2192"}},
    {"...", {"\u2026"}},
    {"<-", {"\u2190"}},
    {"<<", {"\u226a"}},
    {"<=", {"\u2264"}},
    {"==", {"\u2261"}},
    {">=", {"\u2265"}},
    {">>", {"\u226b"}},
    {"approx", {"\u2248"}},
    {"cdot", {"\u22c5"}},
    {"cdots", {"\u22ef"}},
    {"del", {"\u2207"}},
    {"dollar", {"$"}},
    {"grad", {"\u2207"}},
    {"half", {"\u00bd"}},
    {"inf", {"\u221e"}},
    {"int", {"\u222b", true}},
    {"inter", {"\u22c2", true}},
    {"ldots", {"\u2026"}},
    {"partial", {"\u2202"}},
    {"prime", {"\u2032"}},
    {"prod", {"\u220f", true}},
    {"sum", {"\u2211", true}},
    {"times", {"\u00d7"}},
    {"union", {"\u22c3", true}},
};
static_assert(sorted_by_name(specials));

// Function names, set upright.
constexpr Named<bool> functions[] = {
    {"Im", true},
    {"Re", true},
    {"and", true},
    {"arc", true},
    {"cos", true},
    {"cosh", true},
    {"det", true},
    {"exp", true},
    {"for", true},
    {"if", true},
    {"lim", true},
    {"ln", true},
    {"log", true},
    {"max", true},
    {"min", true},
    {"sin", true},
    {"sinh", true},
    {"tan", true},
    {"tanh", true},
};
static_assert(sorted_by_name(functions));

std::unique_ptr<Node> leaf(Kind k, std::string text, std::int32_t value = 0) {
    auto n = std::make_unique<Node>(k);
    n->text = std::move(text);
    n->value = value;
    return n;
}

// Only ASCII letters count; any other byte is left to the symbol branch of text_atoms.
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The length of the UTF-8 character at s[i], never past the end.
std::size_t char_length(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    // A continuation byte (0x80 to 0xBF) counts as 1, so a stray byte moves on by one. min cuts a
    // sequence truncated at the end of the string.
    std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, s.size() - i);
}

}  // namespace

// Names are tried in this order: the special names, "nothing" (an empty row), ",...,", the
// function names, then Greek. Any other word returns nullptr, and the caller then cuts it into
// atoms.
std::unique_ptr<Node> special_word(std::string_view word) {
    if (Special s = find_name(specials, word, Special{}); !s.text.empty())
        return leaf(Kind::MathSymbol, std::string(s.text), s.large ? 1 : 0);
    if (word == "nothing") return std::make_unique<Node>(Kind::MathRow);
    if (word == ",...,") {
        auto row = std::make_unique<Node>(Kind::MathRow);
        row->add(leaf(Kind::MathSymbol, ","));
        row->add(leaf(Kind::MathSymbol, "\u2026"));
        row->add(leaf(Kind::MathSymbol, ","));
        return row;
    }
    if (find_name(functions, word, false)) return leaf(Kind::MathFunction, std::string(word));
    // Greek: all lower case, all upper case, or capitalised.
    if (word.size() >= 2 && word.size() <= 7) {
        std::string lower(word);
        bool upper_first = word[0] >= 'A' && word[0] <= 'Z';
        bool all_upper = true, rest_lower = true;
        for (std::size_t i = 0; i < lower.size(); ++i) {
            char c = lower[i];
            if (c >= 'A' && c <= 'Z') {
                if (i > 0) rest_lower = false;
                lower[i] = static_cast<char>(c - 'A' + 'a');
            } else {
                all_upper = false;
                if (i == 0) upper_first = false;
            }
        }
        bool capital = all_upper || (upper_first && rest_lower);
        if (!capital && lower != word) return nullptr;
        if (char32_t g = find_name(greek, lower, char32_t{0})) {
            std::string text;
            append_utf8(text, capital ? g - 0x20 : g);
            return leaf(Kind::MathSymbol, std::move(text));
        }
    }
    return nullptr;
}

// "x2+y" gives Ident x, Number 2, Symbol + and Ident y. ".5" and "3.14.15" are each one Number. A
// single atom is returned alone, and empty input returns an empty row.
std::unique_ptr<Node> text_atoms(std::string_view s) {
    auto row = std::make_unique<Node>(Kind::MathRow);
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        std::size_t j = i;
        if (letter(c)) {
            while (j < s.size() && letter(s[j])) ++j;
            row->add(leaf(Kind::MathIdent, std::string(s.substr(i, j - i))));
        } else if (digit(c) || (c == '.' && i + 1 < s.size() && digit(s[i + 1]))) {
            while (j < s.size() && (digit(s[j]) || s[j] == '.')) ++j;
            row->add(leaf(Kind::MathNumber, std::string(s.substr(i, j - i))));
        } else if ((c == '>' || c == '<') && i + 1 < s.size() && s[i + 1] == '=') {
            // Of the special names, eqn sees only these two inside a word.
            row->add(leaf(Kind::MathSymbol, c == '>' ? "\u2265" : "\u2264"));
            j = i + 2;
        } else if (c == '\'') {
            row->add(leaf(Kind::MathSymbol, "\u2032"));
            j = i + 1;
        } else if (c == '-') {
            row->add(leaf(Kind::MathSymbol, "\u2212"));
            j = i + 1;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            // Control characters are skipped without producing an atom.
            j = i + 1;
        } else {
            j = i + char_length(s, i);
            row->add(leaf(Kind::MathSymbol, std::string(s.substr(i, j - i))));
        }
        i = j;
    }
    if (row->children.size() == 1) return std::move(row->children[0]);
    return row;
}

}  // namespace kwilt::groff::eqn
