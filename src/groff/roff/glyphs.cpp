// Named glyphs (\(xx, \[name], groff_char(7)) and composites (\[u0041_0300],
// \[e aa]) as the characters they stand for: ligatures as their letters,
// accented letters precomposed, so that text copied from the page reads.
#include <algorithm>
#include <array>

#include "groff/name_table.h"
#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

// One glyph name with the UTF-8 text it copies as. The text can be several characters, as for the
// ligatures Fi and ff.
struct Glyph {
    std::string_view name;
    // The text is a string literal with static storage, so the pointer glyph_text returns does not
    // dangle.
    const char* text;
};

// Sorted by name (byte order) for the binary search.
constexpr auto glyphs = std::to_array<Glyph>({
    {"!=", "\u2260"},
    {"%0", "\u2030"},
    {"'A", "\u00c1"},
    {"'C", "\u0106"},
    {"'E", "\u00c9"},
    {"'I", "\u00cd"},
    {"'O", "\u00d3"},
    {"'U", "\u00da"},
    {"'Y", "\u00dd"},
    {"'a", "\u00e1"},
    {"'c", "\u0107"},
    {"'e", "\u00e9"},
    {"'i", "\u00ed"},
    {"'o", "\u00f3"},
    {"'u", "\u00fa"},
    {"'y", "\u00fd"},
    {"**", "\u2217"},
    {"*A", "\u0391"},
    {"*B", "\u0392"},
    {"*C", "\u039e"},
    {"*D", "\u0394"},
    {"*E", "\u0395"},
    {"*F", "\u03a6"},
    {"*G", "\u0393"},
    {"*H", "\u0398"},
    {"*I", "\u0399"},
    {"*K", "\u039a"},
    {"*L", "\u039b"},
    {"*M", "\u039c"},
    {"*N", "\u039d"},
    {"*O", "\u039f"},
    {"*P", "\u03a0"},
    {"*Q", "\u03a8"},
    {"*R", "\u03a1"},
    {"*S", "\u03a3"},
    {"*T", "\u03a4"},
    {"*U", "\u03a5"},
    {"*W", "\u03a9"},
    {"*X", "\u03a7"},
    {"*Y", "\u0397"},
    {"*Z", "\u0396"},
    {"*a", "\u03b1"},
    {"*b", "\u03b2"},
    {"*c", "\u03be"},
    {"*d", "\u03b4"},
    {"*e", "\u03b5"},
    {"*f", "\u03d5"},
    {"*g", "\u03b3"},
    {"*h", "\u03b8"},
    {"*i", "\u03b9"},
    {"*k", "\u03ba"},
    {"*l", "\u03bb"},
    {"*m", "\u03bc"},
    {"*n", "\u03bd"},
    {"*o", "\u03bf"},
    {"*p", "\u03c0"},
    {"*q", "\u03c8"},
    {"*r", "\u03c1"},
    {"*s", "\u03c3"},
    {"*t", "\u03c4"},
    {"*u", "\u03c5"},
    {"*w", "\u03c9"},
    {"*x", "\u03c7"},
    {"*y", "\u03b7"},
    {"*z", "\u03b6"},
    {"+-", "\u00b1"},
    {"+e", "\u03f5"},
    {"+f", "\u03c6"},
    {"+h", "\u03d1"},
    {"+p", "\u03d6"},
    {",C", "\u00c7"},
    {",c", "\u00e7"},
    {"-", "-"},  // \[-] is \-, the minus, copied as a hyphen-minus as \- is
    {"-+", "\u2213"},
    {"->", "\u2192"},
    {"-D", "\u00d0"},
    {"-h", "\u210f"},
    {".i", "\u0131"},
    {".j", "\u0237"},
    {"/L", "\u0141"},
    {"/O", "\u00d8"},
    {"/_", "\u2220"},
    {"/l", "\u0142"},
    {"/o", "\u00f8"},
    {"12", "\u00bd"},
    {"14", "\u00bc"},
    {"18", "\u215b"},
    {"34", "\u00be"},
    {"38", "\u215c"},
    {"3d", "\u2234"},
    {"58", "\u215d"},
    {"78", "\u215e"},
    {":A", "\u00c4"},
    {":E", "\u00cb"},
    {":I", "\u00cf"},
    {":O", "\u00d6"},
    {":U", "\u00dc"},
    {":Y", "\u0178"},
    {":a", "\u00e4"},
    {":e", "\u00eb"},
    {":i", "\u00ef"},
    {":o", "\u00f6"},
    {":u", "\u00fc"},
    {":y", "\u00ff"},
    {"<-", "\u2190"},
    {"<<", "\u226a"},
    {"<=", "\u2264"},
    {"<>", "\u2194"},
    {"==", "\u2261"},
    {"=~", "\u2245"},
    {">=", "\u2265"},
    {">>", "\u226b"},
    {"AE", "\u00c6"},
    {"AN", "\u2227"},
    {"Ah", "\u2135"},
    {"Bq", "\u201e"},
    {"CL", "\u2663"},
    {"CR", "\u21b5"},
    {"Cs", "\u00a4"},
    {"DI", "\u2666"},
    {"Do", "$"},
    {"Eu", "\u20ac"},
    {"Fc", "\u00bb"},
    {"Fi", "ffi"},
    {"Fl", "ffl"},
    {"Fn", "\u0192"},
    {"Fo", "\u00ab"},
    {"HE", "\u2665"},
    {"IJ", "\u0132"},
    {"Im", "\u2111"},
    {"OE", "\u0152"},
    {"OK", "\u2713"},
    {"OR", "\u2228"},
    {"Of", "\u00aa"},
    {"Om", "\u00ba"},
    {"Po", "\u00a3"},
    {"Re", "\u211c"},
    {"S1", "\u00b9"},
    {"S2", "\u00b2"},
    {"S3", "\u00b3"},
    {"SP", "\u2660"},
    {"Sd", "\u00f0"},
    {"TP", "\u00de"},
    {"Tp", "\u00fe"},
    {"Ye", "\u00a5"},
    {"^A", "\u00c2"},
    {"^E", "\u00ca"},
    {"^I", "\u00ce"},
    {"^O", "\u00d4"},
    {"^U", "\u00db"},
    {"^a", "\u00e2"},
    {"^e", "\u00ea"},
    {"^i", "\u00ee"},
    {"^o", "\u00f4"},
    {"^u", "\u00fb"},
    {"`A", "\u00c0"},
    {"`E", "\u00c8"},
    {"`I", "\u00cc"},
    {"`O", "\u00d2"},
    {"`U", "\u00d9"},
    {"`a", "\u00e0"},
    {"`e", "\u00e8"},
    {"`i", "\u00ec"},
    {"`o", "\u00f2"},
    {"`u", "\u00f9"},
    {"a\"", "\u030b"},
    {"a-", "\u0304"},
    {"a.", "\u0307"},
    {"a^", "\u0302"},
    {"aa", "\u0301"},
    {"ab", "\u0306"},
    {"ac", "\u0327"},
    {"ad", "\u0308"},
    {"ae", "\u00e6"},
    {"ah", "\u030c"},
    {"an", "\u23af"},
    {"ao", "\u030a"},
    {"ap", "\u223c"},
    {"aq", "'"},
    {"at", "@"},
    {"a~", "\u0303"},
    {"ba", "|"},
    {"bb", "\u00a6"},
    {"bq", "\u201a"},
    {"br", "\u2502"},
    {"braceex", "\u23aa"},
    {"braceleftbt", "\u23a9"},
    {"braceleftex", "\u23aa"},
    {"braceleftmid", "\u23a8"},
    {"bracelefttp", "\u23a7"},
    {"bracerightbt", "\u23ad"},
    {"bracerightex", "\u23aa"},
    {"bracerightmid", "\u23ac"},
    {"bracerighttp", "\u23ab"},
    {"bracketleftbt", "\u23a3"},
    {"bracketleftex", "\u23a2"},
    {"bracketlefttp", "\u23a1"},
    {"bracketrightbt", "\u23a6"},
    {"bracketrightex", "\u23a5"},
    {"bracketrighttp", "\u23a4"},
    {"bs", "Bell Labs"},
    {"bu", "\u2022"},
    {"bv", "\u23aa"},
    {"c*", "\u2297"},
    {"c+", "\u2295"},
    {"ca", "\u2229"},
    {"ci", "\u25cb"},
    {"co", "\u00a9"},
    {"coproduct", "\u2210"},
    {"cq", "\u2019"},
    {"ct", "\u00a2"},
    {"cu", "\u222a"},
    {"dA", "\u21d3"},
    {"da", "\u2193"},
    {"dd", "\u2021"},
    {"de", "\u00b0"},
    {"dg", "\u2020"},
    {"di", "\u00f7"},
    {"dq", "\""},
    {"em", "\u2014"},
    {"en", "\u2013"},
    {"eq", "="},
    {"es", "\u2205"},
    {"eu", "\u20ac"},
    {"f/", "\u2044"},
    {"fa", "\u2200"},
    {"fc", "\u203a"},
    {"ff", "ff"},
    {"fi", "fi"},
    {"fl", "fl"},
    {"fm", "\u2032"},
    {"fo", "\u2039"},
    {"ga", "`"},
    {"gr", "\u2207"},
    {"hA", "\u21d4"},
    {"ha", "^"},
    {"hbar", "\u210f"},
    {"ho", "\u0328"},
    {"hy", "\u2010"},
    {"ib", "\u2286"},
    {"if", "\u221e"},
    {"ij", "\u0133"},
    {"integral", "\u222b"},
    {"ip", "\u2287"},
    {"is", "\u222b"},
    {"lA", "\u21d0"},
    {"lB", "["},
    {"lC", "{"},
    {"la", "\u27e8"},
    {"lb", "\u23a9"},
    {"lc", "\u2308"},
    {"lf", "\u230a"},
    {"lh", "\u261c"},
    {"lk", "\u23a8"},
    {"lq", "\u201c"},
    {"lt", "\u23a7"},
    {"lz", "\u25ca"},
    {"mc", "\u00b5"},
    {"md", "\u22c5"},
    {"mi", "\u2212"},
    {"mo", "\u2208"},
    {"mu", "\u00d7"},
    {"nb", "\u2284"},
    {"nc", "\u2285"},
    {"ne", "\u2262"},
    {"nm", "\u2209"},
    {"no", "\u00ac"},
    {"oA", "\u00c5"},
    {"oa", "\u00e5"},
    {"oe", "\u0153"},
    {"oq", "\u2018"},
    {"or", "|"},
    {"parenleftbt", "\u239d"},
    {"parenleftex", "\u239c"},
    {"parenlefttp", "\u239b"},
    {"parenrightbt", "\u23a0"},
    {"parenrightex", "\u239f"},
    {"parenrighttp", "\u239e"},
    {"pc", "\u00b7"},
    {"pd", "\u2202"},
    {"pl", "+"},
    {"pp", "\u22a5"},
    {"product", "\u220f"},
    {"ps", "\u00b6"},
    {"pt", "\u221d"},
    {"r!", "\u00a1"},
    {"r?", "\u00bf"},
    {"rA", "\u21d2"},
    {"rB", "]"},
    {"rC", "}"},
    {"ra", "\u27e9"},
    {"radicalex", "\u203e"},
    {"rb", "\u23ad"},
    {"rc", "\u2309"},
    {"rf", "\u230b"},
    {"rg", "\u00ae"},
    {"rh", "\u261e"},
    {"rk", "\u23ac"},
    {"rn", "\u203e"},
    {"rq", "\u201d"},
    {"rs", "\\"},
    {"rt", "\u23ab"},
    {"ru", "_"},
    {"sb", "\u2282"},
    {"sc", "\u00a7"},
    {"sd", "\u2033"},
    {"sh", "#"},
    {"sl", "/"},
    {"sp", "\u2283"},
    {"sq", "\u25a1"},
    {"sqrt", "\u221a"},
    {"sqrtex", "\u203e"},
    {"sr", "\u221a"},
    {"ss", "\u00df"},
    {"st", "\u220b"},
    {"sum", "\u2211"},
    {"t+-", "\u00b1"},
    {"tdi", "\u00f7"},
    {"te", "\u2203"},
    {"tf", "\u2234"},
    {"ti", "~"},
    {"tm", "\u2122"},
    {"tmu", "\u00d7"},
    {"tno", "\u00ac"},
    {"ts", "\u03c2"},
    {"u2661", "\u2661"},
    {"u2662", "\u2662"},
    {"uA", "\u21d1"},
    {"ua", "\u2191"},
    {"ul", "_"},
    {"vA", "\u21d5"},
    {"vS", "\u0160"},
    {"vZ", "\u017d"},
    {"va", "\u2195"},
    {"vs", "\u0161"},
    {"vz", "\u017e"},
    {"wp", "\u2118"},
    {"|=", "\u2243"},
    {"~=", "\u2248"},
    {"~A", "\u00c3"},
    {"~N", "\u00d1"},
    {"~O", "\u00d5"},
    {"~a", "\u00e3"},
    {"~n", "\u00f1"},
    {"~o", "\u00f5"},
    {"~~", "\u2248"},
});

// glyph_text's binary search depends on this byte order. An entry added out of place stops
// compilation instead of making lookups miss.
static_assert(std::is_sorted(glyphs.begin(), glyphs.end(),
                             [](const Glyph& a, const Glyph& b) { return a.name < b.name; }));

// The accents of composite glyphs (\[e aa]) as combining characters.
struct Accent {
    // The accent as written inside a composite: a short form such as ' or ^, or a glyph name such
    // as aa.
    std::string_view name;
    // The combining code point that is appended after the base character.
    std::uint32_t mark;
};
// Searched linearly by component. Short forms and a-prefixed names can share one mark, for example
// "'" and "aa" both give 0x0301.
constexpr auto accents = std::to_array<Accent>({
    {"\"", 0x030B}, {"'", 0x0301}, {"-", 0x0304}, {".", 0x0307}, {"^", 0x0302},
    {"`", 0x0300}, {"a\"", 0x030B}, {"a-", 0x0304}, {"a.", 0x0307}, {"a^", 0x0302},
    {"aa", 0x0301}, {"ab", 0x0306}, {"ac", 0x0327}, {"ad", 0x0308}, {"ah", 0x030C},
    {"ao", 0x030A}, {"a~", 0x0303}, {"ga", 0x0300}, {"ho", 0x0328}, {"~", 0x0303},
});

// A letter and a combining accent that Unicode has as one character.
struct Composition {
    // The combining code point; it is the primary sort key of the table.
    std::uint32_t mark;
    // Every base is an ASCII letter. compose rejects bases at or above 0x80 before narrowing to
    // char.
    char base;
    // The single precomposed code point that replaces base plus mark.
    std::uint32_t composed;
};
// Sorted by mark, then letter.
constexpr auto compositions = std::to_array<Composition>({
    {0x0300, 'A', 0x00C0}, {0x0300, 'E', 0x00C8}, {0x0300, 'I', 0x00CC}, {0x0300, 'N', 0x01F8},
    {0x0300, 'O', 0x00D2}, {0x0300, 'U', 0x00D9}, {0x0300, 'a', 0x00E0}, {0x0300, 'e', 0x00E8},
    {0x0300, 'i', 0x00EC}, {0x0300, 'n', 0x01F9}, {0x0300, 'o', 0x00F2}, {0x0300, 'u', 0x00F9},
    {0x0301, 'A', 0x00C1}, {0x0301, 'C', 0x0106}, {0x0301, 'E', 0x00C9}, {0x0301, 'G', 0x01F4},
    {0x0301, 'I', 0x00CD}, {0x0301, 'L', 0x0139}, {0x0301, 'N', 0x0143}, {0x0301, 'O', 0x00D3},
    {0x0301, 'R', 0x0154}, {0x0301, 'S', 0x015A}, {0x0301, 'U', 0x00DA}, {0x0301, 'Y', 0x00DD},
    {0x0301, 'Z', 0x0179}, {0x0301, 'a', 0x00E1}, {0x0301, 'c', 0x0107}, {0x0301, 'e', 0x00E9},
    {0x0301, 'g', 0x01F5}, {0x0301, 'i', 0x00ED}, {0x0301, 'l', 0x013A}, {0x0301, 'n', 0x0144},
    {0x0301, 'o', 0x00F3}, {0x0301, 'r', 0x0155}, {0x0301, 's', 0x015B}, {0x0301, 'u', 0x00FA},
    {0x0301, 'y', 0x00FD}, {0x0301, 'z', 0x017A}, {0x0302, 'A', 0x00C2}, {0x0302, 'C', 0x0108},
    {0x0302, 'E', 0x00CA}, {0x0302, 'G', 0x011C}, {0x0302, 'H', 0x0124}, {0x0302, 'I', 0x00CE},
    {0x0302, 'J', 0x0134}, {0x0302, 'O', 0x00D4}, {0x0302, 'S', 0x015C}, {0x0302, 'U', 0x00DB},
    {0x0302, 'W', 0x0174}, {0x0302, 'Y', 0x0176}, {0x0302, 'a', 0x00E2}, {0x0302, 'c', 0x0109},
    {0x0302, 'e', 0x00EA}, {0x0302, 'g', 0x011D}, {0x0302, 'h', 0x0125}, {0x0302, 'i', 0x00EE},
    {0x0302, 'j', 0x0135}, {0x0302, 'o', 0x00F4}, {0x0302, 's', 0x015D}, {0x0302, 'u', 0x00FB},
    {0x0302, 'w', 0x0175}, {0x0302, 'y', 0x0177}, {0x0303, 'A', 0x00C3}, {0x0303, 'I', 0x0128},
    {0x0303, 'N', 0x00D1}, {0x0303, 'O', 0x00D5}, {0x0303, 'U', 0x0168}, {0x0303, 'a', 0x00E3},
    {0x0303, 'i', 0x0129}, {0x0303, 'n', 0x00F1}, {0x0303, 'o', 0x00F5}, {0x0303, 'u', 0x0169},
    {0x0304, 'A', 0x0100}, {0x0304, 'E', 0x0112}, {0x0304, 'I', 0x012A}, {0x0304, 'O', 0x014C},
    {0x0304, 'U', 0x016A}, {0x0304, 'Y', 0x0232}, {0x0304, 'a', 0x0101}, {0x0304, 'e', 0x0113},
    {0x0304, 'i', 0x012B}, {0x0304, 'o', 0x014D}, {0x0304, 'u', 0x016B}, {0x0304, 'y', 0x0233},
    {0x0306, 'A', 0x0102}, {0x0306, 'E', 0x0114}, {0x0306, 'G', 0x011E}, {0x0306, 'I', 0x012C},
    {0x0306, 'O', 0x014E}, {0x0306, 'U', 0x016C}, {0x0306, 'a', 0x0103}, {0x0306, 'e', 0x0115},
    {0x0306, 'g', 0x011F}, {0x0306, 'i', 0x012D}, {0x0306, 'o', 0x014F}, {0x0306, 'u', 0x016D},
    {0x0307, 'A', 0x0226}, {0x0307, 'C', 0x010A}, {0x0307, 'E', 0x0116}, {0x0307, 'G', 0x0120},
    {0x0307, 'I', 0x0130}, {0x0307, 'O', 0x022E}, {0x0307, 'Z', 0x017B}, {0x0307, 'a', 0x0227},
    {0x0307, 'c', 0x010B}, {0x0307, 'e', 0x0117}, {0x0307, 'g', 0x0121}, {0x0307, 'o', 0x022F},
    {0x0307, 'z', 0x017C}, {0x0308, 'A', 0x00C4}, {0x0308, 'E', 0x00CB}, {0x0308, 'I', 0x00CF},
    {0x0308, 'O', 0x00D6}, {0x0308, 'U', 0x00DC}, {0x0308, 'Y', 0x0178}, {0x0308, 'a', 0x00E4},
    {0x0308, 'e', 0x00EB}, {0x0308, 'i', 0x00EF}, {0x0308, 'o', 0x00F6}, {0x0308, 'u', 0x00FC},
    {0x0308, 'y', 0x00FF}, {0x030A, 'A', 0x00C5}, {0x030A, 'U', 0x016E}, {0x030A, 'a', 0x00E5},
    {0x030A, 'u', 0x016F}, {0x030B, 'O', 0x0150}, {0x030B, 'U', 0x0170}, {0x030B, 'o', 0x0151},
    {0x030B, 'u', 0x0171}, {0x030C, 'A', 0x01CD}, {0x030C, 'C', 0x010C}, {0x030C, 'D', 0x010E},
    {0x030C, 'E', 0x011A}, {0x030C, 'G', 0x01E6}, {0x030C, 'H', 0x021E}, {0x030C, 'I', 0x01CF},
    {0x030C, 'K', 0x01E8}, {0x030C, 'L', 0x013D}, {0x030C, 'N', 0x0147}, {0x030C, 'O', 0x01D1},
    {0x030C, 'R', 0x0158}, {0x030C, 'S', 0x0160}, {0x030C, 'T', 0x0164}, {0x030C, 'U', 0x01D3},
    {0x030C, 'Z', 0x017D}, {0x030C, 'a', 0x01CE}, {0x030C, 'c', 0x010D}, {0x030C, 'd', 0x010F},
    {0x030C, 'e', 0x011B}, {0x030C, 'g', 0x01E7}, {0x030C, 'h', 0x021F}, {0x030C, 'i', 0x01D0},
    {0x030C, 'j', 0x01F0}, {0x030C, 'k', 0x01E9}, {0x030C, 'l', 0x013E}, {0x030C, 'n', 0x0148},
    {0x030C, 'o', 0x01D2}, {0x030C, 'r', 0x0159}, {0x030C, 's', 0x0161}, {0x030C, 't', 0x0165},
    {0x030C, 'u', 0x01D4}, {0x030C, 'z', 0x017E}, {0x0327, 'C', 0x00C7}, {0x0327, 'E', 0x0228},
    {0x0327, 'G', 0x0122}, {0x0327, 'K', 0x0136}, {0x0327, 'L', 0x013B}, {0x0327, 'N', 0x0145},
    {0x0327, 'R', 0x0156}, {0x0327, 'S', 0x015E}, {0x0327, 'T', 0x0162}, {0x0327, 'c', 0x00E7},
    {0x0327, 'e', 0x0229}, {0x0327, 'g', 0x0123}, {0x0327, 'k', 0x0137}, {0x0327, 'l', 0x013C},
    {0x0327, 'n', 0x0146}, {0x0327, 'r', 0x0157}, {0x0327, 's', 0x015F}, {0x0327, 't', 0x0163},
    {0x0328, 'A', 0x0104}, {0x0328, 'E', 0x0118}, {0x0328, 'I', 0x012E}, {0x0328, 'O', 0x01EA},
    {0x0328, 'U', 0x0172}, {0x0328, 'a', 0x0105}, {0x0328, 'e', 0x0119}, {0x0328, 'i', 0x012F},
    {0x0328, 'o', 0x01EB}, {0x0328, 'u', 0x0173},
});

// Binary search on the (mark, base) pair. It returns 0 when Unicode has no single character for
// the pair; 0 never occurs as a composed value. For example, 'e' with 0x0301 gives 0x00E9 from the
// table.
std::uint32_t compose(std::uint32_t base, std::uint32_t mark) {
    // Non-ASCII bases have no entry. The check also keeps a value such as 0x141 from narrowing to
    // the same byte as 'A'.
    if (base >= 0x80) return 0;
    auto key = std::make_pair(mark, static_cast<char>(base));
    auto it = std::lower_bound(compositions.begin(), compositions.end(), key,
                               [](const Composition& c, const std::pair<std::uint32_t, char>& k) {
                                   // Pairs compare by mark, then base, which is the order the
                                   // table is sorted in.
                                   return std::make_pair(c.mark, c.base) < k;
                               });
    return it != compositions.end() && it->mark == mark && it->base == key.second ? it->composed : 0;
}

// Decodes one UTF-8 character at s[i]; 0 when there is none.
std::uint32_t strict_decode(std::string_view s, std::size_t& i) {
    // The lead byte gives the length: 0xxxxxxx is 1 byte, 110xxxxx is 2, 1110xxxx is 3 and
    // 11110xxx is 4. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. A NUL byte also returns
    // 0, so callers treat it as a failure.
    if (i >= s.size()) return 0;
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // On a bad lead byte or a truncated sequence, i is left unchanged.
    if (n == 0 || i + n > s.size()) return 0;
    std::uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

// A component of a composite: u0041, an accent name, a glyph name or one
// character; its code points are appended.
bool component(std::string_view name, std::vector<std::uint32_t>& cps) {
    // The u form needs at least four characters after 'u', all hex digits. Checking cp inside the
    // loop stops the accumulation before it can wrap 32 bits. For example, u00e9 gives 0xE9.
    if (name.size() >= 5 && name[0] == 'u') {
        std::uint32_t cp = 0;
        for (char c : name.substr(1)) {
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0 || cp > 0x10FFFF) return false;
            cp = cp * 16 + static_cast<std::uint32_t>(d);
        }
        // Surrogates, values above 0x10FFFF and control characters below 0x20 are refused.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0x20) return false;
        cps.push_back(cp);
        return true;
    }
    // Accent names count only after a base exists, so an accent name as the first part is looked
    // up as a glyph instead.
    if (!cps.empty()) {
        for (const Accent& a : accents)
            if (a.name == name) {
                cps.push_back(a.mark);
                return true;
            }
    }
    std::string_view text = name;
    // A glyph name stands for its text. Any other name is taken literally, but only if it has at
    // most four bytes.
    if (const char* g = glyph_text(name)) text = g;
    else if (name.size() > 4) return false;
    std::size_t i = 0;
    std::size_t before = cps.size();
    while (i < text.size()) {
        std::uint32_t cp = strict_decode(text, i);
        if (!cp) return false;
        cps.push_back(cp);
    }
    // A literal name must decode to exactly one code point, while glyph text may give several. The
    // data pointers tell the two cases apart. On false, cps may hold partial output, but
    // composite_glyph then discards everything.
    return cps.size() == before + 1 || text.data() != name.data();
}

}  // namespace

// Two spellings are accepted. A name starting with 'u', at least five bytes long and with no blank
// is split on '_' after the 'u', and each part gets its 'u' back. Any other name must contain a
// blank and is split on blanks. out is changed only on success.
bool composite_glyph(std::string_view name, std::string& out) {
    // u0041_0300 (underscores) and "e aa" (blanks) name the parts.
    const bool unicode = name.size() >= 5 && name[0] == 'u' && name.find(' ') == std::string_view::npos;
    const char separator = unicode ? '_' : ' ';
    if (!unicode && name.find(' ') == std::string_view::npos) return false;
    const std::string_view parts = unicode ? name.substr(1) : name;
    std::vector<std::uint32_t> cps;
    std::size_t i = 0;
    while (i < parts.size()) {
        std::size_t end = parts.find(separator, i);
        if (end == std::string_view::npos) end = parts.size();
        std::string_view part = parts.substr(i, end - i);
        // Empty parts, from doubled or trailing separators, are skipped.
        if (!part.empty()) {
            std::string u;
            if (unicode) u = "u" + std::string(part);
            if (!component(unicode ? std::string_view(u) : part, cps)) return false;
        }
        // Steps past the separator; after the last part, end equals parts.size() and the loop
        // ends.
        i = end + 1;
    }
    if (cps.empty()) return false;
    std::string text;
    // pending absorbs following marks while compose finds a precomposed form. For example,
    // "u0065_0301" gives 0x65 and 0x301, which become the single code point 0xE9.
    std::uint32_t pending = cps[0];
    for (std::size_t k = 1; k < cps.size(); ++k) {
        // A composed result is at or above 0x80, so compose refuses a second mark on it. That mark
        // stays a separate combining character after the flushed letter.
        if (std::uint32_t c = compose(pending, cps[k])) {
            pending = c;
            continue;
        }
        append_utf8(text, pending);
        pending = cps[k];
    }
    append_utf8(text, pending);
    out += text;
    return true;
}

// lower_bound with compare_name finds the first entry not before name. The entry counts only if
// compare_name also reports it equal; otherwise the result is nullptr.
const char* glyph_text(std::string_view name) {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), name,
                               [](const Glyph& g, std::string_view n) { return compare_name(g.name, n) < 0; });
    return it != glyphs.end() && compare_name(it->name, name) == 0 ? it->text : nullptr;
}

}  // namespace kwilt::groff::roff
