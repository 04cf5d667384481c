// The macro-package layer of the -g reading: it takes the roff layer's lines
// and builds the document tree. The Formatter holds what man and ms share
// (filling, fonts, paragraphs, the layout requests, the container stack);
// man.cpp and ms.cpp hold each package's macros. eqn regions are handed to
// eqn's builder; tbl reads a table into data that table.cpp makes into
// nodes. This layer knows neither input bytes nor LaTeX.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "groff/roff/roff.h"
#include "groff/tree/node.h"

namespace kwilt::groff::eqn {
struct EqnState;
}
namespace kwilt::groff::pic {
struct PicState;
}

namespace kwilt::groff::format {

enum class Package { Man, Ms, Me };

// Builds the whole document from the reader's lines with the man, ms or me
// macros. With Man or Ms the package may also be chosen by the document: a
// document whose first macro is .TH is read as a manual page, one that
// starts with ms macros as an ms paper, one that starts with me macros
// (.pp, .sh, .(l ...) as an me paper. Me is kept whatever the document
// starts with.
tree::Document build_document(roff::Reader& reader, Package package);

class Formatter {
public:
    Formatter(roff::Reader& reader, tree::Document& doc);
    ~Formatter();

    roff::Reader& reader;
    tree::Document& doc;

    // Lines of text and the requests both packages share.
    void text_line(const roff::Line& line);
    // A line of text a macro makes (.B word): the content is added by the
    // caller and the line is filled, centred or kept as text lines are.
    void input_line(const std::function<void()>& content);
    // .br .sp .nf .fi .ce .in .ti .ft .ta .ne .bp .ps .vs .ul .cu and the
    // requests with nothing to show (.ad .na .hy .nh .ll ...); false when
    // the line is none of them.
    bool layout_request(const roff::Line& line);
    // A tbl, eqn or pic region.
    void block(const roff::Line& line);
    // A request or macro nobody knows: one message, its arguments kept as text.
    void unknown(const roff::Line& line);

    // Inline content: text with escapes, in the current font, into the open
    // paragraph (opened when none is).
    void add_text(std::string_view text, Position at);
    void add_tokens(const std::vector<roff::Token>& tokens);
    // Text in a font (empty: the current one) and a size relative to the
    // body's in points, for the length of the call (.B word, .SM word).
    void add_text_in(std::string_view text, Position at, std::string_view font,
                     int size_change = 0);
    // The text of an argument with its escapes resolved and its fonts
    // dropped (the page head, a link's target).
    std::string plain_text(std::string_view text, Position at);
    // Indents and widths are kept in whole ens, at most this many.
    static constexpr std::int32_t MAX_INDENT_ENS = 100;
    // A distance (default unit n) in whole ens, rounded and within
    // 0..MAX_INDENT_ENS; -1 when it is not a number.
    std::int32_t indent_ens(std::string_view distance);
    // True when the last text ended with \c: the next line goes on with it.
    bool continued() const { return continued_; }
    // A word space between arguments or lines, unless the last line asked
    // for none (\c); an unbreakable one keeps the words on one line.
    void add_space(bool unbreakable = false);
    // The next text goes on without a word space, as after \c.
    void join_next() { continued_ = true; }
    // A break in filled text (.br): the next text starts a line.
    void line_break();
    // Inline nodes for text, in the current font, for a table cell or a tag
    // built elsewhere.
    tree::Children inlines(std::string_view text, Position at);

    // Blocks.
    tree::Node* container() const { return stack_.back(); }
    std::size_t depth() const { return stack_.size(); }
    // The open container at a depth from 1 (the document) to depth().
    tree::Node* container_at(std::size_t depth) const { return stack_[depth - 1]; }
    // The open paragraph, or a new one of this style in the container.
    tree::Node* paragraph(tree::ParagraphStyle style = tree::PLAIN);
    bool in_paragraph() const { return paragraph_ != nullptr; }
    void end_paragraph();
    // Opens a container block in the current one; the paragraph ends first.
    tree::Node* open(tree::Kind kind, std::int32_t value = 0);
    // Adds a leaf block (VSpace, PageBreak, Comment ...).
    tree::Node* add_block(tree::Kind kind, std::int32_t value = 0);
    // Closes containers down to the given depth (1 closes all).
    void close_to(std::size_t depth);
    // Closes the innermost container of this kind and all inside it; false
    // when none is open.
    bool close(tree::Kind kind);
    // The depth of the innermost open container of this kind at or above
    // depth from (the depth it has when it is the current container), or 0.
    std::size_t find(tree::Kind kind, std::size_t from = 1) const;
    // Where the next inlines go instead of a paragraph (a Tag, a Heading);
    // nullptr returns them to paragraphs.
    void set_inline_target(tree::Node* node);
    tree::Node* inline_target() const { return target_; }

    // Fonts: the names of \f and .ft.
    void set_font(std::string_view name);
    tree::Style font() const { return font_; }
    void reset_font();  // roman, body size, no underline or box
    // Underlining and a box around the text (ms .UL, .BX), over any font.
    void set_decoration(bool underline, bool boxed);
    // The size relative to the body's, in points.
    void set_size_change(int points);
    bool filling() const { return fill_; }
    void set_fill(bool fill);
    // Tab stops back to every half inch.
    void reset_tabs() { tab_stops_.clear(); }
    // Tab stops every so many basic units (a package's default, ms's 5n).
    void set_tab_spacing(std::int64_t every) { tab_stops_.assign(1, every); }
    // Vertical space, in tenths of a line. What is asked for before the
    // next block adds up (.sp, a paragraph macro's distance) and goes to
    // that block; in no-space mode, which a paragraph macro sets and text
    // ends, none is taken, as in troff (.PP .sp gives the distance once).
    void vertical_space(int tenths);
    void paragraph_space() { vertical_space(paragraph_distance_); }
    // The paragraph distance of the package (man's .PD, ms's PD).
    void set_paragraph_distance(int tenths) { paragraph_distance_ = std::clamp(tenths, 0, 1000); }
    int paragraph_distance() const { return paragraph_distance_; }
    void set_no_space(bool on) { no_space_ = on; }
    bool no_space() const { return no_space_; }

    // The fonts and sizes, saved and restored around a table and its cells.
    struct FontState {
        tree::Style font, previous;
        int size = 10, previous_size = 10;
    };
    FontState font_state() const { return {font_, previous_font_, size_, previous_size_}; }
    void set_font_state(const FontState& state);

    // The tree is bounded by the input: it may hold MAX_TREE_NODES nodes
    // and one more for every INPUT_BYTES_PER_NODE bytes of input. True once
    // it holds more (the message then goes to at, once); the callers leave
    // the rest of the input out. Real documents make a node for every 7
    // bytes or more (15,000 for the largest installed manual page); a table
    // of one-letter cells, or lines of one letter kept as they are, make
    // one for each byte or two.
    // A node takes at most about 200 bytes with its lists, its text and
    // what the writer holds for it, so the tree and its writing stay under
    // about 200 MB and 25 bytes for each byte of input. With the input's own
    // lines (a table's region, a macro: a string a line, 32 bytes and its
    // text) a run stays under about 250 MB and 35 bytes for each byte of
    // input: 2.2 GB for the worst 64 MB the -g reading takes.
    bool tree_full(Position at);
    static constexpr std::size_t MAX_TREE_NODES = std::size_t(1) << 20;
    static constexpr std::size_t INPUT_BYTES_PER_NODE = 8;

    // Builds what lines cut out of a region make (a table's text block, a
    // request between its rows) into container, as the document's own lines
    // would be built: the package's macros, the layout requests, text. The
    // filling and fonts in force carry in; after, the formatter is as it was
    // before (open containers, paragraph, filling, fonts). False when the
    // lines could not be read (insets nested too deeply).
    bool read_inset(const std::vector<std::string>& lines, Position at, tree::Node* container);
    // Builds into another container for a while (a footnote's text, made
    // where it stands but kept apart): the paragraph being filled, the open
    // containers, fonts and filling wait until end_aside() returns to them.
    // False when asides are nested too deeply to begin another. Asides begun
    // in an inset's lines end with the inset.
    bool begin_aside(tree::Node* container);
    void end_aside();
    std::size_t aside_depth() const { return asides_.size(); }
    // Where each line read goes: the package's macros, set by build_document.
    std::function<void(const roff::Line&)> dispatch;
    // What the package does to text before it is read, for the text that
    // inlines() reads (table cells): ms moves its accents after their letter.
    std::function<std::string(std::string_view)> text_filter;

    // Where in-line equations (the eqn delimiters) and the eqn, tbl and pic
    // regions go; the package builder sets them.
    std::unique_ptr<eqn::EqnState> eqn_state;
    std::unique_ptr<pic::PicState> pic_state;

private:
    class TextSink;
    void add_token(const roff::Token& token, bool last);
    void add_inline(std::unique_ptr<tree::Node> node);
    // Text in the current style; in no-fill it moves the column that tabs
    // count from, unless it takes no cells (thin spaces).
    void add_plain(std::string_view text, bool takes_cells = true);
    tree::Node* inline_parent();
    // A block of this kind in the container, with the space asked for.
    tree::Node* new_block(tree::Kind kind);
    void line_end();
    void tab();
    // A tbl region: the table tbl reads, made into nodes (table.cpp), or
    // its lines as text when it cannot be read.
    void table(const roff::Line& line);
    // A pic region: its picture with its labels as inlines, or its source
    // as a comment when it cannot be read.
    void picture(const roff::Line& line);
    // A line for troff among a picture's labels: font and size changes
    // apply to the labels after it.
    void picture_request(const std::string& text, Position at);

    std::vector<tree::Node*> stack_;
    tree::Node* paragraph_ = nullptr;
    tree::Node* target_ = nullptr;
    tree::Node* script_ = nullptr;
    tree::Style font_{}, previous_font_{};
    int size_ = 10, previous_size_ = 10;
    bool fill_ = true;
    int pending_space_ = 0;       // tenths of a line for the next block
    // .mk: the container and the number of its blocks where it was marked;
    // .rt returns there, and a .po +N after it (before any block) sets what
    // follows beside the blocks since the mark.
    tree::Node* mark_container_ = nullptr;
    std::size_t mark_index_ = 0;
    bool returned_ = false;       // .rt came and no block since
    std::size_t side_depth_ = 0;  // the depth of an open right-hand part, 0: none
    void set_beside(std::int32_t ens);
    void end_beside();
    bool no_space_ = false;       // see vertical_space()
    int paragraph_distance_ = 4;
    tree::Adjust adjust_ = tree::ADJUST_BOTH;
    tree::Adjust adjust_before_na_ = tree::ADJUST_BOTH;  // what .ad without an argument restores
    bool no_hyphens_ = false;
    std::vector<std::string> emboldened_;  // fonts .bd overstrikes
    static std::string mounted_name(std::string_view name);
    bool first_paragraph_ = true;  // none made yet: the document's settings are taken there
    bool continued_ = false;     // the last line ended with \c
    bool line_has_text_ = false; // the open paragraph holds something
    int center_lines_ = 0;
    int underline_lines_ = 0;
    std::size_t column_ = 0;     // no-fill: characters on the current line
    std::vector<std::int64_t> tab_stops_;  // basic units

    // What an aside puts by until it ends.
    struct Suspended {
        std::vector<tree::Node*> stack;
        tree::Node *paragraph, *target, *script;
        FontState font;
        bool fill, continued, line_has_text;
        int center_lines, underline_lines;
        std::size_t column;
        int pending_space;
        bool no_space;
    };
    std::vector<Suspended> asides_;
    Position text_at_;           // the line of the text being added, for eqn's messages
    std::size_t nodes_before_;   // alive when the document began: not its own
    bool tree_full_ = false;
};

// What a font name means: false when the name is no font we can show.
bool font_style(std::string_view name, tree::Style& style);

}  // namespace kwilt::groff::format
