// The man macros, recognised by name as a manual-page reader would: .TH,
// headings, paragraphs, tagged and indented paragraphs, relative indents,
// the font macros, examples, links and synopses. A document's own .de of
// one of these names wins: the roff layer expands it before it gets here.
#include <algorithm>
#include <array>

#include "groff/format/packages.h"
#include "groff/name_table.h"

namespace kwilt::groff::format {

namespace {

using tree::Kind;
using tree::Node;

// The default indent of bodies and .RS, 7.2 ens, as whole ens.
constexpr std::int32_t DEFAULT_INDENT_ENS = 7;

std::string join(const std::vector<std::string>& args, std::size_t from = 0) {
    std::string s;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (i > from) s += ' ';
        s += args[i];
    }
    return s;
}

// The centre of the page head when .TH names none: the manual a section
// number belongs to.
std::string manual_of_section(const std::string& section) {
    static constexpr std::array<const char*, 9> manuals = {
        "General Commands Manual",   "System Calls Manual",
        "Library Functions Manual",  "Kernel Interfaces Manual",
        "File Formats Manual",       "Games Manual",
        "Miscellaneous Information Manual", "System Manager's Manual",
        "Kernel Developer's Manual",
    };
    if (section == "3p") return "Perl Programmers Reference Guide";
    if (section.size() == 1 && section[0] >= '1' && section[0] <= '9')
        return manuals[static_cast<std::size_t>(section[0] - '1')];
    return "";
}

// What the next text line is for: the text of a heading or of a tag that
// the macro left to the next line.
enum class Pending { None, Heading, Tag };

class ManMacros : public MacroPackage {
public:
    explicit ManMacros(Formatter& f);

    bool call(const roff::Line& line) override;
    void text_line(const roff::Line& line) override;
    void block(const roff::Line& line) override {
        end_pending();
        // The package's .TS leaves the paragraph distance above a table.
        if (line.name == "TS") f_.paragraph_space();
        f_.block(line);
    }
    void finish() override { f_.close_to(1); }

private:
    // Each .RS: the depth before it and inside it (the same when it opened
    // no indent), and the indent of tagged paragraphs it put aside.
    struct RelativeIndent {
        std::size_t outer;
        std::size_t inner;
        std::int32_t saved_indent;
    };

    // Where .PP and .TP return to: inside the innermost .RS.
    std::size_t base() const { return rs_.empty() ? 1 : rs_.back().inner; }
    std::int32_t indent_argument(const roff::Line& line, std::size_t i);
    void paragraph_break();
    void heading(const roff::Line& line, int level);
    void title(const roff::Line& line);
    void item(const roff::Line& line, bool ip);
    void extra_tag();
    bool tag_done_before_body() const;
    void relative_indent(const roff::Line& line);
    void end_relative_indent(const roff::Line& line);
    void font_macro(const roff::Line& line);
    void link(const roff::Line& line);
    void end_link(const roff::Line& line);
    void synopsis(const roff::Line& line);
    // After a line of text: the heading or tag it was for is complete, and
    // the font of .B without arguments ends.
    void line_done();
    void end_pending();

    Formatter& f_;
    std::vector<RelativeIndent> rs_;
    std::int32_t indent_ = 0;        // of .TP .IP .HP bodies in ens; 0: the default
    Pending pending_ = Pending::None;
    bool line_font_ = false;         // .B without arguments: the next line's font
    Node* link_ = nullptr;           // the open .UR/.MT link
    Node* link_parent_ = nullptr;    // what holds it: a tag, a heading, a paragraph
    bool loaded_ = false;            // the first .TH has been read
    bool in_example_ = false;        // between .EX and .EE
    Formatter::FontState before_example_;
};

ManMacros::ManMacros(Formatter& f) : f_(f) {
    f_.set_paragraph_distance(4);  // 0.4v on a typesetter
    // The strings the man macros define, unless the document has its own.
    static constexpr std::array<std::array<const char*, 2>, 6> strings = {{
        {"R", "\\(rg"}, {"S", "\\s0"}, {"lq", "\\(lq"}, {"rq", "\\(rq"},
        {"Tm", "\\(tm"}, {"HF", "B"},
    }};
    for (const auto& [name, value] : strings)
        if (!f_.reader.has_string(name)) f_.reader.set_string(name, value);
}

std::int32_t ManMacros::indent_argument(const roff::Line& line, std::size_t i) {
    return i < line.args.size() ? f_.indent_ens(line.args[i]) : -1;
}

void ManMacros::end_pending() {
    if (pending_ != Pending::None) {
        // After a heading's line, no-space mode: a paragraph macro right
        // after it adds nothing.
        if (pending_ == Pending::Heading) f_.set_no_space(true);
        pending_ = Pending::None;
        f_.set_inline_target(nullptr);
    }
}

void ManMacros::line_done() {
    if (f_.continued()) return;  // \c: the next line goes on with this one
    if (line_font_) {
        line_font_ = false;
        f_.reset_font();
    }
    end_pending();
}

// .PP .LP .P: the paragraph distance, then no-space mode, as the package
// sets them.
// True right after an item's tags, before anything of its body.
bool ManMacros::tag_done_before_body() const {
    if (pending_ != Pending::None || f_.in_paragraph()) return false;
    const Node* item = f_.container();
    return item->kind == Kind::Item && !item->children.empty() &&
           item->last()->kind == Kind::Tag;
}

void ManMacros::paragraph_break() {
    end_pending();
    f_.paragraph_space();
    f_.set_no_space(true);
    line_font_ = false;
    link_ = nullptr;
    f_.close_to(base());
    f_.end_paragraph();
    f_.reset_font();
    indent_ = 0;
}

void ManMacros::heading(const roff::Line& line, int level) {
    end_pending();
    f_.paragraph_space();
    line_font_ = false;
    link_ = nullptr;
    rs_.clear();
    indent_ = 0;
    f_.close_to(1);
    f_.reset_font();
    f_.set_fill(true);
    Node* h = f_.add_block(Kind::Heading, level);
    h->line = line.pos.line;
    f_.set_inline_target(h);
    if (line.args.empty()) {
        pending_ = Pending::Heading;
        return;
    }
    f_.add_text(join(line.args), line.pos);
    f_.set_inline_target(nullptr);
    f_.set_no_space(true);
}

void ManMacros::title(const roff::Line& line) {
    end_pending();
    f_.close_to(1);
    rs_.clear();
    indent_ = 0;
    f_.reset_font();
    f_.set_fill(true);
    auto& info = f_.doc.info;
    auto arg = [&](std::size_t i) {
        return i < line.args.size() ? f_.plain_text(line.args[i], line.pos) : std::string();
    };
    f_.reset_tabs();
    if (!info.title.empty()) {
        // Another page follows; the heads stay those of the first.
        f_.add_block(Kind::PageBreak);
        return;
    }
    info.title = arg(0);
    info.section = arg(1);
    info.date = arg(2);
    info.source = arg(3);
    info.manual = line.args.size() > 4 ? arg(4) : manual_of_section(info.section);
    info.manual_page = true;
}

// .TP (the tag on the next line) and .IP (the tag as an argument): an item
// of the list open at this indent, or the first of a new one. .IP without a
// tag goes on with the item before it, at its indent.
void ManMacros::item(const roff::Line& line, bool ip) {
    end_pending();
    f_.paragraph_space();
    line_font_ = false;
    link_ = nullptr;
    std::int32_t width = indent_argument(line, ip ? 1 : 0);
    if (width >= 0) indent_ = width;
    bool tagged = !ip || (!line.args.empty() && !line.args[0].empty());
    std::size_t list = f_.find(Kind::List, base() + 1);
    if (list && f_.container_at(list)->value2 != indent_) {
        f_.close_to(base());
        list = 0;
    }
    f_.reset_font();
    if (list && !tagged) {
        // Another paragraph of the item before.
        std::size_t item = list + 1;
        f_.close_to(item <= f_.depth() ? item : list);
        if (f_.container()->kind == Kind::Item) {
            f_.end_paragraph();
            f_.set_no_space(true);
            return;
        }
    }
    f_.close_to(list ? list : base());
    if (!list) f_.open(Kind::List, tree::TAGGED)->value2 = indent_;
    f_.open(Kind::Item);
    Node* tag = f_.container()->add(Kind::Tag);
    if (ip) {
        if (tagged) {
            f_.set_inline_target(tag);
            f_.add_text(line.args[0], line.pos);
            f_.set_inline_target(nullptr);
        } else {
            f_.set_no_space(true);
        }
        return;
    }
    f_.set_inline_target(tag);
    pending_ = Pending::Tag;
}

// .TQ: one more tag for the item whose tags are being made; after its
// body has begun, a new item as .TP would make.
void ManMacros::extra_tag() {
    end_pending();
    Node* open_item = f_.container();
    bool tags_only = open_item->kind == Kind::Item &&
                     std::all_of(open_item->children.begin(), open_item->children.end(),
                                 [](const auto& c) { return c->kind == Kind::Tag; });
    if (!tags_only) {
        // A new item, with no space before it: .TQ is .TP in no-space mode.
        roff::Line tp;
        tp.name = "TP";
        end_pending();
        f_.set_no_space(true);
        item(tp, false);
        return;
    }
    f_.end_paragraph();
    f_.reset_font();
    f_.set_inline_target(open_item->add(Kind::Tag));
    pending_ = Pending::Tag;
}

// .RS moves the margin right by its argument, or by the indent of tagged
// paragraphs: inside an item's body that is where the body already is.
void ManMacros::relative_indent(const roff::Line& line) {
    end_pending();
    std::int32_t by = indent_argument(line, 0);  // -1: the default
    std::int32_t relative = by;
    if (std::size_t list = f_.find(Kind::List, base() + 1)) {
        // The body of an item already stands at the list's indent.
        std::int32_t width = f_.container_at(list)->value2;
        relative = by < 0 ? 0 : std::max(0, by - (width ? width : DEFAULT_INDENT_ENS));
    }
    RelativeIndent level{f_.depth(), f_.depth(), indent_};
    f_.end_paragraph();
    if (relative != 0) {
        f_.open(Kind::Indent, std::max(relative, 0));  // 0: the default indent
        level.inner = f_.depth();
    }
    rs_.push_back(level);
    indent_ = 0;
}

void ManMacros::end_relative_indent(const roff::Line& line) {
    end_pending();
    if (rs_.empty()) return;
    // .RE n goes back to level n, where level 1 is outside every .RS.
    std::size_t keep = rs_.size() - 1;
    std::int64_t level = 0;
    if (!line.args.empty() && f_.reader.evaluate(line.args[0], 'u', level))
        keep = static_cast<std::size_t>(std::clamp<std::int64_t>(level - 1, 0,
                                                                 static_cast<std::int64_t>(keep)));
    f_.close_to(rs_[keep].outer);
    f_.end_paragraph();
    indent_ = rs_[keep].saved_indent;
    rs_.resize(keep);
}

void ManMacros::font_macro(const roff::Line& line) {
    const std::string& n = line.name;
    int smaller = n == "SM" || n == "SB" ? -1 : 0;
    std::string font = n == "SB" ? "B" : n == "SM" ? "" : n;
    if (line.args.empty()) {
        // The font holds for the next line of text.
        if (n.size() == 1 || smaller) {
            line_font_ = true;
            if (!font.empty()) f_.set_font(font);
            if (smaller) f_.set_size_change(smaller);
        }
        return;
    }
    f_.input_line([&] {
        if (n.size() == 2 && smaller == 0) {
            // Alternating fonts, no space between the arguments.
            const std::string fonts[2] = {std::string(1, n[0]), std::string(1, n[1])};
            for (std::size_t i = 0; i < line.args.size(); ++i)
                f_.add_text_in(line.args[i], line.pos, fonts[i % 2]);
        } else {
            f_.add_text_in(join(line.args), line.pos, font, smaller);
        }
    });
    line_done();
}

void ManMacros::link(const roff::Line& line) {
    end_link(roff::Line{});
    f_.add_space();
    Node* parent = f_.inline_target() ? f_.inline_target() : f_.paragraph();
    link_parent_ = parent;
    link_ = parent->add(Kind::Link);
    std::string target = line.args.empty() ? "" : f_.plain_text(line.args[0], line.pos);
    link_->text = (line.name == "MT" ? "mailto:" : "") + target;
    f_.set_inline_target(link_);
}

void ManMacros::end_link(const roff::Line& line) {
    const bool was_open = link_ != nullptr;
    if (was_open) {
        link_ = nullptr;
        f_.set_inline_target(link_parent_);
    }
    // Trailing punctuation follows the link without a space, where it is.
    if (!line.args.empty()) f_.add_text(join(line.args), line.pos);
    if (was_open) {
        // The address the link ends with is a line of output: a tag or
        // heading still waiting for its line has it.
        end_pending();
        f_.set_inline_target(nullptr);
    }
}

void ManMacros::synopsis(const roff::Line& line) {
    bool in_synopsis = f_.in_paragraph() && f_.paragraph()->value == tree::SYNOPSIS;
    // Commands of one .SY/.YS block follow each other without a space.
    end_pending();
    if (in_synopsis) f_.set_no_space(true);
    paragraph_break();
    Node* p = f_.paragraph(tree::SYNOPSIS);
    p->text = line.args.empty() ? "" : f_.plain_text(join(line.args), line.pos);
}

void ManMacros::text_line(const roff::Line& line) {
    if (link_ && pending_ == Pending::None) f_.set_inline_target(link_);
    f_.text_line(line);
    if (!line.text.empty()) line_done();
}

// The macros of the package, several names sharing a handler where they
// differ only in an argument; sorted by name for the binary search.
enum class ManMacro : std::uint8_t {
    None, TH, SH, SS, Paragraph, TP, IP, TQ, HP, RS, RE, Font, EX, EE, Link, EndLink, SY, OP,
    YS, MR, PD, DT, System, Silent, Trap,
};

constexpr Named<ManMacro> man_macros[] = {
    {"AT", ManMacro::System}, {"B", ManMacro::Font},       {"BI", ManMacro::Font},
    {"BR", ManMacro::Font},   {"BT", ManMacro::Silent},    {"DE", ManMacro::Silent},
    {"DS", ManMacro::Silent}, {"DT", ManMacro::DT},
    {"EE", ManMacro::EE},     {"EX", ManMacro::EX},        {"HP", ManMacro::HP},
    {"I", ManMacro::Font},    {"IB", ManMacro::Font},      {"IP", ManMacro::IP},
    {"IR", ManMacro::Font},   {"IX", ManMacro::Silent},    {"LINKSTYLE", ManMacro::Silent},
    {"LP", ManMacro::Paragraph}, {"ME", ManMacro::EndLink}, {"MR", ManMacro::MR},
    {"MT", ManMacro::Link},   {"OP", ManMacro::OP},        {"P", ManMacro::Paragraph},
    {"PD", ManMacro::PD},     {"PP", ManMacro::Paragraph}, {"PT", ManMacro::Silent},
    {"RB", ManMacro::Font},   {"RE", ManMacro::RE},        {"RI", ManMacro::Font},
    {"RS", ManMacro::RS},     {"SB", ManMacro::Font},      {"SH", ManMacro::SH},
    {"SM", ManMacro::Font},   {"SS", ManMacro::SS},        {"SY", ManMacro::SY},
    {"TH", ManMacro::TH},     {"TP", ManMacro::TP},        {"TQ", ManMacro::TQ},
    {"UC", ManMacro::System}, {"UE", ManMacro::EndLink},   {"UR", ManMacro::Link},
    {"YS", ManMacro::YS},     {"an-trap", ManMacro::Trap},
};
static_assert(sorted_by_name(man_macros));

bool ManMacros::call(const roff::Line& line) {
    const std::string& n = line.name;
    if (n == "br" && tag_done_before_body()) {
        // A break between a tag and its body puts the body below the tag.
        f_.container()->add(Kind::LineBreak);
        return true;
    }
    switch (find_name(man_macros, n, ManMacro::None)) {
    case ManMacro::None: return false;
    case ManMacro::TH:
        // groff loads the package at the first .TH, and its macros replace
        // those the page defined before under the same names.
        if (!loaded_) {
            for (const auto& m : man_macros)
                if (m.value != ManMacro::Silent) f_.reader.remove_macro(m.name);
            loaded_ = true;
        }
        title(line);
        return true;
    case ManMacro::SH: heading(line, 1); return true;
    case ManMacro::SS: heading(line, 2); return true;
    case ManMacro::Paragraph: paragraph_break(); return true;
    case ManMacro::TP: item(line, false); return true;
    case ManMacro::IP: item(line, true); return true;
    case ManMacro::TQ: extra_tag(); return true;
    case ManMacro::HP: {
        paragraph_break();
        std::int32_t width = indent_argument(line, 0);
        if (width >= 0) indent_ = width;
        f_.paragraph(tree::HANGING)->value2 = indent_;
        return true;
    }
    case ManMacro::RS: relative_indent(line); return true;
    case ManMacro::RE: end_relative_indent(line); return true;
    case ManMacro::Font: font_macro(line); return true;
    case ManMacro::EX:
        // An example is set in the constant-width font; .EE gives back the
        // font before it.
        end_pending();
        if (!in_example_) before_example_ = f_.font_state();
        in_example_ = true;
        f_.set_fill(false);
        f_.set_font("CR");
        return true;
    case ManMacro::EE:
        f_.set_fill(true);
        if (in_example_) {
            Formatter::FontState now = f_.font_state();
            now.font = before_example_.font;
            now.previous = before_example_.previous;
            f_.set_font_state(now);
            in_example_ = false;
        }
        return true;
    case ManMacro::Link: link(line); return true;
    case ManMacro::EndLink: end_link(line); return true;
    case ManMacro::SY: synopsis(line); return true;
    case ManMacro::OP:
        f_.input_line([&] {
            f_.add_text("[", line.pos);
            if (!line.args.empty()) f_.add_text_in(line.args[0], line.pos, "B");
            if (line.args.size() > 1) {
                f_.add_text("\\ ", line.pos);
                f_.add_text_in(join(line.args, 1), line.pos, "I");
            }
            f_.add_text("]", line.pos);
        });
        return true;
    case ManMacro::YS: paragraph_break(); return true;
    case ManMacro::MR:
        f_.input_line([&] {
            if (!line.args.empty()) f_.add_text_in(line.args[0], line.pos, "I");
            if (line.args.size() > 1) f_.add_text("(" + line.args[1] + ")", line.pos);
            if (line.args.size() > 2) f_.add_text(line.args[2], line.pos);
        });
        line_done();
        return true;
    case ManMacro::PD: {
        // The distance in tenths of a line; without an argument the
        // package's 0.4v.
        std::int64_t v = 4800;
        if (!line.args.empty() && !f_.reader.evaluate(line.args[0], 'v', v)) v = 4800;
        f_.set_paragraph_distance(static_cast<int>(std::clamp<std::int64_t>((v + 600) / 1200, 0, 1000)));
        return true;
    }
    case ManMacro::DT: f_.reset_tabs(); return true;
    case ManMacro::System: {
        // Old footers naming the system the page came with (.UC, .AT).
        static constexpr std::array<const char*, 5> bsd = {
            "3rd Berkeley Distribution", "4th Berkeley Distribution",
            "4.2 Berkeley Distribution", "4.3 Berkeley Distribution", "4.4 Berkeley Distribution"};
        std::int64_t v = 0;
        if (line.args.empty() || !f_.reader.evaluate(line.args[0], 'u', v)) v = 3;
        if (n == "UC") {
            if (v >= 3 && v <= 7) f_.doc.info.source = bsd[static_cast<std::size_t>(v - 3)];
        } else {
            f_.doc.info.source = v == 4 ? "System III" : v == 5 ? "System V" : "7th Edition";
            if (v == 5 && line.args.size() > 1)
                f_.doc.info.source += " Release " + f_.plain_text(line.args[1], line.pos);
        }
        return true;
    }
    // Index entries, page-decoration hooks and link styles show nothing.
    case ManMacro::Silent: return true;
    case ManMacro::Trap:
        // The package's end of a line set with .it (DocBook's run-in
        // headings): a break, and the body's font and size again.
        f_.line_break();
        f_.reset_font();
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::string_view> man_macro_names() { return names_of(man_macros); }

std::unique_ptr<MacroPackage> make_man_macros(Formatter& f) { return std::make_unique<ManMacros>(f); }

}  // namespace kwilt::groff::format
