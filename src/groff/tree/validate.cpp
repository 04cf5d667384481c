// The check between building and writing: what each kind of node may hold
// and what its fields may say, as node.h describes them. A builder that
// breaks the rules would give the writer a tree it cannot set; the check
// names the node and leaves it out, so that the page still compiles.
#include "groff/tree/node.h"

#include <algorithm>
#include <memory>

namespace kwilt::groff::tree {

namespace {

// What a node may hold.
enum class Holds : std::uint8_t {
    Nothing,
    Blocks,
    Inlines,
    Items,         // List
    ItemParts,     // Item: tags, a break after them, then blocks
    TitleParts,    // Title: inlines, or blocks for the abstract
    Heads,         // PageHeads: six paragraphs
    Rows,          // Table
    Cells,         // Row
    CellParts,     // Cell: inlines, blocks (a text block) or the two halves of a number
    DisplayParts,  // Display: blocks, or the two parts of a side-by-side
    PictureTexts,  // Picture
    OneMath,       // Equation, InlineMath
    Math,          // the parts of a math node
};

Holds holds(Kind k) {
    switch (k) {
    case Kind::Document: case Kind::Indent: case Kind::Footnote: return Holds::Blocks;
    case Kind::Heading: case Kind::Paragraph: case Kind::LineBlock: case Kind::Tag: case Kind::Link:
    case Kind::Script: case Kind::PictureText: return Holds::Inlines;
    case Kind::List: return Holds::Items;
    case Kind::Item: return Holds::ItemParts;
    case Kind::Display: return Holds::DisplayParts;
    case Kind::Title: return Holds::TitleParts;
    case Kind::PageHeads: return Holds::Heads;
    case Kind::Table: return Holds::Rows;
    case Kind::Row: return Holds::Cells;
    case Kind::Cell: return Holds::CellParts;
    case Kind::Picture: return Holds::PictureTexts;
    case Kind::Equation: case Kind::InlineMath: return Holds::OneMath;
    case Kind::VSpace: case Kind::PageBreak: case Kind::PageNumbering: case Kind::Comment:
    case Kind::BodySize: case Kind::Text: case Kind::LineBreak: case Kind::PageNumber: case Kind::HSpace:
    case Kind::MathIdent: case Kind::MathNumber: case Kind::MathSymbol: case Kind::MathFunction:
    case Kind::MathText: case Kind::MathSpace: case Kind::MathMark:
        return Holds::Nothing;
    default: return Holds::Math;
    }
}

bool is_math(Kind k) { return k >= Kind::MathRow; }

bool is_block(const Node& n) {
    switch (n.kind) {
    case Kind::Heading: case Kind::Paragraph: case Kind::LineBlock: case Kind::List: case Kind::Indent:
    case Kind::Display: case Kind::Title: case Kind::VSpace: case Kind::PageBreak: case Kind::PageNumbering:
    case Kind::Comment: case Kind::PageHeads: case Kind::BodySize: case Kind::Table: case Kind::Equation:
    case Kind::Picture:
        return true;
    default: return false;
    }
}

bool is_inline(const Node& n) {
    switch (n.kind) {
    case Kind::Text: case Kind::LineBreak: case Kind::Link: case Kind::Footnote: case Kind::Script:
    case Kind::InlineMath: case Kind::PageNumber: case Kind::HSpace: case Kind::PageNumbering:
        return true;
    case Kind::Comment: return n.value2 == COMMENT_LINE;
    default: return false;
    }
}

// Whether the child may follow the children the parent holds so far.
bool may_hold(const Node& parent, const Node& child) {
    const std::size_t at = parent.children.size();
    switch (holds(parent.kind)) {
    case Holds::Nothing: return false;
    case Holds::Blocks: return is_block(child);
    case Holds::Inlines: return is_inline(child);
    case Holds::Items: return child.kind == Kind::Item;
    case Holds::ItemParts: {
        const bool after_tags = std::all_of(parent.children.begin(), parent.children.end(),
                                            [](const auto& c) { return c->kind == Kind::Tag; });
        if (child.kind == Kind::Tag || child.kind == Kind::LineBreak) return after_tags;
        return is_block(child);
    }
    case Holds::TitleParts: return parent.value == ABSTRACT ? is_block(child) : is_inline(child) || is_block(child);
    case Holds::Heads: return child.kind == Kind::Paragraph && at < 6;
    case Holds::Rows: return child.kind == Kind::Row;
    case Holds::Cells: return child.kind == Kind::Cell && parent.value == ROW_DATA;
    case Holds::CellParts: return child.kind == Kind::Cell || is_inline(child) || is_block(child);
    case Holds::DisplayParts:
        if (parent.value == DISPLAY_SIDE_BY_SIDE) return child.kind == Kind::Display && at < 2;
        return is_block(child);
    case Holds::PictureTexts: return child.kind == Kind::PictureText;
    case Holds::OneMath: return is_math(child.kind) && at == 0;
    case Holds::Math: return is_math(child.kind);
    }
    return false;
}

bool in_range(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

// What the node's own fields say, where the writer reads them as a choice.
bool fields_valid(const Node& n, const Node& parent, const Document& doc) {
    switch (n.kind) {
    case Kind::Heading: return n.value >= 1;
    case Kind::Paragraph: return in_range(n.value, PLAIN, CONTENTS);
    case Kind::LineBlock: return in_range(n.value, LINES_PLAIN, LINES_CENTERED);
    case Kind::List: return in_range(n.value, TAGGED, HANGING_LIST);
    case Kind::Display: return in_range(n.value, DISPLAY_LEFT, DISPLAY_SIDE_BY_SIDE);
    case Kind::Title: return in_range(n.value, TITLE, DATE);
    case Kind::Row: return in_range(n.value, ROW_DATA, ROW_SPACE);
    case Kind::Script: return n.value == 1 || n.value == -1;
    case Kind::Equation: return in_range(n.value, EQ_CENTER, EQ_INDENT);
    case Kind::Picture:
        return n.value >= 0 && static_cast<std::size_t>(n.value) < doc.pictures.size() &&
               in_range(n.value2, PICTURE_LEFT, PICTURE_PIC_TMAC);
    case Kind::Table: {
        // Each data row covers every column once.
        if (n.value < 1) return false;
        for (const auto& row : n.children) {
            if (row->kind != Kind::Row || row->value != ROW_DATA) continue;
            std::int64_t columns = 0;
            for (const auto& cell : row->children) columns += cell->value;
            if (columns != n.value) return false;
        }
        return true;
    }
    case Kind::Cell: return n.value >= 1 || parent.kind == Kind::Cell;  // a number's halves span nothing
    default: return true;
    }
}

using Lifted = std::vector<std::unique_ptr<Node>>;

std::string described(const Node& n, const Node& parent) {
    return std::string(kind_name(n.kind)) + " " + std::to_string(n.value) + " in " +
           std::string(kind_name(parent.kind)) + " " + std::to_string(parent.value) +
           (n.line ? " from line " + std::to_string(n.line) : std::string());
}

class Checker {
public:
    Checker(const Document& doc, std::vector<Problem>& problems) : doc_(doc), problems_(problems) {}

    // Checks the node's children in order. One its node may not hold goes
    // out of it, before it when nothing it holds comes first, else after.
    void check(Node& n, Lifted& before, Lifted& after, int depth) {
        Children old = std::move(n.children);
        n.children.clear();
        for (auto& c : old) place(n, std::move(c), before, after, depth);
    }

private:
    void place(Node& parent, std::unique_ptr<Node> c, Lifted& before, Lifted& after, int depth) {
        if (!fields_valid(*c, parent, doc_)) {
            problems_.push_back({described(*c, parent), false});
            return;
        }
        if (!may_hold(parent, *c) || depth > MAX_DEPTH) {
            problems_.push_back({described(*c, parent), true});
            (parent.children.empty() ? before : after).push_back(std::move(c));
            return;
        }
        Lifted b, a;
        if (depth <= MAX_DEPTH) check(*c, b, a, depth + 1);
        for (auto& x : b) place(parent, std::move(x), before, after, depth);
        parent.children.push_back(std::move(c));
        for (auto& x : a) place(parent, std::move(x), before, after, depth);
    }

    // Deeper than the builders go (48 containers, eqn's nesting bound).
    static constexpr int MAX_DEPTH = 4000;
    const Document& doc_;
    std::vector<Problem>& problems_;
};

}  // namespace

namespace {

// Sets a node that the document itself may not hold where it can stand:
// an inline in a paragraph of its own, a block as it is, anything else
// (an item, a row, a part of a formula) as what it holds; a formula's
// letters and numbers as text.
void settle(Checker& checker, Node& root, std::unique_ptr<Node> x, std::size_t& at, int depth) {
    if (depth > 64) return;
    if (is_math(x->kind) && x->children.empty() && !x->text.empty()) {
        auto t = std::make_unique<Node>(Kind::Text);
        t->text = std::move(x->text);
        x = std::move(t);
    }
    std::unique_ptr<Node> block;
    if (is_block(*x)) {
        block = std::move(x);
    } else if (is_inline(*x)) {
        block = std::make_unique<Node>(Kind::Paragraph);
        block->add(std::move(x));
    } else {
        for (auto& c : x->children) settle(checker, root, std::move(c), at, depth + 1);
        return;
    }
    Node wrapper(Kind::Document);
    wrapper.add(std::move(block));
    Lifted b, a;
    checker.check(wrapper, b, a, 1);
    for (auto& n : b) settle(checker, root, std::move(n), at, depth + 1);
    for (auto& n : wrapper.children)
        root.children.insert(root.children.begin() + static_cast<std::ptrdiff_t>(at++), std::move(n));
    for (auto& n : a) settle(checker, root, std::move(n), at, depth + 1);
}

}  // namespace

std::vector<Problem> validate(Document& doc) {
    std::vector<Problem> problems;
    Checker checker(doc, problems);
    Lifted before, after;
    checker.check(*doc.root, before, after, 0);
    std::size_t at = 0;
    for (auto& n : before) settle(checker, *doc.root, std::move(n), at, 0);
    at = doc.root->children.size();
    for (auto& n : after) settle(checker, *doc.root, std::move(n), at, 0);
    return problems;
}

}  // namespace kwilt::groff::tree
