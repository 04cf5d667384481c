// Definition names: reading them, and the rule that decides whether a name
// can serve as a TeX control word (letters only, and no TeX primitive).
#include "classic/defs/defs.h"

namespace kwilt::classic {

namespace {

// Names a definition may not take even when made only of letters, since a \def under one of them
// would replace that TeX command.
constexpr const char* tex_primitives[] = {
    "atop", "char", "copy", "count", "cr", "crcr", "day", "def", "divide", "dp", "dump",
    "edef", "else", "end", "eqno", "fam", "fi", "font", "gdef", "global",
    "halign", "hbox", "hfil", "hfill", "hfuzz", "hoffset", "hrule", "hsize", "hskip", "hss", "ht",
    "if", "ifcase", "ifcat", "ifnum", "ifodd", "iftrue", "ifx", "indent", "input", "insert",
    "kern", "left", "leqno", "let", "limits", "long", "lower", "mag", "mark", "mkern", "month",
    "mskip", "multiply", "muskip",
    "omit", "or", "outer", "output", "over", "overline", "par", "raise", "read", "right",
    "show", "span", "special", "string", "the", "time", "toks", "topmark", "topskip",
    "unkern", "unskip", "vbox", "vfil", "vfill", "vfuzz", "voffset", "vrule", "vsize", "vskip",
    "vsplit", "vss", "vtop", "wd", "write", "xdef",
};
constexpr int tex_primitive_count = sizeof tex_primitives / sizeof tex_primitives[0];
// Compilation fails if an entry is added or dropped without changing the count here.
static_assert(tex_primitive_count == 90);

}  // namespace

// Linear search with exact comparison, returning the entry's index or -1, so case matters: "Def"
// is not found.
int find_tex_primitive(const std::string& name) {
    for (int i = 0; i < tex_primitive_count; ++i)
        if (same_word(name, tex_primitives[i])) return i;
    return -1;
}

// Returns the bytes read, which callers add to their input pointer; the stopping blank or NUL
// stays unread, and a name cut at WORD_LIMIT leaves its rest in the input.
int read_definition_name(const char* in, std::string& name, bool& illegal) {
    name.clear();
    illegal = false;
    int n = 0;
    while (n < WORD_LIMIT) {
        unsigned char b = static_cast<unsigned char>(in[n]);
        if (b == 0 || b == ' ' || b == '\n' || b == '\t') break;
        // One non-letter, as in "x1", makes the name illegal, but reading goes on so the whole
        // name is consumed.
        if (!is_letter(b)) illegal = true;
        name.push_back(static_cast<char>(b));
        ++n;
    }
    // An empty name passes both tests and stays legal.
    if (!illegal && find_tex_primitive(name) >= 0) illegal = true;
    return n;
}

}  // namespace kwilt::classic
