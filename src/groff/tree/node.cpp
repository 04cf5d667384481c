// The node's memory (pools of node-sized blocks) and the names and packed
// fields that every other part of the tree reads.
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

std::string_view kind_name(Kind k) {
    auto i = static_cast<std::size_t>(k);
    return i < kind_names.size() ? kind_names[i] : "?";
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

namespace {

// Deeper than any tree a package copies; what lies below is left out.
constexpr int MAX_COPY_DEPTH = 40;

std::unique_ptr<Node> copy_to(const Node& n, int depth) {
    auto c = std::make_unique<Node>(n.kind);
    c->style = n.style;
    c->value = n.value;
    c->value2 = n.value2;
    c->line = n.line;
    c->space = n.space;
    c->adjust = n.adjust;
    c->no_hyphens = n.no_hyphens;
    c->text = n.text;
    c->text2 = n.text2;
    if (depth < MAX_COPY_DEPTH)
        for (const auto& child : n.children) c->children.push_back(copy_to(*child, depth + 1));
    return c;
}

void inline_text_to(const Node& n, int depth, std::string& s) {
    if (n.kind == Kind::Text) s += n.text;
    if (depth < MAX_COPY_DEPTH)
        for (const auto& c : n.children) inline_text_to(*c, depth + 1, s);
}

}  // namespace

std::unique_ptr<Node> copy(const Node& n) { return copy_to(n, 0); }

std::string inline_text(const Node& n) {
    std::string s;
    inline_text_to(n, 0, s);
    return s;
}

}  // namespace kwilt::groff::tree
