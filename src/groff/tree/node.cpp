// Building helpers, the debug dump that tests pin each layer with, and the
// repair pass that runs between building and writing.
#include "groff/tree/node.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kwilt::groff::tree {

namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(Kind::MathMark) + 1> kind_names = {
    "Document", "Heading", "Paragraph", "LineBlock", "List", "Item", "Tag", "Indent",
    "Display", "Title", "VSpace", "PageBreak", "PageNumbering", "Comment", "PageHeads", "BodySize", "Table", "Row",
    "Cell", "Equation", "Picture", "PictureText", "Text", "LineBreak", "Link", "Footnote", "Script", "InlineMath",
    "PageNumber", "HSpace",
    "MathRow", "MathIdent", "MathNumber", "MathSymbol", "MathFunction", "MathText",
    "MathFraction", "MathScripts", "MathLimits", "MathRoot", "MathFence", "MathPile",
    "MathMatrix", "MathColumn", "MathAccent", "MathFont", "MathSpace", "MathShift",
    "MathMark",
};

// Every kind has its name, in the enum's order: no name left out, and the
// first and last of each group where they belong.
constexpr bool names_match_kinds() {
    for (std::string_view n : kind_names)
        if (n.empty()) return false;
    auto at = [](Kind k) { return kind_names[static_cast<std::size_t>(k)]; };
    return at(Kind::Document) == "Document" && at(Kind::BodySize) == "BodySize" && at(Kind::Table) == "Table" &&
           at(Kind::Cell) == "Cell" && at(Kind::Equation) == "Equation" && at(Kind::PictureText) == "PictureText" &&
           at(Kind::Text) == "Text" && at(Kind::HSpace) == "HSpace" && at(Kind::MathRow) == "MathRow" &&
           at(Kind::MathMark) == "MathMark";
}
static_assert(names_match_kinds());

void quote_into(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') { out += '\\'; out += c; }
        else out += c;
    }
    out += '"';
}

void dump_into(std::string& out, const Node& n, int depth) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += kind_name(n.kind);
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
        if (s.size) out += (s.size > 0 ? "+" : "") + std::to_string(s.size);
    }
    if (n.space) out += " sp" + std::to_string(n.space);
    if (n.adjust == ADJUST_LEFT) out += " adjust-l";
    if (n.adjust == ADJUST_CENTER) out += " adjust-c";
    if (n.adjust == ADJUST_RIGHT) out += " adjust-r";
    if (n.no_hyphens) out += " nohyphens";
    if (!n.text.empty()) { out += ' '; quote_into(out, n.text); }
    if (!n.text2.empty()) { out += ' '; quote_into(out, n.text2); }
    out += '\n';
    for (const auto& c : n.children) dump_into(out, *c, depth + 1);
}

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
    if (!n.text.empty()) return true;  // a synopsis's command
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

namespace {
#if defined(__SANITIZE_ADDRESS__)
#define KWILT_NODE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KWILT_NODE_POOL 0
#endif
#endif
#ifndef KWILT_NODE_POOL
#define KWILT_NODE_POOL 1
#endif

#if KWILT_NODE_POOL
// Blocks of one size taken from the heap a slab at a time: making or
// dropping a node (or a short list of children) is then a pointer swap
// instead of a call to the allocator. Blocks are handed out in address
// order, then from a free list of those given back; once every block is
// back (a document's tree is gone), address order starts again, so that the
// next tree lies in memory as it is built and walked. Slabs are kept for
// the life of the thread and never given back, so a node freed late (at
// exit) still finds its pool. Under AddressSanitizer nodes come from the
// heap one by one, so that a node used after it was freed is still caught.
template <std::size_t SIZE, std::size_t ALIGN>
class BlockPool {
public:
    void* take() {
        ++live_;
        if (free_) {
            Block* b = free_;
            free_ = b->next;
            return b;
        }
        // The common case, a block of the current slab, without a call.
        if (fresh_ != fresh_end_) return fresh_++;
        return take_from_next_slab();
    }
    // Gives the slabs back to the heap when no block is handed out.
    void release() {
        if (live_ > 0) return;
        slabs_.clear();
        slabs_.shrink_to_fit();
        free_ = nullptr;
        next_slab_ = 0;
        fresh_ = fresh_end_ = nullptr;
    }
    void give(void* p) {
        if (--live_ == 0) {
            free_ = nullptr;
            next_slab_ = 0;
            fresh_ = fresh_end_ = nullptr;
            return;
        }
        auto* b = static_cast<Block*>(p);
        b->next = free_;
        free_ = b;
    }

    // Never destroyed: trees held in static objects may be freed after
    // thread-local objects are gone. Made on first use by hand: a pointer
    // with a constant start needs no guard each time it is reached.
    static BlockPool& of_thread() {
        thread_local BlockPool* pool = nullptr;
        if (!pool) [[unlikely]]
            pool = new BlockPool;
        return *pool;
    }

private:
    union Block {
        Block* next;
        alignas(ALIGN) std::byte bytes[SIZE];
    };
    static constexpr std::size_t SLAB_BLOCKS = 256;

    [[gnu::noinline]] void* take_from_next_slab() {
        // Blocks are constructed over, so a slab needs no zeroing.
        if (next_slab_ == slabs_.size()) slabs_.push_back(std::make_unique_for_overwrite<Block[]>(SLAB_BLOCKS));
        fresh_ = slabs_[next_slab_++].get();
        fresh_end_ = fresh_ + SLAB_BLOCKS;
        return fresh_++;
    }

    Block* free_ = nullptr;
    std::vector<std::unique_ptr<Block[]>> slabs_;
    std::size_t next_slab_ = 0;   // the slab after the one fresh_ is in
    Block* fresh_ = nullptr;      // the next block never handed out, up to fresh_end_
    Block* fresh_end_ = nullptr;
    std::size_t live_ = 0;        // blocks handed out and not given back
};

static_assert(SHORT_LIST < Children::allocator_type::pooled());
using NodePool = BlockPool<sizeof(Node), alignof(Node)>;
using ListPool = BlockPool<SHORT_LIST * sizeof(std::unique_ptr<Node>), alignof(std::unique_ptr<Node>)>;
#endif
}  // namespace

namespace {
thread_local std::size_t nodes_alive = 0;
}  // namespace

std::size_t live_nodes() { return nodes_alive; }

void* take_node_block() {
#if KWILT_NODE_POOL
    return NodePool::of_thread().take();
#else
    return ::operator new(sizeof(Node));
#endif
}

void give_node_block(void* block) {
#if KWILT_NODE_POOL
    NodePool::of_thread().give(block);
#else
    ::operator delete(block);
#endif
}

void release_pools() {
#if KWILT_NODE_POOL
    NodePool::of_thread().release();
    ListPool::of_thread().release();
#endif
}

void* take_list_block() {
#if KWILT_NODE_POOL
    return ListPool::of_thread().take();
#else
    return ::operator new(SHORT_LIST * sizeof(std::unique_ptr<Node>));
#endif
}

void give_list_block(void* block) {
#if KWILT_NODE_POOL
    ListPool::of_thread().give(block);
#else
    ::operator delete(block);
#endif
}

void* Node::operator new(std::size_t size) {
    ++nodes_alive;
    return size == sizeof(Node) ? take_node_block() : ::operator new(size);
}

void Node::operator delete(void* p, std::size_t size) {
    --nodes_alive;
    if (size == sizeof(Node)) give_node_block(p);
    else ::operator delete(p);
}

std::int32_t CellFormat::pack() const {
    auto digit = [](std::int32_t v, std::int32_t most) { return std::clamp(v, 0, most); };
    return digit(align, 9) + 10 * digit(content, 9) + 100 * digit(rules_left, 2) +
           1000 * digit(rules_right, 2) + 10000 * digit(flags, 99) + 1000000 * digit(gap + 1, 999);
}

CellFormat CellFormat::unpack(std::int32_t packed) {
    CellFormat f;
    if (packed < 0) return f;
    f.align = packed % 10;
    f.content = packed / 10 % 10;
    f.rules_left = std::min(packed / 100 % 10, 2);
    f.rules_right = std::min(packed / 1000 % 10, 2);
    f.flags = packed / 10000 % 100;
    f.gap = packed / 1000000 - 1;
    return f;
}

std::string_view kind_name(Kind k) {
    auto i = static_cast<std::size_t>(k);
    return i < kind_names.size() ? kind_names[i] : "?";
}

std::string dump(const Node& node) {
    std::string out;
    dump_into(out, node, 0);
    return out;
}

void repair(Node& root) {
    if (!root.children.empty()) repair_node(root);
}

}  // namespace kwilt::groff::tree
