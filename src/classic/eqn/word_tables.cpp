// The four eqn word tables: math words written as control words, capital
// Greek letters, accents and the word pairs with their replacements. Each
// is a constant array in its fixed order, searched from the first entry.
#include <iterator>

#include "classic/eqn/eqn.h"

namespace kwilt::classic {

namespace {

// The words are listed alphabetically, but is_math_word only asks whether a word is present, so
// the order changes no result.
constexpr std::string_view math_words[] = {
    "alpha", "approx", "beta",  "cdot",    "chi",   "cos",   "cosh",  "cot",   "coth",
    "delta", "epsilon", "eta",  "exp",     "gamma", "int",   "kappa", "lambda", "lim",
    "log",   "matrix", "mu",    "nu",      "omega", "partial", "phi", "pi",    "prime",
    "prod",  "psi",    "rho",   "sigma",   "sin",   "sinh",  "sqrt",  "sum",   "tan",
    "tanh",  "tau",    "theta", "times",   "xi",    "zeta",
};
constexpr int MATH_WORD_COUNT = static_cast<int>(std::size(math_words));
// The build fails here if an entry is added or removed without this count being updated.
static_assert(MATH_WORD_COUNT == 42);

// "LAMDA" is eqn's spelling; "LAMBDA" is not a word of the table.
constexpr std::string_view cap_greek_words[] = {
    "ALPHA", "BETA", "CHI", "DELTA", "EPSILON", "ETA",   "GAMMA",
    "KAPPA", "LAMDA", "MU", "NU",    "OMEGA",   "PHI",   "PI",
    "PSI",   "RHO",  "SIGMA", "TAU", "THETA",   "XI",    "ZETA",
};
constexpr int CAP_GREEK_COUNT = static_cast<int>(std::size(cap_greek_words));
static_assert(CAP_GREEK_COUNT == 21);

// find_accent returns a position in this table ("bar" is 0, "vec" is 6), so reordering or
// inserting entries changes the numbers its callers receive.
constexpr std::string_view accent_words[] = {"bar", "dot", "dotdot", "hat", "tilde", "under", "vec"};
constexpr int ACCENT_COUNT = static_cast<int>(std::size(accent_words));
static_assert(ACCENT_COUNT == 7);

// A word and the LaTeX text that replaces it; replacement points at a string literal, so it lives
// for the whole run.
struct EqnPair {
    std::string_view word;
    const char* replacement;
};

// Seven words (ccol, cpile, lcol, lpile, pile, rcol, rpile) share "\\matrix", and four (fat,
// lineup, mark, nothing) have an empty replacement, so find_eqn_pair leaves dest empty for them.
constexpr EqnPair eqn_pairs[] = {
    {"~", "\\ "},           {"^", "\\,"},        {"above", "\\cr"},   {"ccol", "\\matrix"},
    {"cpile", "\\matrix"},  {"fat", ""},         {"grad", "\\nabla"}, {"half", "{1\\over 2}"},
    {"inf", "\\infty"},     {"inter", "\\cap"},  {"lcol", "\\matrix"}, {"lineup", ""},
    {"lpile", "\\matrix"},  {"mark", ""},        {"nothing", ""},     {"pile", "\\matrix"},
    {"rcol", "\\matrix"},   {"rpile", "\\matrix"}, {"union", "\\cup"},
};
constexpr int EQN_PAIR_COUNT = static_cast<int>(std::size(eqn_pairs));
static_assert(EQN_PAIR_COUNT == 19);

// Projections that give WordShape the word of each entry: plain tables use the entry itself, and
// the pair table gives only the word, never the replacement.
constexpr auto itself = [](std::string_view w) { return w; };
constexpr WordShape math_word_shape(math_words, itself);
constexpr WordShape cap_greek_shape(cap_greek_words, itself);
constexpr WordShape accent_shape(accent_words, itself);
constexpr WordShape eqn_pair_shape(eqn_pairs, [](const EqnPair& p) { return p.word; });

// Linear search from the first entry, returning the index of the first entry same_word accepts, or
// -1; a count of 0 always gives -1.
int find_in(const std::string_view* table, int count, std::string_view word) {
    for (int i = 0; i < count; ++i)
        if (same_word(word, table[i])) return i;
    return -1;
}

}  // namespace

// The && short-circuits, so the table is scanned only when may_match returns true.
bool is_math_word(std::string_view word) {
    return math_word_shape.may_match(word) && find_in(math_words, MATH_WORD_COUNT, word) >= 0;
}

bool is_cap_greek(std::string_view word) {
    return cap_greek_shape.may_match(word) &&
           find_in(cap_greek_words, CAP_GREEK_COUNT, word) >= 0;
}

// dest is overwritten, not appended to. The first byte is kept and each later capital is lowered,
// so "DELTA" becomes "\Delta"; other bytes pass through unchanged, and an empty word leaves just
// the backslash.
void cap_greek_command(std::string_view word, std::string& dest) {
    dest = "\\";
    for (std::size_t i = 0; i < word.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(word[i]);
        if (i > 0 && is_upper(b)) b = static_cast<unsigned char>(b - 'A' + 'a');
        dest.push_back(static_cast<char>(b));
    }
}

// Gives the accent's index in accent_words, or -1 when the shape test or the search fails.
int find_accent(std::string_view word) {
    return accent_shape.may_match(word) ? find_in(accent_words, ACCENT_COUNT, word) : -1;
}

// dest is assigned only on a match; on -1 it keeps its earlier contents. For "half", dest becomes
// "{1\\over 2}" and the result is 7.
int find_eqn_pair(std::string_view word, std::string& dest) {
    if (!eqn_pair_shape.may_match(word)) return -1;
    for (int i = 0; i < EQN_PAIR_COUNT; ++i) {
        if (same_word(word, eqn_pairs[i].word)) {
            dest = eqn_pairs[i].replacement;
            return i;
        }
    }
    return -1;
}

}  // namespace kwilt::classic
