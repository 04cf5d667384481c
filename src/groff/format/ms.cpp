// The ms macros, recognised by name: title block, numbered and unnumbered
// headings, paragraphs, displays, footnotes and the font macros. A paper's
// own .de of one of these names wins: the roff layer expands it first.
#include <algorithm>

#include "groff/format/packages.h"

namespace kwilt::groff::format {

namespace {

using tree::Kind;
using tree::Node;

std::string join(const std::vector<std::string>& args, std::size_t from = 0) {
    std::string s;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (i > from) s += ' ';
        s += args[i];
    }
    return s;
}

class MsMacros : public MacroPackage {
public:
    explicit MsMacros(Formatter& f) : f_(f) {}

    bool call(const roff::Line& line) override;
    void text_line(const roff::Line& line) override { f_.text_line(line); }
    void block(const roff::Line& line) override { f_.block(line); }
    void finish() override { f_.close_to(1); }

private:
    void paragraph(tree::ParagraphStyle style);
    void heading(const roff::Line& line, bool numbered);

    Formatter& f_;
    int numbers_[5] = {0, 0, 0, 0, 0};
    std::vector<std::size_t> rs_;
    std::size_t footnote_depth_ = 0;
};

void MsMacros::paragraph(tree::ParagraphStyle style) {
    f_.set_inline_target(nullptr);
    f_.close_to(rs_.empty() ? (footnote_depth_ ? footnote_depth_ : 1) : rs_.back());
    f_.end_paragraph();
    f_.reset_font();
    f_.set_fill(true);
    f_.paragraph(style);
}

void MsMacros::heading(const roff::Line& line, bool numbered) {
    rs_.clear();
    f_.close_to(1);
    f_.reset_font();
    f_.set_fill(true);
    int level = 1;
    std::string label;
    if (numbered) {
        std::int64_t v = 1;
        if (!line.args.empty()) f_.reader.evaluate(line.args[0], 'u', v);
        level = static_cast<int>(std::clamp<std::int64_t>(v, 1, 5));
        ++numbers_[level - 1];
        for (int k = level; k < 5; ++k) numbers_[k] = 0;
        for (int k = 0; k < level; ++k) label += std::to_string(numbers_[k]) + ".";
    }
    Node* h = f_.add_block(Kind::Heading, level);
    h->text = label;
    h->line = line.pos.line;
    // The heading's text is the lines up to the next paragraph macro.
    f_.set_inline_target(h);
}

bool MsMacros::call(const roff::Line& line) {
    const std::string& n = line.name;
    if (n == "PP") { paragraph(tree::INDENTED); return true; }
    if (n == "LP") { paragraph(tree::PLAIN); return true; }
    if (n == "QP") { paragraph(tree::QUOTED); return true; }
    if (n == "NH") { heading(line, true); return true; }
    if (n == "SH") { heading(line, false); return true; }
    if (n == "B" || n == "I" || n == "R" || n == "CW" || n == "BI") {
        if (line.args.empty()) {
            f_.set_font(n);
            return true;
        }
        f_.add_space();
        f_.add_text_in(line.args[0], line.pos, n);
        if (line.args.size() > 1) f_.add_text(line.args[1], line.pos);
        if (line.args.size() > 2) f_.add_text_in(line.args[2], line.pos, "R");
        return true;
    }
    if (n == "TL" || n == "AU" || n == "AI") {
        f_.close_to(1);
        Node* t = f_.add_block(Kind::Title, n == "TL" ? tree::TITLE : n == "AU" ? tree::AUTHOR
                                                                             : tree::INSTITUTION);
        f_.set_inline_target(t);
        if (n == "AU" && !line.args.empty()) f_.add_text(join(line.args), line.pos);
        return true;
    }
    if (n == "AB") {
        f_.close_to(1);
        f_.open(Kind::Title, tree::ABSTRACT);
        return true;
    }
    if (n == "AE") {
        f_.close(Kind::Title);
        return true;
    }
    if (n == "IP") {
        f_.set_inline_target(nullptr);
        f_.close_to(rs_.empty() ? 1 : rs_.back());
        if (f_.container()->kind != Kind::List) f_.open(Kind::List, tree::TAGGED);
        f_.open(Kind::Item);
        if (!line.args.empty() && !line.args[0].empty()) {
            Node* tag = f_.container()->add(Kind::Tag);
            f_.set_inline_target(tag);
            f_.add_text(line.args[0], line.pos);
            f_.set_inline_target(nullptr);
        }
        return true;
    }
    if (n == "RS") {
        f_.set_inline_target(nullptr);
        f_.open(Kind::Indent, 5);
        rs_.push_back(f_.depth());
        return true;
    }
    if (n == "RE") {
        if (!rs_.empty()) {
            f_.close_to(rs_.back() - 1);
            rs_.pop_back();
        }
        return true;
    }
    if (n == "DS" || n == "ID" || n == "LD" || n == "CD" || n == "BD") {
        std::string kind = n == "DS" ? (line.args.empty() ? "I" : line.args[0]) : n.substr(0, 1);
        f_.set_inline_target(nullptr);
        f_.open(Kind::Display, kind == "C" ? tree::DISPLAY_CENTER : kind == "B" ? tree::DISPLAY_BLOCK
                                : kind == "L" ? tree::DISPLAY_LEFT : tree::DISPLAY_INDENT);
        f_.set_fill(false);
        return true;
    }
    if (n == "DE") {
        f_.set_fill(true);
        f_.close(Kind::Display);
        return true;
    }
    if (n == "FS") {
        // The footnote's paragraphs go inside it until .FE.
        f_.set_inline_target(nullptr);
        f_.open(Kind::Footnote);
        footnote_depth_ = f_.depth();
        return true;
    }
    if (n == "FE") {
        f_.close(Kind::Footnote);
        footnote_depth_ = 0;
        return true;
    }
    if (n == "KS" || n == "KE" || n == "KF" || n == "ND" || n == "DA" || n == "RP" || n == "1C" ||
        n == "2C" || n == "MC")
        return true;
    return false;
}

}  // namespace

std::unique_ptr<MacroPackage> make_ms_macros(Formatter& f) { return std::make_unique<MsMacros>(f); }

}  // namespace kwilt::groff::format
