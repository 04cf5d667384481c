// The macro-package layer of the -g reading: it takes the roff layer's lines
// and builds the document tree. The Formatter holds what man and ms share
// (filling, fonts, paragraphs, the layout requests, the container stack);
// man.cpp and ms.cpp hold each package's macros. tbl and eqn regions are
// handed to their own builders. This layer knows neither input bytes nor
// LaTeX.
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

enum class Package { Man, Ms };

// Builds the whole document from the reader's lines with the man or ms
// macros. With Man the package may also be chosen by the document: a
// document whose first macro is .TH is read as a manual page, and one that
// starts with ms macros as a paper.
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
    // for none (\c).
    void add_space();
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
    // Blocks made from now on have no space before them (.PD 0), or do.
    void set_compact(bool compact) { compact_ = compact; }
    // A paragraph macro asks for the paragraph distance before the next
    // block: where that block is the first of a relative indent, the indent
    // keeps it (text right after .RS has none).
    void space_next_block() { space_next_ = true; }

    // The fonts and sizes, saved and restored around a table and its cells.
    struct FontState {
        tree::Style font, previous;
        int size = 10, previous_size = 10;
    };
    FontState font_state() const { return {font_, previous_font_, size_, previous_size_}; }
    void set_font_state(const FontState& state);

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
    // The container, told that a block is about to be added to it.
    tree::Node* container_for_block();
    void line_end();
    void tab();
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
    bool compact_ = false;
    bool space_next_ = false;    // see space_next_block()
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
    };
    std::vector<Suspended> asides_;
    Position text_at_;           // the line of the text being added, for eqn's messages
};

// What a font name means: false when the name is no font we can show.
bool font_style(std::string_view name, tree::Style& style);

}  // namespace kwilt::groff::format
