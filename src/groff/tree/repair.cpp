// The repair pass between building and writing: empty blocks dropped,
// neighbouring texts and no-fill blocks merged, edges trimmed, a list's
// kind decided from its tags.
#include "groff/tree/node.h"

#include <algorithm>

namespace kwilt::groff::tree {

namespace {

bool is_blank_text(const Node& n) {
    if (n.kind != Kind::Text) return false;
    for (char c : n.text)
        if (c != ' ') return false;
    return true;
}

// Containers whose emptiness makes them pointless on the page.
bool droppable_when_empty(Kind k) {
    switch (k) {
    case Kind::Paragraph:
    case Kind::LineBlock:
    case Kind::List:
    case Kind::Indent:
    case Kind::Script:
    case Kind::Title:  // an author or institution line with nothing in it
        return true;
    default:
        return false;
    }
}

bool has_content(const Node& n) {
    // A synopsis's command, an abstract's heading; a list's mark is none.
    if (!n.text.empty() && n.kind != Kind::List) return true;
    for (const auto& c : n.children)
        if (!is_blank_text(*c) && c->kind != Kind::LineBreak) return true;
    return false;
}

// No-fill blocks that follow each other directly (.EE then .nf) are one
// block on the page, and neighbouring texts of one style one text. One pass
// does both: joining blocks never makes texts neighbours, nor the reverse.
void merge_neighbours(Node& n) {
    auto& ch = n.children;
    std::size_t out = 0;
    for (std::size_t i = 0; i < ch.size(); ++i) {
        Node* prev = out > 0 ? ch[out - 1].get() : nullptr;
        Node& c = *ch[i];
        if (prev && prev->kind == c.kind && c.kind == Kind::LineBlock && prev->value == c.value) {
            if (!prev->children.empty() && prev->last()->kind != Kind::LineBreak)
                prev->add(Kind::LineBreak);
            for (auto& g : c.children) prev->add(std::move(g));
            continue;
        }
        if (prev && prev->kind == c.kind && c.kind == Kind::Text && prev->style == c.style) {
            prev->text += c.text;
            continue;
        }
        if (out != i) ch[out] = std::move(ch[i]);
        ++out;
    }
    ch.resize(out);
}

// A leading blank of a paragraph or line and trailing blanks before a break
// print nothing in roff; LaTeX would keep some of them.
void trim_edges(Node& n) {
    if (n.kind != Kind::Paragraph && n.kind != Kind::Tag) return;
    auto& ch = n.children;
    while (!ch.empty() && (is_blank_text(*ch.front()) || ch.front()->kind == Kind::LineBreak))
        ch.erase(ch.begin());
    while (!ch.empty() && (is_blank_text(*ch.back()) || ch.back()->kind == Kind::LineBreak))
        ch.pop_back();
    if (!ch.empty() && ch.front()->kind == Kind::Text) {
        auto& t = ch.front()->text;
        t.erase(0, t.find_first_not_of(' '));
    }
    if (!ch.empty() && ch.back()->kind == Kind::Text) {
        auto& t = ch.back()->text;
        t.erase(t.find_last_not_of(' ') + 1);
    }
}

// The text a tag shows, also inside links and other inline nodes; a link
// without text shows its address.
void append_shown_text(const Node& n, std::string& s) {
    for (const auto& t : n.children) {
        if (t->kind == Kind::Text) s += t->text;
        else if (t->kind == Kind::Link && t->children.empty()) s += t->text;
        else append_shown_text(*t, s);
    }
}

std::string tag_text(const Node& item) {
    std::string s;
    for (const auto& c : item.children) {
        if (c->kind != Kind::Tag) break;
        append_shown_text(*c, s);
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

bool is_bullet(const std::string& t) {
    return t == "\u2022" || t == "*" || t == "-" || t == "\u2212" || t == "o" ||
           t == "\u00b7" || t == "\u2013" || t == "\u2014";
}

// The number of a tag that counts ("3.", "(3)", "3)"), with its form
// around the digits; -1 when the tag is no such number.
long tag_number(const std::string& t, std::string& form) {
    std::size_t i = !t.empty() && t[0] == '(' ? 1 : 0;
    std::size_t digits = i;
    long n = 0;
    while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9' && digits - i < 6)
        n = n * 10 + (t[digits++] - '0');
    if (digits == i || digits - i >= 6) return -1;
    std::string_view rest(t.c_str() + digits);
    if (rest != "." && rest != ")") return -1;
    form = t.substr(0, i) + std::string(rest);
    return n;
}

void decide_list_kind(Node& list) {
    if (list.value != TAGGED || list.children.empty()) return;
    bool bullets = true, numbers = true, untagged = true;
    long count = 0;
    std::string mark;
    // Numbers become an enumerate only when they count 1. 2. 3. as the
    // environment will number them; bullets an itemize when every item has
    // the same mark, which the page goes on showing.
    for (const auto& item : list.children) {
        std::string t = tag_text(*item), form;
        if (!t.empty()) untagged = false;
        if (!is_bullet(t) || (count > 0 && t != mark)) bullets = false;
        mark = t;
        if (tag_number(t, form) != ++count || form != ".") numbers = false;
    }
    // A lone "1." proves no counting: DocBook pages put each numbered item
    // in a list of its own, and the later ones must look as the first.
    if (count < 2) numbers = false;
    ListKind k = untagged ? HANGING_LIST : bullets ? BULLETED : numbers ? NUMBERED : TAGGED;
    if (k == TAGGED) return;
    list.value = k;
    if (k == BULLETED && mark != "\u2022") list.text = mark;
    // A bullet or number the environment prints again would be doubled.
    if (k == BULLETED || k == NUMBERED || k == HANGING_LIST)
        for (auto& item : list.children)
            std::erase_if(item->children, [](const auto& c) { return c->kind == Kind::Tag; });
}

// Kept lines whose every text is set in a constant-width font are a code
// example as a whole; any other font among them and each text keeps its own.
void decide_line_block(Node& n) {
    if (n.value != LINES_PLAIN) return;
    bool any = false;
    for (const auto& c : n.children) {
        if (c->kind != Kind::Text || is_blank_text(*c)) continue;
        if (!c->style.mono) return;
        any = true;
    }
    if (any) n.value = LINES_MONO;
}

void repair_node(Node& n) {
    // Most nodes are leaves (runs of text): nothing to mend there, and no
    // call made for them.
    for (auto& c : n.children)
        if (!c->children.empty()) repair_node(*c);
    merge_neighbours(n);
    trim_edges(n);
    // The parts of the running heads stand by their place, empty or not.
    if (n.kind != Kind::PageHeads)
        std::erase_if(n.children, [](const std::unique_ptr<Node>& c) {
            return droppable_when_empty(c->kind) && !has_content(*c);
        });
    if (n.kind == Kind::List) decide_list_kind(n);
    if (n.kind == Kind::LineBlock) decide_line_block(n);
}

}  // namespace

void repair(Node& root) {
    if (!root.children.empty()) repair_node(root);
}

}  // namespace kwilt::groff::tree
