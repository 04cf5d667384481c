// The last step of a document's translation: equations, .TH arguments and
// .so names reach the LaTeX as the document wrote them, so TeX commands can
// ride along. Those that make TeX run a program or write a file, and those
// that could spell such a command some other way (another escape
// character, a name built at run time, ^^ notation), are rewritten so that
// TeX prints them as text. Everything else is left byte for byte.
#include <array>
#include <string_view>

#include "classic/engine/engine.h"

namespace kwilt::classic {

namespace {

// Commands that run programs or write files, and those that could build one
// from harmless text.
constexpr std::array<std::string_view, 19> always_defused = {
    "write",     "immediate",  "openout",     "openin",       "ShellEscape",
    "directlua", "latelua",    "luaexec",     "luadirect",    "catcode",
    "csname",    "ifcsname",   "lastnamedcs", "begincsname",  "scantokens",
    "UseName",   "ExpandArgs", "makeatletter", "ExplSyntaxOn",
};

// Commands that read a file, which is what .so means, but run a program
// when the name starts with a pipe.
constexpr std::array<std::string_view, 4> pipe_defused = {
    "input", "include", "InputIfFileExists", "IfFileExists",
};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

bool is_letter(char c) {
    // @ counts as a letter: under \makeatletter TeX reads it as one.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@';
}

// True when the file name after a reading command starts with a pipe,
// behind blanks, a brace or a quote.
bool pipe_follows(std::string_view s, std::size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '{' || s[i] == '"')) ++i;
    return i < s.size() && s[i] == '|';
}

}  // namespace

void defuse_tex_commands(TranslatorState& st, std::string& latex) {
    std::string_view s = latex;
    std::string out;
    std::size_t copied = 0;  // s before this is in out already
    auto replace = [&](std::size_t from, std::size_t to, std::string_view with, std::string_view shown) {
        if (out.empty()) out.reserve(latex.size() + 64);
        out.append(s, copied, from - copied);
        out.append(with);
        copied = to;
        report(st, Message::TEX_COMMAND_AS_TEXT, {shown});
    };
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '%') {
            std::size_t end = s.find('\n', i);
            i = end == std::string_view::npos ? s.size() : end + 1;
        } else if (c == '^' && i + 1 < s.size() && s[i + 1] == '^') {
            replace(i, i + 2, "{\\tt\\string^\\string^}", "^^");
            i += 2;
        } else if (c != '\\' || i + 1 == s.size()) {
            ++i;
        } else if (s[i + 1] == '^' && i + 2 < s.size() && s[i + 2] == '^') {
            // A control symbol whose character is written in ^^ notation.
            replace(i, i + 3, "{\\tt\\char92\\string^\\string^}", "\\^^");
            i += 3;
        } else if (!is_letter(s[i + 1])) {
            i += 2;  // a control symbol: \\ \% \{ ...
        } else {
            std::size_t end = i + 1;
            while (end < s.size() && is_letter(s[end])) ++end;
            std::string_view name = s.substr(i + 1, end - i - 1);
            if (listed(always_defused, name) || (listed(pipe_defused, name) && pipe_follows(s, end))) {
                std::string with = "{\\tt\\string\\";
                with.append(name);
                with += '}';
                replace(i, end, with, s.substr(i, end - i));
            }
            i = end;
        }
    }
    if (out.empty()) return;
    out.append(s, copied);
    latex = std::move(out);
}

}  // namespace kwilt::classic
