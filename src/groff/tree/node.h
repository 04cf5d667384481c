// The document tree that the -g reading builds: the man and ms builders, tbl
// and eqn make it, a repair pass normalises it, and the LaTeX writer walks it.
// One node type for blocks, inlines and mathematics, as in a compiler's AST;
// it knows neither roff syntax nor LaTeX.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kwilt::groff::tree {

// What each kind uses of a node's fields is said beside it; fields not named
// stay at their defaults. Text is UTF-8 as it should be read, never escaped.
enum class Kind : std::uint8_t {
    // Blocks
    Document,    // children: blocks. Meta data in DocumentInfo, not in nodes.
    Heading,     // value: level (1 = .SH/.NH 1); text: number label ("2.1."), empty
                 // when unnumbered; children: inlines
    Paragraph,   // value: ParagraphStyle; value2: HANGING: the indent in ens (0:
                 // default); text: SYNOPSIS: the command; children: inlines
    LineBlock,   // lines kept as they were broken (no-fill); value: LineBlockStyle
                 // flags; children: inlines with LineBreak between lines
    List,        // value: ListKind; value2: indent of the bodies in ens (0: default);
                 // children: Item
    Item,        // children: Tag nodes (zero, one or more, .TQ), then blocks
    Tag,         // children: inlines of a list item's tag
    Indent,      // value: relative indent in ens (.RS, .in), 0: the package's
                 // default; children: blocks
    Display,     // value: DisplayStyle; children: blocks (ms .DS, .QS, .B1 ...)
    Title,       // document title block part: value: TitleRole; children: inlines
                 // or blocks (abstract)
    VSpace,      // value: vertical space in tenths of a line (.sp, blank lines)
    PageBreak,   // .bp
    Comment,     // text: source kept as a comment (pic, a table that could not be
                 // read); value: its first line number
    // Tables (tbl); see the tbl builder for the fields' meanings
    Table,
    Row,
    Cell,
    // Equations (eqn)
    Equation,    // a displayed equation: text: its label (.EQ's argument);
                 // children: one math node
    // Inlines
    Text,        // text; style: font and size
    LineBreak,   // .br inside filled text, a no-fill line end
    Link,        // text: target (URL, mailto:); children: inlines shown (may be none)
    Footnote,    // children: blocks; text: the mark as the document wrote it
    Script,      // value: +1 superscript, -1 subscript (\u \d); children: inlines
    InlineMath,  // an in-line equation; children: one math node
    // Mathematics (eqn), children and fields as the eqn builder documents them
    MathRow,     // a sequence
    MathIdent,   // text: a name or letters (set in italic unless style says roman)
    MathNumber,  // text
    MathSymbol,  // text: one character (operator, Greek letter, relation, arrow)
    MathText,    // text: quoted text, set in roman
    MathFraction,  // children: numerator, denominator
    MathScripts,   // children: base, subscript or null kind MathRow empty, superscript
    MathLimits,    // like MathScripts, "from"/"to" set below and above
    MathRoot,      // children: radicand
    MathFence,     // text: opening delimiter, text2: closing; children: body
    MathPile,      // value: alignment; children: rows
    MathMatrix,    // children: MathColumn
    MathColumn,    // value: alignment; children: entries
    MathAccent,    // text: the accent's character; value: 1 under; children: base
    MathFont,      // style; children: body
    MathSpace,     // value: width in 1/6 em (eqn's ~ and ^, fwd/back)
    MathShift,     // value: vertical shift in 1/100 em (up/down); children: body
};

enum ParagraphStyle : std::int32_t {
    PLAIN = 0,          // no first-line indent (.LP, man's .PP)
    INDENTED = 1,       // first line indented (ms .PP)
    HANGING = 2,        // hanging indent (.HP, .XP)
    QUOTED = 3,         // indented both sides (ms .QP)
    CENTERED = 4,       // every line centred (.ce)
    SYNOPSIS = 5,       // a command (text) and its arguments, later lines indented
                        // by the command's width (.SY)
};

enum LineBlockStyle : std::int32_t {
    LINES_PLAIN = 0,
    LINES_MONO = 1,     // typewriter: code examples, columns kept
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
};

enum TitleRole : std::int32_t {
    TITLE = 0,
    AUTHOR = 1,
    INSTITUTION = 2,
    ABSTRACT = 3,
    DATE = 4,
};

// Font and size of a Text node. Sizes are relative to the body size in points.
struct Style {
    bool bold = false;
    bool italic = false;
    bool mono = false;
    bool small_caps = false;
    std::int8_t size = 0;
    bool operator==(const Style&) const = default;
};

struct Node {
    Kind kind;
    Style style{};
    std::int32_t value = 0;
    std::int32_t value2 = 0;
    std::uint32_t line = 0;  // source line that made it, 0 when none
    bool compact = false;    // a block with no space before it (.PD 0)
    std::string text;
    std::string text2;
    std::vector<std::unique_ptr<Node>> children;

    explicit Node(Kind k) : kind(k) {}
    Node* add(Kind k);  // appends a new child and returns it
    Node* add(std::unique_ptr<Node> child);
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
    bool manual_page = false;                         // man, not ms
};

struct Document {
    DocumentInfo info;
    std::unique_ptr<Node> root = std::make_unique<Node>(Kind::Document);
};

// The name of a kind, as the dump prints it.
std::string_view kind_name(Kind k);
// Every node on a line of its own, indented two spaces a level:
// the kind, then its fields that are set (value, text in quotes, style).
std::string dump(const Node& node);
// Normalises a built tree before writing: drops empty paragraphs, lists and
// items, merges neighbouring texts of the same style and no-fill blocks that
// follow each other, and decides a list's kind from its tags.
void repair(Node& root);

}  // namespace kwilt::groff::tree
