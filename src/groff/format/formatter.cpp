// What the man and ms builders share: text lines in fill and no-fill mode,
// fonts and sizes, the paragraph being filled, the stack of open containers,
// and troff's own layout requests, kept as meaning rather than dropped.
#include "groff/format/format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "groff/eqn/eqn.h"
#include "groff/name_table.h"
#include "groff/pic/pic.h"

namespace kwilt::groff::format {

using tree::Kind;
using tree::Node;

namespace {

// Containers nested deeper than this (a document opening .RS in a loop)
// are not opened: the tree, and every pass over it, stays shallow.
constexpr std::size_t MAX_CONTAINER_DEPTH = 48;
// Asides inside asides (footnotes in footnotes) beyond this are not begun.
constexpr std::size_t MAX_ASIDE_DEPTH = 8;
// The largest number a document's first page may take (.pn).
constexpr std::int64_t MAX_FIRST_PAGE = 1000000;
// Text this long or shorter is held in a string's own room, off the heap.
constexpr std::size_t SHORT_TEXT = 15;

std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// The fonts that have a style, by name: the value's bits are bold (1),
// italic (2) and constant width (4).
constexpr Named<std::uint8_t> font_styles[] = {
    {"1", 0},
    {"2", 2},
    {"3", 1},
    {"4", 3},
    {"AB", 1},
    {"ABI", 3},
    {"AI", 2},
    {"AR", 0},
    {"B", 1},
    {"BI", 3},
    {"BMB", 1},
    {"BMBI", 3},
    {"BMI", 2},
    {"BMR", 0},
    {"C", 4},
    {"CB", 5},
    {"CBI", 7},
    {"CI", 6},
    {"CO", 6},
    {"CR", 4},
    {"CW", 4},
    {"CWB", 5},
    {"CWI", 6},
    {"H", 0},
    {"HB", 1},
    {"HBI", 3},
    {"HI", 2},
    {"HO", 2},
    {"HR", 0},
    {"I", 2},
    {"IB", 3},
    {"L", 4},
    {"LB", 5},
    {"LBI", 7},
    {"LI", 6},
    {"LR", 4},
    {"NB", 1},
    {"NBI", 3},
    {"NI", 2},
    {"NR", 0},
    {"PA", 0},
    {"PB", 1},
    {"PBI", 3},
    {"PI", 2},
    {"R", 0},
    {"T", 0},
    {"TB", 1},
    {"TBI", 3},
    {"TI", 2},
    {"TR", 0},
    {"TT", 4},
    {"b", 1},
    {"i", 2},
    {"r", 0},
};
static_assert(sorted_by_name(font_styles));

// Font names are a few bytes: packed with their length into one number, a
// name is found by comparing numbers (a font is set at every \f escape).
constexpr std::size_t MAX_FONT_NAME = 7;
constexpr std::uint64_t pack_font_name(std::string_view n) {
    std::uint64_t k = 0;
    for (char c : n) k = k << 8 | static_cast<unsigned char>(c);
    return k << 8 | n.size();
}
struct PackedFont {
    std::uint64_t key;
    std::uint8_t bits;
};
constexpr auto packed_fonts = [] {
    std::array<PackedFont, std::size(font_styles)> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = {pack_font_name(font_styles[i].name), font_styles[i].value};
    std::sort(t.begin(), t.end(), [](const PackedFont& a, const PackedFont& b) { return a.key < b.key; });
    return t;
}();
static_assert(std::all_of(std::begin(font_styles), std::end(font_styles),
                          [](const auto& f) { return f.name.size() <= MAX_FONT_NAME; }));

}  // namespace

bool font_style(std::string_view name, tree::Style& style) {
    if (name.empty() || name.size() > MAX_FONT_NAME) return false;
    const std::uint64_t key = pack_font_name(name);
    auto it = std::lower_bound(packed_fonts.begin(), packed_fonts.end(), key,
                               [](const PackedFont& f, std::uint64_t k) { return f.key < k; });
    if (it == packed_fonts.end() || it->key != key) return false;
    style.bold = (it->bits & 1) != 0;
    style.italic = (it->bits & 2) != 0;
    style.mono = (it->bits & 4) != 0;
    return true;
}

Formatter::Formatter(roff::Reader& r, tree::Document& d)
    : reader(r), doc(d), nodes_before_(tree::live_nodes()) {
    stack_.push_back(doc.root.get());
    eqn_state = std::make_unique<eqn::EqnState>();
    pic_state = std::make_unique<pic::PicState>();
}

Formatter::~Formatter() = default;

Node* Formatter::paragraph(tree::ParagraphStyle style) {
    if (paragraph_) return paragraph_;
    if (fill_) {
        paragraph_ = new_block(Kind::Paragraph);
        paragraph_->value = center_lines_ > 0 ? tree::CENTERED : style;
    } else {
        // Kept lines in the fonts the text uses: the repair pass marks
        // those set wholly in a constant-width font.
        paragraph_ = new_block(Kind::LineBlock);
        paragraph_->value = center_lines_ > 0 ? tree::LINES_CENTERED : tree::LINES_PLAIN;
        column_ = 0;
    }
    paragraph_->adjust = adjust_;
    paragraph_->no_hyphens = no_hyphens_;
    no_space_ = false;
    if (first_paragraph_) {
        doc.info.adjust = adjust_;
        doc.info.no_hyphens = no_hyphens_;
        first_paragraph_ = false;
    }
    return paragraph_;
}

void Formatter::end_paragraph() {
    script_ = nullptr;
    paragraph_ = nullptr;
    line_has_text_ = false;
    continued_ = false;
    column_ = 0;
}

void Formatter::vertical_space(int tenths) {
    if (no_space_ || tenths <= 0) return;
    pending_space_ = std::min(pending_space_ + tenths, 10000);
}

// A new block takes the space asked for before it.
Node* Formatter::new_block(Kind kind) {
    returned_ = false;
    Node* n = container()->add(kind);
    n->space = static_cast<std::uint16_t>(pending_space_);
    pending_space_ = 0;
    return n;
}

Node* Formatter::open(Kind kind, std::int32_t value) {
    end_paragraph();
    Node* n = new_block(kind);
    n->value = value;
    if (stack_.size() < MAX_CONTAINER_DEPTH) stack_.push_back(n);
    return n;
}

Node* Formatter::add_block(Kind kind, std::int32_t value) {
    end_paragraph();
    // Marks that print nothing leave the space to the block after them;
    // anything else on the page ends no-space mode, as text does.
    const bool mark = kind == Kind::PageHeads || kind == Kind::PageNumbering ||
                      kind == Kind::Comment || kind == Kind::VSpace || kind == Kind::BodySize;
    Node* n = mark ? container()->add(kind) : new_block(kind);
    if (!mark) no_space_ = false;
    n->value = value;
    return n;
}

void Formatter::close_to(std::size_t depth) {
    if (depth < 1) depth = 1;
    if (stack_.size() > depth) {
        end_paragraph();
        stack_.resize(depth);
    }
    target_ = nullptr;
}

// The blocks since .mk become the left part of a side-by-side block, and
// what follows goes into its right part, ens to the right.
void Formatter::set_beside(std::int32_t ens) {
    Node* c = container();
    if (c != mark_container_ || mark_index_ >= c->children.size() || stack_.size() + 2 > MAX_CONTAINER_DEPTH)
        return;
    tree::Children left_blocks;
    for (std::size_t i = mark_index_; i < c->children.size(); ++i) left_blocks.push_back(std::move(c->children[i]));
    c->children.resize(mark_index_);
    Node* side = open(Kind::Display, tree::DISPLAY_SIDE_BY_SIDE);
    side->value2 = std::clamp(ens, 1, MAX_INDENT_ENS);
    // The space above the first part is above both.
    side->space = std::max(side->space, left_blocks.front()->space);
    left_blocks.front()->space = 0;
    Node* left = side->add(Kind::Display);
    for (auto& b : left_blocks) left->add(std::move(b));
    open(Kind::Display, tree::DISPLAY_LEFT);
    side_depth_ = depth();
    mark_container_ = nullptr;
}

void Formatter::end_beside() {
    if (side_depth_ == 0) return;
    if (depth() >= side_depth_) close_to(side_depth_ - 2);
    side_depth_ = 0;
}

bool Formatter::close(Kind kind) {
    for (std::size_t i = stack_.size(); i-- > 1;) {
        if (stack_[i]->kind == kind) {
            close_to(i);
            return true;
        }
    }
    return false;
}

std::size_t Formatter::find(Kind kind, std::size_t from) const {
    for (std::size_t i = stack_.size(); i-- > 1;) {
        if (i + 1 < from) break;
        if (stack_[i]->kind == kind) return i + 1;
    }
    return 0;
}

void Formatter::set_inline_target(Node* node) {
    script_ = nullptr;
    target_ = node;
    continued_ = false;
    line_has_text_ = false;
}

Node* Formatter::inline_parent() {
    if (script_) return script_;
    if (target_) return target_;
    return paragraph();
}

void Formatter::add_inline(std::unique_ptr<Node> node) {
    inline_parent()->add(std::move(node));
    line_has_text_ = true;
    no_space_ = false;
}

void Formatter::add_plain(std::string_view text, bool takes_cells) {
    if (text.empty()) return;
    Node* parent = inline_parent();
    tree::Style style = font_;
    style.size = static_cast<std::int8_t>(std::clamp(size_ - 10, -8, 8));
    if (underline_lines_ > 0) style.italic = true;
    Node* last = parent->last();
    if (last && last->kind == Kind::Text && last->style == style) {
        std::string& t = last->text;
        // Room for as much again when it must grow, as a new run has.
        if (t.size() + text.size() > t.capacity()) t.reserve(2 * (t.size() + text.size()));
        t += text;
    } else {
        Node* t = parent->add(Kind::Text);
        t->style = style;
        // A run of text on the heap usually grows by the lines after it:
        // room for one more spares a copy.
        if (text.size() > SHORT_TEXT) t->text.reserve(2 * text.size());
        t->text.assign(text);
    }
    // Only no-fill lines place tabs by column; a filled paragraph leaves the
    // count alone (going to no-fill starts it again at zero).
    if (!fill_ && takes_cells) column_ += utf8_length(text);
    line_has_text_ = true;
    no_space_ = false;
}

void Formatter::add_space(bool unbreakable) {
    if (continued_) return;
    if (!target_ && !paragraph_) return;
    // No word space at the start of a line; a comment (a request nobody
    // defined) puts nothing on it.
    Node* parent = inline_parent();
    auto& ch = parent->children;
    auto last = std::find_if(ch.rbegin(), ch.rend(), [](const auto& c) { return c->kind != Kind::Comment; });
    if (last == ch.rend() || (*last)->kind == Kind::LineBreak) return;
    add_plain(unbreakable ? "\u00a0" : " ");
}

void Formatter::tab() {
    if (fill_) {
        // At a line's start a tab indents it to the first stop, as troff
        // sets it, in en spaces; within a line of proportional type its
        // place is not known, and a word space stands for it.
        Node* parent = inline_parent();
        const bool line_start = parent->children.empty() || parent->last()->kind == Kind::LineBreak;
        if (!line_start) {
            add_plain(" ");
            return;
        }
        std::int64_t stop = tab_stops_.empty() || tab_stops_[0] <= 0 ? 36000 : tab_stops_[0];
        std::string spaces;
        for (std::int64_t k = std::clamp<std::int64_t>((stop + 2500) / 5000, 1, 100); k > 0; --k)
            spaces += "\u2002";
        add_plain(spaces);
        return;
    }
    // No-fill text keeps its columns in typewriter type, whose characters
    // are an en wide; stops are every half inch unless .ta set them, and
    // past the last one set, at the distance between the last two.
    constexpr std::int64_t CELL = 5000;
    constexpr std::int64_t HALF_INCH = 36000;
    std::int64_t here = static_cast<std::int64_t>(column_) * CELL;
    std::int64_t stop = 0, step = HALF_INCH;
    for (std::size_t k = 0; k < tab_stops_.size(); ++k) {
        stop = tab_stops_[k];
        step = k > 0 ? tab_stops_[k] - tab_stops_[k - 1] : tab_stops_[k];
        if (stop > here) break;
    }
    if (step <= 0) step = HALF_INCH;
    if (stop <= here) stop += ((here - stop) / step + 1) * step;
    auto next = static_cast<std::size_t>(stop / CELL);
    if (next <= column_) next = column_ + 1;
    if (next > column_ + 200) next = column_ + 1;
    // En spaces, a cell each: as wide as troff's columns whatever the font
    // the writer sets them in.
    std::string spaces;
    for (std::size_t k = column_; k < next; ++k) spaces += "\u2002";
    tree::Style saved = font_;
    add_plain(spaces);
    font_ = saved;
}

void Formatter::set_font(std::string_view name) {
    if (name.empty() || name == "P") {
        std::swap(font_, previous_font_);
        return;
    }
    // A font with no style of its own here (S, the special font) keeps the
    // look of the current one, but is a change all the same: \fP after it
    // comes back to the font before it.
    tree::Style s = font_;
    font_style(name, s);
    if (!emboldened_.empty() &&
        std::find(emboldened_.begin(), emboldened_.end(), mounted_name(name)) != emboldened_.end())
        s.bold = true;
    previous_font_ = font_;
    font_ = s;
}

// A font's name; a mounting position (1 to 4) names the font mounted there.
std::string Formatter::mounted_name(std::string_view name) {
    static constexpr const char* positions[] = {"R", "I", "B", "BI"};
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '4') return positions[name[0] - '1'];
    return std::string(name);
}

void Formatter::reset_font() {
    previous_font_ = font_;
    font_ = tree::Style{};
    size_ = previous_size_ = 10;
}

void Formatter::set_decoration(bool underline, bool boxed) {
    font_.underline = underline;
    font_.boxed = boxed;
}

void Formatter::set_font_state(const FontState& state) {
    font_ = state.font;
    previous_font_ = state.previous;
    size_ = state.size;
    previous_size_ = state.previous_size;
}

bool Formatter::tree_full(Position at) {
    if (tree_full_) return true;
    const std::size_t limit = MAX_TREE_NODES + reader.input_bytes() / INPUT_BYTES_PER_NODE;
    const std::size_t made = tree::live_nodes() - std::min(tree::live_nodes(), nodes_before_);
    if (made <= limit) return false;
    reader.diagnostics().report(Message::TreeFull, at, limit, MAX_TREE_NODES, INPUT_BYTES_PER_NODE);
    tree_full_ = true;
    return true;
}

bool Formatter::read_inset(const std::vector<std::string>& lines, Position at, Node* container) {
    if (!dispatch || !container || !reader.begin_inset(lines, at)) return false;
    std::vector<Node*> saved_stack{container};
    std::swap(saved_stack, stack_);
    Node* saved_paragraph = paragraph_;
    Node* saved_target = target_;
    Node* saved_script = script_;
    FontState saved_font = font_state();
    bool saved_fill = fill_, saved_continued = continued_, saved_has = line_has_text_;
    int saved_center = center_lines_, saved_underline = underline_lines_;
    std::size_t saved_column = column_;
    std::vector<std::int64_t> saved_tabs = tab_stops_;
    const int saved_space = pending_space_;
    const bool saved_no_space = no_space_;
    pending_space_ = 0;
    no_space_ = false;
    paragraph_ = target_ = script_ = nullptr;
    continued_ = line_has_text_ = false;
    center_lines_ = underline_lines_ = 0;
    column_ = 0;
    std::size_t saved_asides = asides_.size();
    roff::Line line;
    while (reader.next(line) && !tree_full(line.pos)) dispatch(line);
    reader.end_inset();
    while (asides_.size() > saved_asides) end_aside();
    // Space asked for at the end, with no block after it, stays in the inset
    // (a request between table rows that only spaces).
    if (pending_space_ > 0) stack_.back()->add(Kind::VSpace)->value = pending_space_;
    pending_space_ = saved_space;
    no_space_ = saved_no_space;
    std::swap(saved_stack, stack_);
    paragraph_ = saved_paragraph;
    target_ = saved_target;
    script_ = saved_script;
    set_font_state(saved_font);
    fill_ = saved_fill;
    continued_ = saved_continued;
    line_has_text_ = saved_has;
    center_lines_ = saved_center;
    underline_lines_ = saved_underline;
    column_ = saved_column;
    tab_stops_ = std::move(saved_tabs);
    return true;
}

bool Formatter::begin_aside(Node* container) {
    if (!container || asides_.size() >= MAX_ASIDE_DEPTH) return false;
    asides_.push_back({std::move(stack_), paragraph_, target_, script_, font_state(), fill_,
                       continued_, line_has_text_, center_lines_, underline_lines_, column_,
                       pending_space_, no_space_});
    stack_ = {container};
    pending_space_ = 0;
    no_space_ = false;
    paragraph_ = target_ = script_ = nullptr;
    continued_ = line_has_text_ = false;
    center_lines_ = underline_lines_ = 0;
    column_ = 0;
    return true;
}

void Formatter::end_aside() {
    if (asides_.empty()) return;
    Suspended& s = asides_.back();
    stack_ = std::move(s.stack);
    paragraph_ = s.paragraph;
    target_ = s.target;
    script_ = s.script;
    set_font_state(s.font);
    fill_ = s.fill;
    continued_ = s.continued;
    line_has_text_ = s.line_has_text;
    center_lines_ = s.center_lines;
    underline_lines_ = s.underline_lines;
    column_ = s.column;
    pending_space_ = s.pending_space;
    no_space_ = s.no_space;
    asides_.pop_back();
}

void Formatter::set_size_change(int points) {
    previous_size_ = size_;
    size_ = std::clamp(10 + points, 1, 100);
}

void Formatter::set_fill(bool fill) {
    if (fill == fill_) return;
    end_paragraph();
    fill_ = fill;
}

// The tokens of a text go in as the reader finds them, with no list made:
// pieces of text one after another go into the same run of text, as one
// Text token would. Only \c with nothing after it continues the line,
// which is known once the text is read.
class Formatter::TextSink final : public roff::TokenSink {
public:
    explicit TextSink(Formatter& f) : f_(f) {}
    void text(std::string_view text) override {
        continue_pending_ = false;
        f_.add_plain(text);
    }
    void token(roff::Token token) override {
        continue_pending_ = token.kind == roff::TokenKind::Continue;
        if (!continue_pending_) f_.add_token(token, false);
    }
    void finish() {
        if (continue_pending_) f_.add_token({roff::TokenKind::Continue, 0, {}}, true);
    }

private:
    Formatter& f_;
    bool continue_pending_ = false;
};

void Formatter::add_tokens(const std::vector<roff::Token>& tokens) {
    for (std::size_t k = 0; k < tokens.size(); ++k) add_token(tokens[k], k + 1 == tokens.size());
}

void Formatter::add_token(const roff::Token& t, bool last) {
    using roff::TokenKind;
    switch (t.kind) {
    case TokenKind::Text: add_plain(t.text); break;
    case TokenKind::Font: set_font(t.text); break;
    case TokenKind::Size: {
        const std::string& s = t.text;
        int v = 0;
        bool relative = !s.empty() && (s[0] == '+' || s[0] == '-');
        for (char c : s)
            if (c >= '0' && c <= '9') v = std::min(v * 10 + (c - '0'), 100);
        int next = s.empty() || (v == 0 && !relative) ? previous_size_
                   : relative ? size_ + (s[0] == '-' ? -v : v) : v;
        previous_size_ = size_;
        size_ = std::clamp(next, 1, 100);
        break;
    }
    case TokenKind::Space:
        switch (t.value) {
        case roff::SPACE_UNBREAKABLE: add_plain("\u00a0"); break;
        case roff::SPACE_DIGIT: add_plain("\u2007"); break;
        // Thin and hair spaces take no cell of a no-fill line's grid of
        // columns (the writer drops them from typewriter lines).
        case roff::SPACE_THIN: add_plain("\u2009", false); break;
        case roff::SPACE_HAIR: add_plain("\u200a", false); break;
        default: {
            // A motion of an em or more is a placed gap (\h'1i' before a
            // tag's mark); a smaller one reads as a word space.
            constexpr std::int64_t EM = 10000, MAX_MOTION = 72000 * 10;
            std::int64_t amount = t.text.empty() ? 0 : std::strtoll(t.text.c_str(), nullptr, 10);
            if (fill_ && amount >= EM) {
                auto gap = std::make_unique<Node>(Kind::HSpace);
                gap->value = static_cast<std::int32_t>(std::min(amount, MAX_MOTION));
                add_inline(std::move(gap));
            } else {
                add_plain(" ");
            }
            break;
        }
        }
        break;
    case TokenKind::Rule: {
        // In filled text a drawn line of its length; in kept lines its
        // character repeated, an en a cell.
        constexpr std::int32_t EN = 5000;
        if (fill_) {
            auto line = std::make_unique<Node>(Kind::HSpace);
            line->value = t.value;
            line->value2 = 1;
            line->text = t.text;
            add_inline(std::move(line));
        } else {
            std::string drawn;
            const std::string cell = t.text.empty() ? "_" : t.text;
            for (std::int32_t w = 0; w < t.value && drawn.size() < 4096; w += EN) drawn += cell;
            add_plain(drawn);
        }
        break;
    }
    case TokenKind::Tab: tab(); break;
    case TokenKind::Continue:
        if (last) continued_ = true;
        break;
    case TokenKind::Up:
    case TokenKind::Down: {
        // A shift of less than half a line places a letter of a logo
        // (T\v'.2v'E\v'-.2v'X), not a script: the letters stay in line.
        constexpr std::int64_t HALF_LINE = 6000;
        if (!t.text.empty()) {
            std::int64_t amount = std::strtoll(t.text.c_str(), nullptr, 10);
            if (amount > -HALF_LINE && amount < HALF_LINE) break;
        }
        int dir = t.kind == TokenKind::Up ? 1 : -1;
        if (script_ && script_->value == -dir) {
            script_ = nullptr;  // back to the baseline
        } else if (!script_) {
            Node* parent = target_ ? target_ : paragraph();
            script_ = parent->add(Kind::Script);
            script_->value = dir;
        }
        break;
    }
    case TokenKind::Break:
        if (fill_) inline_parent()->add(Kind::LineBreak);
        break;
    case TokenKind::Equation: {
        std::unique_ptr<Node> math = eqn::build_inline(*eqn_state, t.text, text_at_, reader);
        if (math) add_inline(std::move(math));
        break;
    }
    }
}

void Formatter::add_text(std::string_view text, Position at) {
    text_at_ = at;
    // Plain characters at the start (most of a line, often all of it) go
    // straight in, without becoming a token first: a Text token would add
    // them in one piece, and the text after them merges with them as a
    // token's would.
    std::size_t plain = reader.plain_length(text);
    if (plain > 0) {
        add_plain(text.substr(0, plain));
        text.remove_prefix(plain);
        if (text.empty()) return;
    }
    TextSink sink(*this);
    reader.tokens(text, at, sink);
    sink.finish();
}

void Formatter::add_text_in(std::string_view text, Position at, std::string_view font,
                            int size_change) {
    tree::Style saved = font_, saved_previous = previous_font_;
    int saved_size = size_, saved_previous_size = previous_size_;
    if (!font.empty()) set_font(font);
    if (size_change) set_size_change(size_change);
    add_text(text, at);
    font_ = saved;
    previous_font_ = saved_previous;
    size_ = saved_size;
    previous_size_ = saved_previous_size;
}

void Formatter::line_break() {
    // A break right after a break is the same break, as in troff.
    if (fill_ && paragraph_ && !paragraph_->children.empty() && !target_ &&
        paragraph_->last()->kind != Kind::LineBreak)
        paragraph_->add(Kind::LineBreak);
}

std::int32_t Formatter::indent_ens(std::string_view distance) {
    constexpr std::int64_t en = 5000;  // one en in the roff layer's basic units
    std::int64_t v = 0;
    if (!reader.evaluate(distance, 'n', v)) return -1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>((v + en / 2) / en, 0, MAX_INDENT_ENS));
}

std::string Formatter::plain_text(std::string_view text, Position at) {
    std::string out;
    for (const roff::Token& t : reader.tokens(text, at)) {
        if (t.kind == roff::TokenKind::Text) out += t.text;
        else if (t.kind == roff::TokenKind::Space || t.kind == roff::TokenKind::Tab) out += ' ';
    }
    return out;
}

tree::Children Formatter::inlines(std::string_view text, Position at) {
    Node holder(Kind::Paragraph);
    Node* saved_target = target_;
    Node* saved_script = script_;
    bool saved_continued = continued_, saved_has = line_has_text_;
    std::size_t saved_column = column_;
    target_ = &holder;
    script_ = nullptr;
    if (text_filter) add_text(text_filter(text), at);
    else add_text(text, at);
    target_ = saved_target;
    script_ = saved_script;
    continued_ = saved_continued;
    line_has_text_ = saved_has;
    column_ = saved_column;
    return std::move(holder.children);
}

void Formatter::line_end() {
    if (continued_) return;
    if (!fill_ && !target_) {
        inline_parent()->add(Kind::LineBreak);
        column_ = 0;
        script_ = nullptr;
    }
}

void Formatter::text_line(const roff::Line& line) {
    const std::string& text = line.text;
    // Two captures fit in std::function without a heap allocation.
    auto content = [this, &line] { add_text(line.text, line.pos); };
    if (center_lines_ > 0 && fill_) {
        input_line(content);
        return;
    }
    if (text.empty() || text.find_first_not_of(' ') == std::string::npos) {
        // A blank line: in filled text a paragraph break, in no-fill text an
        // empty line.
        if (fill_ && !target_) {
            end_paragraph();
            vertical_space(10);
        } else if (!fill_) {
            paragraph();
            line_end();
        }
        return;
    }
    if (fill_ && text[0] == ' ' && !target_) {
        // Leading blanks break the line and indent the new one.
        if (paragraph_ && !paragraph_->children.empty()) paragraph_->add(Kind::LineBreak);
        std::size_t n = text.find_first_not_of(' ');
        continued_ = true;  // no word space after the break
        std::string lead;
        for (std::size_t k = 0; k < n; ++k) lead += "\u00a0";
        add_plain(lead);
        continued_ = false;
        add_text(std::string_view(text).substr(n), line.pos);
        if (underline_lines_ > 0) --underline_lines_;
        return;
    }
    input_line(content);
}

void Formatter::input_line(const std::function<void()>& content) {
    if (center_lines_ > 0 && fill_ && target_) {
        // Centred lines of a heading or tag: each a line of its own there.
        if (!target_->children.empty() && !continued_) target_->add(Kind::LineBreak);
        continued_ = false;
        content();
        if (!continued_) --center_lines_;
    } else if (center_lines_ > 0 && fill_) {
        // Each centred line is a line of its own in one centred paragraph.
        if (paragraph_ && paragraph_->value != tree::CENTERED) end_paragraph();
        Node* p = paragraph(tree::CENTERED);
        if (!p->children.empty() && !continued_) p->add(Kind::LineBreak);
        continued_ = false;
        content();
        if (--center_lines_ == 0 && !continued_) end_paragraph();
    } else if (fill_) {
        add_space();
        continued_ = false;
        content();
    } else {
        // Centred kept lines (.ce in no-fill text) are a block of their own.
        const bool centred = center_lines_ > 0 && !target_;
        if (!target_ && paragraph_ && paragraph_->kind == Kind::LineBlock &&
            (paragraph_->value == tree::LINES_CENTERED) != centred)
            end_paragraph();
        if (!target_) paragraph();
        continued_ = false;
        content();
        line_end();
        if (centred && !continued_ && --center_lines_ == 0) end_paragraph();
    }
    if (underline_lines_ > 0) --underline_lines_;
}

bool Formatter::layout_request(const roff::Line& line) {
    const std::string_view n = line.name;
    auto arg = [&](std::size_t i) -> std::string { return i < line.args.size() ? line.args[i] : ""; };
    auto number = [&](char unit, std::int64_t fallback) {
        std::int64_t v = fallback;
        if (!line.args.empty() && !reader.evaluate(line.args[0], unit, v)) v = fallback;
        return v;
    };
    if (n == "br" || n == "brp") {
        line_break();
        return true;
    }
    if (n == "mk" || n == "rt") {
        // Marks in registers (.mk r, .sp |\nru) and returns to a place
        // given are not followed; the plain pair lays out parts side by side.
        if (!line.args.empty()) return true;
        end_paragraph();
        if (n == "mk") {
            end_beside();
            mark_container_ = container();
            mark_index_ = container()->children.size();
        } else {
            returned_ = side_depth_ == 0 && mark_container_ == container();
        }
        return true;
    }
    if (n == "po") {
        // Only as far as it places a part beside the one before it.
        const std::string a = arg(0);
        std::int64_t v = 0;
        if (returned_ && a.size() > 1 && a[0] == '+' && reader.evaluate(a.substr(1), 'm', v) && v > 0)
            set_beside(static_cast<std::int32_t>(std::min<std::int64_t>(v / 5000, MAX_INDENT_ENS)));
        else if (side_depth_ != 0 && !a.starts_with('+'))
            end_beside();
        returned_ = false;
        return true;
    }
    if (n == "sp" && side_depth_ != 0 && !line.args.empty() && line.args[0].starts_with('|')) {
        // Down to a place on the page: below both parts of a side-by-side.
        end_beside();
        return true;
    }
    if (n == "sp") {
        std::int64_t v = number('v', 12000);
        end_paragraph();
        if (v > 0) vertical_space(static_cast<int>(std::min<std::int64_t>(v / 1200, 1000)));
        return true;
    }
    if (n == "nf") { set_fill(false); return true; }
    if (n == "ad") {
        // b n both, l, c, r; no argument: what was in force before .na.
        std::string a = arg(0);
        tree::Adjust mode = adjust_before_na_;
        if (a == "l") mode = tree::ADJUST_LEFT;
        else if (a == "c") mode = tree::ADJUST_CENTER;
        else if (a == "r") mode = tree::ADJUST_RIGHT;
        else if (a == "b" || a == "n") mode = tree::ADJUST_BOTH;
        else if (!a.empty()) {
            std::int64_t v = 0;
            if (reader.evaluate(a, 'u', v)) mode = v == 1 ? tree::ADJUST_BOTH : v == 3 ? tree::ADJUST_CENTER
                                                   : v == 5 ? tree::ADJUST_RIGHT : tree::ADJUST_LEFT;
        }
        adjust_ = adjust_before_na_ = mode;
        return true;
    }
    if (n == "na") {
        if (adjust_ != tree::ADJUST_LEFT) adjust_before_na_ = adjust_;
        adjust_ = tree::ADJUST_LEFT;
        return true;
    }
    if (n == "bd") {
        // .bd F N: the font emboldened by overstriking, set here as bold;
        // .bd F alone ends it. (.bd S F N, the special font's, changes no
        // look here.)
        if (line.args.empty() || line.args[0] == "S") return true;
        const std::string font = mounted_name(line.args[0]);
        std::int64_t n = 0;
        if (line.args.size() > 1 && reader.evaluate(line.args[1], 'u', n) && n > 1) {
            if (emboldened_.size() < 16 && std::find(emboldened_.begin(), emboldened_.end(), font) == emboldened_.end())
                emboldened_.push_back(font);
        } else {
            std::erase(emboldened_, font);
        }
        return true;
    }
    if (n == "nh") { no_hyphens_ = true; return true; }
    if (n == "hy") {
        no_hyphens_ = number('u', 1) == 0;
        return true;
    }
    if (n == "ne") {
        std::int64_t v = number('v', 12000);
        // Within a paragraph's text it breaks nothing, and keeps little.
        if (paragraph_ && !paragraph_->children.empty()) return true;
        end_paragraph();
        if (v > 12000) add_block(Kind::VSpace)->value2 =
            static_cast<std::int32_t>(std::min<std::int64_t>(v / 12000, 100));
        return true;
    }
    if (n == "fi") { set_fill(true); return true; }
    if (n == "ce" || n == "rj") {
        std::int64_t v = number('u', 1);
        end_paragraph();
        center_lines_ = static_cast<int>(std::clamp<std::int64_t>(v, 0, 100000));
        return true;
    }
    if (n == "ul" || n == "cu") {
        underline_lines_ = static_cast<int>(std::clamp<std::int64_t>(number('u', 1), 0, 100000));
        return true;
    }
    if (n == "in") {
        std::string a = arg(0);
        std::int64_t v = 0;
        bool relative = !a.empty() && (a[0] == '+' || a[0] == '-');
        if (a.empty() || !reader.evaluate(relative ? a.substr(1) : a, 'm', v)) {
            close(Kind::Indent);
            return true;
        }
        auto ens = static_cast<std::int32_t>(std::clamp<std::int64_t>(v / 5000, 0, 200));
        if (relative && a[0] == '-') {
            close(Kind::Indent);
        } else if (relative) {
            if (ens > 0) open(Kind::Indent, ens);
        } else {
            while (close(Kind::Indent)) {}
            if (ens > 0) open(Kind::Indent, ens);
        }
        return true;
    }
    if (n == "ti") {
        if (fill_ && paragraph_ && !paragraph_->children.empty()) paragraph_->add(Kind::LineBreak);
        return true;
    }
    if (n == "ft") {
        set_font(arg(0));
        return true;
    }
    if (n == "ps") {
        std::vector<roff::Token> t{{roff::TokenKind::Size, 0, arg(0)}};
        add_tokens(t);
        return true;
    }
    if (n == "ta") {
        tab_stops_.clear();
        std::int64_t last = 0;
        for (const std::string& a : line.args) {
            std::string s = a;
            while (!s.empty() && (s.back() == 'L' || s.back() == 'R' || s.back() == 'C')) s.pop_back();
            if (s.empty() || s == "T") continue;
            bool rel = s[0] == '+';
            std::int64_t v;
            if (!reader.evaluate(rel ? s.substr(1) : s, 'm', v)) continue;
            last = rel ? last + v : v;
            if (tab_stops_.size() < 100) tab_stops_.push_back(last);
        }
        return true;
    }
    if (n == "pn" || n == "bp") {
        // A page number: the first page's before any text, else the next
        // page's. Past the first page a change relative to the count is left
        // to LaTeX's count.
        const std::string arg = line.args.empty() ? std::string() : line.args[0];
        const bool relative = arg.starts_with('+') || arg.starts_with('-');
        std::int64_t v = 0;
        bool number = !arg.empty() && reader.evaluate(relative ? arg.substr(1) : arg, 'u', v);
        if (relative) v = arg[0] == '-' ? 1 - v : 1 + v;
        v = std::clamp<std::int64_t>(v, 1, MAX_FIRST_PAGE);
        if (n == "pn" && number && doc.root->children.empty() && asides_.empty()) {
            doc.info.first_page = static_cast<std::int32_t>(v);
            return true;
        }
        if (relative) number = false;
        if (n == "bp") {
            end_paragraph();
            add_block(Kind::PageBreak, number ? static_cast<std::int32_t>(v) : 0);
        } else if (number) {
            // No break: text being filled goes on around it.
            const auto page = static_cast<std::int32_t>(v);
            if (in_paragraph() && !target_) paragraph()->add(Kind::PageNumbering)->value = page;
            else add_block(Kind::PageNumbering, page);
        }
        return true;
    }
    if (n == "tl") {
        // A three-part title: its parts, in a line of their own.
        std::string text;
        for (const std::string& a : line.args) text += (text.empty() ? "" : " ") + a;
        if (!text.empty()) {
            char delim = text[0];
            std::string parts;
            for (char c : text.substr(1)) parts += c == delim ? ' ' : c;
            end_paragraph();
            add_text(parts, line.pos);
            end_paragraph();
        }
        return true;
    }
    const roff::HandedUpRequest* r = roff::find_handed_up(n);
    return r && r->handling == roff::Handling::Silent;
}

void Formatter::block(const roff::Line& line) {
    if (line.name == "TS") {
        end_paragraph();
        table(line);
        return;
    }
    if (line.name == "EQ") {
        std::unique_ptr<Node> eq = eqn::build_display(*eqn_state, line, reader);
        if (eq) {
            end_paragraph();
            eq->space = static_cast<std::uint16_t>(pending_space_);
            pending_space_ = 0;
            no_space_ = false;
            container()->add(std::move(eq));
        }
        return;
    }
    picture(line);
}

void Formatter::picture(const roff::Line& line) {
    pic::Picture pic;
    if (!pic::read_picture(*pic_state, line, reader, pic)) {
        // The message said why; the source stays for a reader to see.
        Node* c = add_block(Kind::Comment, static_cast<std::int32_t>(line.pos.line));
        c->text = ".PS";
        for (const std::string& a : line.args) c->text += " " + a;
        for (const std::string& l : line.body) c->text += "\n" + l;
        c->text += line.flyback ? "\n.PF" : "\n.PE";
        return;
    }
    Node* p = add_block(Kind::Picture, static_cast<std::int32_t>(doc.pictures.size()));
    p->line = line.pos.line;
    if (reader.macro_file_loaded("pic.tmac")) p->value2 = tree::PICTURE_PIC_TMAC;
    doc.pictures.push_back(std::move(pic.geometry));
    // Each label in the fonts in force where it stands: a font it changes
    // and does not change back stays in it, as pic asks of its texts.
    const FontState saved = font_state();
    for (const pic::RoffText& t : pic.texts) {
        if (t.troff_line) {
            picture_request(t.text, t.pos);
            continue;
        }
        const FontState before = font_state();
        p->add(Kind::PictureText)->children = inlines(t.text, t.pos);
        set_font_state(before);
    }
    set_font_state(saved);
}

void Formatter::picture_request(const std::string& text, Position at) {
    if (!reader.begin_inset({text}, at)) return;
    roff::Line l;
    while (reader.next(l))
        if (l.kind == roff::LineKind::Call && (l.name == "ft" || l.name == "ps")) layout_request(l);
    reader.end_inset();
}

void Formatter::unknown(const roff::Line& line) {
    reader.diagnostics().report(Message::UnknownRequest, line.pos, line.name);
    // groff sets nothing for a request or macro nobody defined: the line
    // stays in the LaTeX as a comment, where it stood, and off the page.
    std::string text = "." + line.name;
    for (const std::string& a : line.args)
        text += a.empty() || a.find_first_of(" \t") != std::string::npos ? " \"" + a + "\"" : " " + a;
    Node* parent = target_ ? target_ : paragraph_ ? paragraph_ : container();
    Node* c = parent->add(Kind::Comment);
    c->value = static_cast<std::int32_t>(line.pos.line);
    c->value2 = tree::COMMENT_LINE;
    c->text = std::move(text);
}

}  // namespace kwilt::groff::format
