// The document tree that the -g reading builds: the man and ms builders, tbl
// and eqn make it, a repair pass normalises it, and the LaTeX writer walks it.
// One node type for blocks, inlines and mathematics, as in a compiler's AST;
// it knows neither roff syntax nor LaTeX.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "groff/tree/picture.h"

namespace kwilt::groff::tree {

// What each kind uses of a node's fields is said beside it; fields not named
// stay at their defaults. Text is UTF-8 as it should be read, never escaped.
enum class Kind : std::uint8_t {
    // Blocks
    Document,    // children: blocks. Meta data in DocumentInfo, not in nodes.
    Heading,     // value: level (1 = .SH/.NH 1); text: number label ("2.1."), empty
                 // when unnumbered; children: inlines
    Paragraph,   // value: ParagraphStyle; value2: HANGING: the indent in ens (0:
                 // default); text: SYNOPSIS: the command, style its font (mono:
                 // constant width); children: inlines
    LineBlock,   // lines kept as they were broken (no-fill); value: LineBlockStyle
                 // flags; children: inlines with LineBreak between lines
    List,        // value: ListKind; value2: indent of the bodies in ens (0: default);
                 // text: BULLETED: the items' mark when it is not a bullet (a dash,
                 // "o", "*"); children: Item
    Item,        // children: Tag nodes (zero, one or more, .TQ), then blocks
    Tag,         // children: inlines of a list item's tag
    Indent,      // value: relative indent in ens (.RS, .in), 0: the package's
                 // default; children: blocks
    Display,     // value: DisplayStyle; value2: DISPLAY_INDENT: the indent in ens (0:
                 // default), DISPLAY_COLUMNS: the columns; children: blocks (ms .DS,
                 // .QS, .B1 ...)
    Title,       // document title block part: value: TitleRole; children: inlines
                 // or blocks (abstract)
    VSpace,      // value: vertical space in tenths of a line left at the end of a
                 // container with no block after it (a table's row of space);
                 // value2: lines that must follow on the same page (.ne), 0: none
    PageBreak,   // .bp; value: the number of the page after it (.bp N), 0: counting on
    PageNumbering,  // .pn after text, a block or an inline: value: the number of the
                 // page after the one it falls on
    Comment,     // text: source kept as a comment (a picture or a table that could
                 // not be read); value: its first line number; value2: CommentKind.
                 // A COMMENT_LINE may stand among inlines, where it was met
    PageHeads,   // the running heads and feet from here on (ms LH CH RH, LF CF RF):
                 // children: six Paragraph nodes in that order, their inlines;
                 // value: 0 every page's, 1 the even pages' only
    BodySize,    // the body's type size from here on (ms's PS and VS): value: the
                 // size, value2: the line spacing, both in tenths of a point
    // Tables (tbl). Each row holds cells covering every column once.
    Table,       // value: number of columns; value2: TableFlags; children: Row
    Row,         // value: RowKind; value2: ROW_HEAD for the rows repeated on each
                 // page (.TS H ... .TH), the tenths of a line for ROW_SPACE;
                 // children: Cell (ROW_DATA only)
    Cell,        // value: columns spanned (1 or more); value2: CellFormat packed;
                 // text2: minimum width in points (w()), empty when none;
                 // text: a text block's line spacing in points (v), empty when
                 // the table's;
                 // children: inlines, blocks for a text block (T{ T}), the
                 // repeated character's inlines for \R, nothing for rules and
                 // continued vertical spans; a numeric cell aligned on its
                 // point holds two Cells: the part before and the part after
    // Equations (eqn)
    Equation,    // a displayed equation: text: its label (.EQ's argument); value:
                 // EquationAlign; children: one math node
    // Pictures (pic)
    Picture,     // value: the index of its geometry in Document::pictures; value2:
                 // PicturePlace; children: PictureText, one for each of the
                 // geometry's texts, in order
    PictureText, // children: the inlines of one text of a picture (may be none)
    // Inlines
    Text,        // text; style: font and size
    LineBreak,   // .br inside filled text, a no-fill line end
    Link,        // text: target (URL, mailto:); children: inlines shown (may be none)
    Footnote,    // children: blocks; value 0: numbered where it stands; value 1: the
                 // document wrote its mark (text, may be empty) in the running text
    Script,      // value: +1 superscript, -1 subscript (\u \d); children: inlines
    InlineMath,  // an in-line equation; children: one math node
    PageNumber,  // the number of the page it is printed on (in PageHeads)
    HSpace,      // a horizontal motion (\h) of an em or more in filled text: value:
                 // its width in basic units (thousandths of a point); value2 1: a
                 // line drawn over it (\l), with the character in text, or the
                 // baseline rule when text is empty
    // Mathematics (eqn). Sizes and motions are in hundredths of an em, eqn's
    // own unit; an absent part of a construct is an empty MathRow.
    MathRow,       // children: the parts of a list, side by side
    MathIdent,     // text: letters, set in the letter font (italic by default)
    MathNumber,    // text: digits and decimal points, set upright
    MathSymbol,    // text: one character (operator, relation, Greek letter,
                   // punctuation); value 1: a large operator (sum, int ...)
    MathFunction,  // text: a function name set upright (sin, lim, log ...)
    MathText,      // text: quoted text, spaces kept, in the letter font; value 1:
                   // source kept as it was after an error, set upright
    MathFraction,  // children: numerator, denominator; value 1: smallover
    MathScripts,   // children: base, subscript, superscript
    MathLimits,    // children: base, lower limit (from), upper limit (to)
    MathRoot,      // children: radicand
    MathFence,     // text: left delimiter, text2: right one, each a character
                   // (floor and ceiling in their Unicode forms; empty: none);
                   // children: body
    MathPile,      // value: MathAlign; children: the rows, one node each
    MathMatrix,    // children: MathColumn
    MathColumn,    // value: MathAlign; children: the entries, one node each
    MathAccent,    // text: the mark (dot dotdot hat tilde vec dyad bar under
                   // utilde), or empty with the mark as a second child; value 1:
                   // under the base; children: base[, mark]
    MathFont,      // value 0: the font of style (bold, italic, mono; none: roman);
                   // 1: fat (emboldened); 2: the size alone, in style.size, points
                   // relative to the equation's; children: body
    MathSpace,     // value: width, negative backwards (~ 33, ^ 17, fwd/back)
    MathShift,     // value: vertical shift, positive up; children: body
    MathMark,      // value 0: mark, 1: lineup (alignment of successive displays)
};

enum EquationAlign : std::int32_t {
    EQ_CENTER = 0,   // .EQ, .EQ C
    EQ_LEFT = 1,     // .EQ L
    EQ_INDENT = 2,   // .EQ I
};

enum MathAlign : std::int32_t {
    MATH_CENTER = 0,  // pile, cpile, ccol, col
    MATH_LEFT = 1,    // lpile, lcol
    MATH_RIGHT = 2,   // rpile, rcol
};

// How the lines of filled text meet the margins (.ad b l c r, .na).
enum Adjust : std::uint8_t {
    ADJUST_BOTH = 0,    // justified
    ADJUST_LEFT = 1,    // ragged right
    ADJUST_CENTER = 2,
    ADJUST_RIGHT = 3,   // ragged left
};

// Where .PS puts a picture: the macro package's .PS decides.
enum PicturePlace : std::int32_t {
    PICTURE_LEFT = 0,     // no .PS macro (man): at the left of the line
    PICTURE_CENTRED = 1,  // ms's .PS: centred on the line
    PICTURE_PIC_TMAC = 2, // pic.tmac's .PS (.mso pic.tmac): centred on the line
                          // less its indent, measured from the page offset
};

enum CommentKind : std::int32_t {
    COMMENT_REGION = 0,  // a region's source, introduced by where it came from
    COMMENT_LINE = 1,    // one line (a request nobody defined), as it stood
};

enum ParagraphStyle : std::int32_t {
    PLAIN = 0,          // no first-line indent (.LP, man's .PP)
    INDENTED = 1,       // first line indented (ms .PP)
    HANGING = 2,        // hanging indent (.HP, .XP)
    QUOTED = 3,         // indented both sides (ms .QP)
    CENTERED = 4,       // every line centred (.ce)
    SYNOPSIS = 5,       // a command (text) and its arguments, later lines indented
                        // by the command's width (.SY)
    CONTENTS = 6,       // an entry of a table of contents (ms .XS .XA): indented by
                        // value2 ens, dot leaders to its page number (text) at the
                        // right margin
};

enum LineBlockStyle : std::int32_t {
    LINES_PLAIN = 0,    // lines and blanks kept, each text in its own font
    LINES_MONO = 1,     // every text in a constant-width font: code examples,
                        // columns kept (decided by the repair pass)
    LINES_CENTERED = 2,
};

enum ListKind : std::int32_t {
    TAGGED = 0,       // .TP, .IP with a tag: description list
    BULLETED = 1,     // tags that are all bullets or dashes
    NUMBERED = 2,     // tags that count 1. 2. 3.
    HANGING_LIST = 3, // .IP without a tag: indented paragraphs
};

enum DisplayStyle : std::int32_t {
    DISPLAY_LEFT = 0,     // .DS L
    DISPLAY_INDENT = 1,   // .DS I
    DISPLAY_CENTER = 2,   // .DS C: each line centred
    DISPLAY_BLOCK = 3,    // .DS B: block centred, lines left
    DISPLAY_QUOTE = 4,    // .QS/.QE
    DISPLAY_BOX = 5,      // .B1/.B2
    DISPLAY_RIGHT = 6,    // .DS R: lines set flush right
    DISPLAY_COLUMNS = 7,  // ms .2C, .MC: value2 columns side by side
    DISPLAY_SIDE_BY_SIDE = 8,  // .mk, blocks, .rt and .po +N, blocks: two Display
                          // children, the left part and the right one, set from
                          // the same height; value2: the right one's offset in ens
};

enum TitleRole : std::int32_t {
    TITLE = 0,
    AUTHOR = 1,
    INSTITUTION = 2,
    ABSTRACT = 3,
    DATE = 4,
};

enum TableFlags : std::int32_t {
    TABLE_CENTER = 1,      // centred (else at the left margin)
    TABLE_EXPAND = 2,      // as wide as the line
    TABLE_BOX = 4,         // a frame around the table
    TABLE_ALLBOX = 8,      // a frame around every cell
    TABLE_DOUBLEBOX = 16,  // a double frame
    TABLE_MULTIPAGE = 32,  // meant to run over pages (.TS H)
};

enum RowKind : std::int32_t {
    ROW_DATA = 0,
    ROW_RULE = 1,         // a line across the table
    ROW_DOUBLE_RULE = 2,  // a double line across the table
    ROW_SPACE = 3,        // vertical space between rows (.sp)
};
constexpr std::int32_t ROW_HEAD = 1;

enum CellAlign : std::int32_t { ALIGN_LEFT = 0, ALIGN_RIGHT, ALIGN_CENTER, ALIGN_NUMERIC, ALIGN_ALPHA };

enum CellContent : std::int32_t {
    CELL_TEXT = 0,
    CELL_RULE,           // a line through the cell joining its neighbours (_)
    CELL_DOUBLE_RULE,    // the same, double (=)
    CELL_SHORT_RULE,     // a line the width of the text (\_)
    CELL_SHORT_DOUBLE,   // the same, double (\=)
    CELL_REPEAT,         // a character repeated across the cell (\Rx)
    CELL_SPANNED_DOWN,   // covered by the cell above it (^, \^)
    CELL_BLOCK,          // a text block (T{ ... T})
};

enum CellFlags : std::int32_t {
    CELL_EQUAL = 1,       // e: as wide as the other e columns
    CELL_EXPAND = 2,      // x: takes what the line leaves
    CELL_ZERO_WIDTH = 4,  // z: its text does not widen the column
    CELL_UP = 8,          // u: raised half a line
    CELL_TOP = 16,        // t: text of a vertical span at its top (else its middle)
    CELL_BOTTOM = 32,     // d: the same at its bottom
};

// What tbl's format says of one cell, packed in decimal digits so that a
// dump reads it: from the right, alignment, content, vertical rules at the
// left edge (0-2), at the right edge (0-2), flags (two digits), then the
// gap after the cell in ens plus one (0: the default gap).
struct CellFormat {
    std::int32_t align = ALIGN_LEFT;
    std::int32_t content = CELL_TEXT;
    std::int32_t rules_left = 0, rules_right = 0;
    std::int32_t flags = 0;
    std::int32_t gap = -1;
    std::int32_t pack() const;
    static CellFormat unpack(std::int32_t packed);
};

// Font and size of a Text node. Sizes are relative to the body size in points.
struct Style {
    bool bold = false;
    bool italic = false;
    bool mono = false;
    bool small_caps = false;
    bool underline = false;  // ms .UL
    bool boxed = false;      // ms .BX
    std::int8_t size = 0;
    // Compared whole, as bytes with no padding between them: texts compare
    // their styles at every run they add or merge.
    bool operator==(const Style& o) const { return std::memcmp(this, &o, sizeof(Style)) == 0; }
};
static_assert(std::has_unique_object_representations_v<Style>);

struct Node;

// Blocks the size of a node, from the pool that nodes come from, and blocks
// of SHORT_LIST children, from a pool of their own (node.cpp).
void* take_node_block();
void give_node_block(void* block);
constexpr std::size_t SHORT_LIST = 4;
void* take_list_block();
void give_list_block(void* block);
// The nodes made on this thread and not yet freed: a builder bounds the
// tree it makes by their count.
std::size_t live_nodes();
// The pools keep their memory for the next tree; this gives it back to the
// heap when no block of theirs is in use, so that what is measured next
// (the memory of a translation) starts from nothing.
void release_pools();

// The allocator of a node's list of children: a short list lives in a
// block of its own pool, a longer one (up to a node's size in pointers,
// most of the rest) in a block of the node pool, a long one on the heap.
// Most nodes with children have one to a few (a cell, a row, a tag): a
// block as large as a node would be mostly empty.
template <class T>
struct ChildAllocator {
    using value_type = T;
    // How many children a node's block holds (T is a pointer to a node).
    static constexpr std::size_t pooled() { return sizeof(typename T::element_type) / sizeof(T); }
    ChildAllocator() = default;
    template <class U>
    ChildAllocator(const ChildAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n <= SHORT_LIST) return static_cast<T*>(take_list_block());
        if (n <= pooled()) return static_cast<T*>(take_node_block());
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n <= SHORT_LIST) give_list_block(p);
        else if (n <= pooled()) give_node_block(p);
        else ::operator delete(p);
    }
    template <class U>
    bool operator==(const ChildAllocator<U>&) const { return true; }
};

using Children = std::vector<std::unique_ptr<Node>, ChildAllocator<std::unique_ptr<Node>>>;

struct Node {
    Kind kind;
    Style style{};
    std::int32_t value = 0;
    std::int32_t value2 = 0;
    std::uint32_t line = 0;  // source line that made it, 0 when none
    // Blocks: the vertical space above the block in tenths of a line, as
    // the macro package decided it (the paragraph distance of .PP, .sp, a
    // heading's); the writer adds none of its own between blocks.
    std::uint16_t space = 0;
    Adjust adjust = ADJUST_BOTH;  // Paragraph: how its lines are set (.ad .na)
    bool no_hyphens = false;      // Paragraph: words are not hyphenated (.nh)
    // The list of children next to the kind, where a walk over the tree
    // finds both in the same cache line; the texts after them.
    Children children;
    std::string text;
    std::string text2;

    explicit Node(Kind k) : kind(k) {}
    // Appends a new child and returns it. Building calls these for every
    // node: defined here, where they are inlined.
    Node* add(Kind k) { return add(std::make_unique<Node>(k)); }
    Node* add(std::unique_ptr<Node> child) {
        // A list starts with the room of a short list's block, then takes
        // all the room of a node's, sparing the reallocations of growing it
        // one by one.
        if (children.size() == children.capacity()) {
            if (children.capacity() == 0) children.reserve(SHORT_LIST);
            else if (children.capacity() == SHORT_LIST) children.reserve(Children::allocator_type::pooled());
        }
        children.push_back(std::move(child));
        return children.back().get();
    }
    // Nodes come from a pool of node-sized blocks (node.cpp): a document
    // makes and drops them by the hundred thousand.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
    Node* last() const { return children.empty() ? nullptr : children.back().get(); }
};

// What the man and ms heads and feet need: .TH, ms's page-decoration strings.
struct DocumentInfo {
    std::string title;       // .TH title, ms .TL as plain text
    std::string section;     // .TH section
    std::string date;        // .TH date, ms .DA/.ND
    std::string source;      // .TH source (footer, left)
    std::string manual;      // .TH manual (header, centre)
    std::string head_left, head_center, head_right;  // ms LH CH RH
    std::string foot_left, foot_center, foot_right;  // ms LF CF RF
    bool two_columns = false;                         // ms .2C
    // The adjustment and hyphenation of the text where the first paragraph
    // begins: the document's own, which paragraphs differ from.
    Adjust adjust = ADJUST_BOTH;
    bool no_hyphens = false;
    std::int32_t first_page = 0;                      // .pn before the text; 0: 1
    bool manual_page = false;                         // man, not ms
    // How far the body of a manual page stands right of its headings, in
    // tenths of an en; 0: the package style's (man's 7.2 ens).
    std::int32_t body_indent = 0;
    // The page of a paper: its offset (left margin) and line length as ms's
    // PO and LL gave them, in basic units; 0: the package style's.
    std::int32_t page_offset = 0;
    std::int32_t line_length = 0;
    bool offset_from_next_page = false;  // the first page has troff's offset
};

struct Document {
    DocumentInfo info;
    std::unique_ptr<Node> root = std::make_unique<Node>(Kind::Document);
    std::vector<Picture> pictures;  // what Picture nodes draw
};

// The name of a kind, as the dump prints it.
std::string_view kind_name(Kind k);
// A copy of a node and what it holds, every field, down to a bounded depth
// (a package repeats a title or a block of lines with it).
std::unique_ptr<Node> copy(const Node& n);
// The text of a node's inlines, its children's in order, to the same depth.
std::string inline_text(const Node& n);
// Every node on a line of its own, indented two spaces a level:
// the kind, then its fields that are set (value, text in quotes, style).
std::string dump(const Node& node);
// Normalises a built tree before writing: drops empty paragraphs, lists and
// items, merges neighbouring texts of the same style and no-fill blocks that
// follow each other, and decides a list's kind from its tags.
void repair(Node& root);
// Checks what each node holds and what its fields say against the rules
// above, after repair. A node its parent may not hold, which the writer
// could not set there, moves out to where it can stand (before or after the
// parent, up to the document); one whose fields say nothing the writer
// knows is left out. Returns each, as "Kind value in Kind value from line
// N", and whether it moved (kept) or was left out.
struct Problem {
    std::string node;
    bool kept;
};
std::vector<Problem> validate(Document& doc);

}  // namespace kwilt::groff::tree
