// The words eqn knows beside its grammar's: the Greek letters, the special
// names (>=, inf, sum ...) and the function names set upright; and plain
// text cut into the atoms eqn sets one by one.
#include <algorithm>
#include <array>

#include "groff/eqn/lexer.h"
#include "groff/utf8.h"

namespace kwilt::groff::eqn {

using tree::Kind;
using tree::Node;

namespace {

struct Greek {
    std::string_view name;
    char32_t lower;
};

// Lower case names; the capital is the same letter 0x20 below, and eqn
// takes ALPHA and Alpha alike.
constexpr auto greek = std::to_array<Greek>({
    {"alpha", 0x3B1}, {"beta", 0x3B2}, {"gamma", 0x3B3}, {"delta", 0x3B4}, {"epsilon", 0x3B5},
    {"zeta", 0x3B6}, {"eta", 0x3B7}, {"theta", 0x3B8}, {"iota", 0x3B9}, {"kappa", 0x3BA},
    {"lambda", 0x3BB}, {"mu", 0x3BC}, {"nu", 0x3BD}, {"xi", 0x3BE}, {"omicron", 0x3BF},
    {"pi", 0x3C0}, {"rho", 0x3C1}, {"sigma", 0x3C3}, {"tau", 0x3C4}, {"upsilon", 0x3C5},
    {"phi", 0x3C6}, {"chi", 0x3C7}, {"psi", 0x3C8}, {"omega", 0x3C9},
});

struct Special {
    std::string_view name;
    std::string_view text;  // UTF-8
    bool large = false;     // an operator whose limits go above and below
};

constexpr auto specials = std::to_array<Special>({
    {">=", "\u2265"}, {"<=", "\u2264"}, {"==", "\u2261"}, {"!=", "\u2260"}, {"+-", "\u00b1"},
    {"->", "\u2192"}, {"<-", "\u2190"}, {"<<", "\u226a"}, {">>", "\u226b"},
    {"inf", "\u221e"}, {"partial", "\u2202"}, {"half", "\u00bd"}, {"prime", "\u2032"},
    {"approx", "\u2248"}, {"cdot", "\u22c5"}, {"times", "\u00d7"}, {"del", "\u2207"},
    {"grad", "\u2207"}, {"...", "\u2026"}, {"ldots", "\u2026"}, {"cdots", "\u22ef"},
    {"dollar", "$"},
    {"sum", "\u2211", true}, {"int", "\u222b", true}, {"prod", "\u220f", true},
    {"union", "\u22c3", true}, {"inter", "\u22c2", true},
});

constexpr auto functions = std::to_array<std::string_view>({
    "Im", "Re", "and", "arc", "cos", "cosh", "det", "exp", "for", "if", "lim", "ln", "log",
    "max", "min", "sin", "sinh", "tan", "tanh",
});

std::unique_ptr<Node> leaf(Kind k, std::string text, std::int32_t value = 0) {
    auto n = std::make_unique<Node>(k);
    n->text = std::move(text);
    n->value = value;
    return n;
}

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The length of the UTF-8 character at s[i], never past the end.
std::size_t char_length(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, s.size() - i);
}

}  // namespace

std::unique_ptr<Node> special_word(std::string_view word) {
    for (const Special& s : specials)
        if (s.name == word) return leaf(Kind::MathSymbol, std::string(s.text), s.large ? 1 : 0);
    if (word == "nothing") return std::make_unique<Node>(Kind::MathRow);
    if (word == ",...,") {
        auto row = std::make_unique<Node>(Kind::MathRow);
        row->add(leaf(Kind::MathSymbol, ","));
        row->add(leaf(Kind::MathSymbol, "\u2026"));
        row->add(leaf(Kind::MathSymbol, ","));
        return row;
    }
    if (std::find(functions.begin(), functions.end(), word) != functions.end())
        return leaf(Kind::MathFunction, std::string(word));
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
        for (const Greek& g : greek) {
            if (g.name != lower) continue;
            std::string text;
            append_utf8(text, capital ? g.lower - 0x20 : g.lower);
            return leaf(Kind::MathSymbol, std::move(text));
        }
    }
    return nullptr;
}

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
