// The debug dump that the tests pin each layer with: a node a line, its
// kind and the fields that are set.
#include "groff/tree/node.h"

namespace kwilt::groff::tree {

namespace {

// Wraps s in double quotes, writing a newline as \n and putting a backslash before each quote or
// backslash, so that a node's text never breaks its line: a"b becomes "a\"b".
void quote_into(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') { out += '\\'; out += c; }
        else out += c;
    }
    out += '"';
}

// Writes one node's line, indented two spaces per depth, then each child's line at depth + 1,
// recursively and without a depth bound.
void dump_into(std::string& out, const Node& n, int depth) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += kind_name(n.kind);
    // Zero fields print nothing; value2 carries a slash so it reads apart from value: value 3 and
    // value2 5 give " 3 /5".
    if (n.value) out += " " + std::to_string(n.value);
    if (n.value2) out += " /" + std::to_string(n.value2);
    const Style& s = n.style;
    if (s.bold || s.italic || s.mono || s.small_caps || s.underline || s.boxed || s.size) {
        out += ' ';
        if (s.bold) out += 'B';
        if (s.italic) out += 'I';
        if (s.mono) out += 'C';
        if (s.small_caps) out += 'K';
        if (s.underline) out += 'U';
        if (s.boxed) out += 'X';
        // Positive sizes get an explicit plus, so bold italic at size 2 prints " BI+2".
        if (s.size) out += (s.size > 0 ? "+" : "") + std::to_string(s.size);
    }
    if (n.space) out += " sp" + std::to_string(n.space);
    // ADJUST_BOTH, the default, prints nothing.
    if (n.adjust == ADJUST_LEFT) out += " adjust-l";
    if (n.adjust == ADJUST_CENTER) out += " adjust-c";
    if (n.adjust == ADJUST_RIGHT) out += " adjust-r";
    if (n.no_hyphens) out += " nohyphens";
    if (!n.text.empty()) { out += ' '; quote_into(out, n.text); }
    if (!n.text2.empty()) { out += ' '; quote_into(out, n.text2); }
    out += '\n';
    for (const auto& c : n.children) dump_into(out, *c, depth + 1);
}

}  // namespace

std::string dump(const Node& node) {
    std::string out;
    dump_into(out, node, 0);
    return out;
}

}  // namespace kwilt::groff::tree
