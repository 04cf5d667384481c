// The man macros, recognised by name as a manual-page reader would: .TH,
// headings, paragraphs, tagged and indented paragraphs, relative indents,
// the font macros, examples, links and synopses. A document's own .de of
// one of these names wins: the roff layer expands it before it gets here.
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

class ManMacros : public MacroPackage {
public:
    explicit ManMacros(Formatter& f) : f_(f) {}

    bool call(const roff::Line& line) override;
    void text_line(const roff::Line& line) override;
    void block(const roff::Line& line) override {
        end_tag();
        f_.block(line);
    }
    void finish() override { f_.close_to(1); }

private:
    // Where .PP and .TP return to: inside the innermost .RS.
    std::size_t base() const { return rs_.empty() ? 1 : rs_.back(); }
    void paragraph_break();
    void heading(const roff::Line& line, int level);
    void tagged(const roff::Line& line, bool has_tag_arg);
    void font_macro(const roff::Line& line);
    void next_line_done();
    void end_tag();

    Formatter& f_;
    std::vector<std::size_t> rs_;   // formatter depth inside each open .RS
    bool tag_pending_ = false;      // the next line is a .TP tag
    bool heading_pending_ = false;  // the next line is a heading's text
    std::string line_font_;         // .B without arguments: the next line's font
    Node* link_ = nullptr;          // the open .UR/.MT link
};

void ManMacros::end_tag() {
    if (tag_pending_ || heading_pending_) {
        tag_pending_ = heading_pending_ = false;
        f_.set_inline_target(nullptr);
    }
}

// After a line that may have been a tag's or a heading's text.
void ManMacros::next_line_done() {
    if (!line_font_.empty()) {
        line_font_.clear();
        f_.set_font("R");
    }
    if (tag_pending_ || heading_pending_) end_tag();
}

void ManMacros::paragraph_break() {
    end_tag();
    f_.close_to(base());
    f_.end_paragraph();
    f_.reset_font();
    f_.set_fill(true);
}

void ManMacros::heading(const roff::Line& line, int level) {
    end_tag();
    rs_.clear();
    f_.close_to(1);
    f_.reset_font();
    f_.set_fill(true);
    Node* h = f_.add_block(Kind::Heading, level);
    h->line = line.pos.line;
    f_.set_inline_target(h);
    if (line.args.empty()) {
        heading_pending_ = true;
        return;
    }
    f_.add_text(join(line.args), line.pos);
    f_.set_inline_target(nullptr);
}

void ManMacros::tagged(const roff::Line& line, bool ip) {
    end_tag();
    // A new item of the list open at this indent, or the first of a new list.
    std::size_t list = f_.find(Kind::List, base() + 1);
    f_.close_to(list ? list : base());
    f_.reset_font();
    f_.set_fill(true);
    if (!list) f_.open(Kind::List, tree::TAGGED);
    f_.open(Kind::Item);
    if (ip) {
        if (!line.args.empty() && !line.args[0].empty()) {
            Node* tag = f_.container()->add(Kind::Tag);
            f_.set_inline_target(tag);
            f_.add_text(line.args[0], line.pos);
            f_.set_inline_target(nullptr);
        }
        return;
    }
    Node* tag = f_.container()->add(Kind::Tag);
    f_.set_inline_target(tag);
    tag_pending_ = true;
}

void ManMacros::font_macro(const roff::Line& line) {
    const std::string& n = line.name;
    if (line.args.empty()) {
        // The font holds for the next input line.
        if (n.size() == 1 || n == "SB" || n == "SM") {
            line_font_ = n == "SM" ? "R" : n == "SB" ? "B" : n;
            f_.set_font(line_font_);
        }
        return;
    }
    f_.add_space();
    if (n.size() == 2 && n != "SM" && n != "SB") {
        // Alternating fonts, no space between the arguments.
        std::string fonts[2] = {std::string(1, n[0]), std::string(1, n[1])};
        for (std::size_t i = 0; i < line.args.size(); ++i)
            f_.add_text_in(line.args[i], line.pos, fonts[i % 2]);
    } else {
        std::string font = n == "SB" ? "B" : n == "SM" ? "R" : n;
        f_.add_text_in(join(line.args), line.pos, font);
    }
    next_line_done();
}

void ManMacros::text_line(const roff::Line& line) {
    f_.text_line(line);
    if (!line.text.empty()) next_line_done();
}

bool ManMacros::call(const roff::Line& line) {
    const std::string& n = line.name;
    auto& info = f_.doc.info;
    if (n == "TH") {
        end_tag();
        f_.close_to(1);
        auto arg = [&](std::size_t i) { return i < line.args.size() ? line.args[i] : std::string(); };
        // The heads hold plain text: escapes are resolved through the tokens.
        auto plain = [&](const std::string& s) {
            std::string out;
            for (const auto& t : f_.reader.tokens(s, line.pos))
                if (t.kind == roff::TokenKind::Text) out += t.text;
                else if (t.kind == roff::TokenKind::Space) out += ' ';
            return out;
        };
        info.title = plain(arg(0));
        info.section = plain(arg(1));
        info.date = plain(arg(2));
        info.source = plain(arg(3));
        info.manual = plain(arg(4));
        info.manual_page = true;
        return true;
    }
    if (n == "SH") { heading(line, 1); return true; }
    if (n == "SS") { heading(line, 2); return true; }
    if (n == "PP" || n == "LP" || n == "P") { paragraph_break(); return true; }
    if (n == "TP") { tagged(line, false); return true; }
    if (n == "IP") { tagged(line, true); return true; }
    if (n == "TQ") {
        end_tag();
        // Another tag for the item being made: its tags come before its body.
        Node* item = f_.container();
        if (item->kind == Kind::Item) {
            f_.end_paragraph();
            auto tag = std::make_unique<Node>(Kind::Tag);
            Node* t = tag.get();
            auto it = std::find_if(item->children.begin(), item->children.end(),
                                   [](const auto& c) { return c->kind != Kind::Tag; });
            item->children.insert(it, std::move(tag));
            f_.set_inline_target(t);
            tag_pending_ = true;
        }
        return true;
    }
    if (n == "HP") {
        paragraph_break();
        f_.paragraph(tree::HANGING);
        return true;
    }
    if (n == "RS") {
        end_tag();
        std::int64_t v = 7 * 5000;
        if (!line.args.empty()) f_.reader.evaluate(line.args[0], 'n', v);
        f_.open(Kind::Indent, static_cast<std::int32_t>(std::clamp<std::int64_t>(v / 5000, 0, 100)));
        rs_.push_back(f_.depth());
        return true;
    }
    if (n == "RE") {
        end_tag();
        if (!rs_.empty()) {
            f_.close_to(rs_.back() - 1);
            rs_.pop_back();
        }
        return true;
    }
    if (n == "B" || n == "I" || n == "R" || n == "SM" || n == "SB" || n == "BI" || n == "BR" ||
        n == "IB" || n == "IR" || n == "RB" || n == "RI") {
        font_macro(line);
        return true;
    }
    if (n == "EX") { f_.set_fill(false); return true; }
    if (n == "EE") { f_.set_fill(true); return true; }
    if (n == "UR" || n == "MT") {
        f_.add_space();
        Node* parent = f_.inline_target() ? f_.inline_target() : f_.paragraph();
        link_ = parent->add(Kind::Link);
        link_->text = (n == "MT" ? "mailto:" : "") + (line.args.empty() ? "" : line.args[0]);
        f_.set_inline_target(link_);
        return true;
    }
    if (n == "UE" || n == "ME") {
        if (link_) {
            link_ = nullptr;
            f_.set_inline_target(nullptr);
        }
        if (!line.args.empty()) {
            // Trailing punctuation follows the link without a space.
            f_.add_text(join(line.args), line.pos);
        }
        return true;
    }
    if (n == "SY") {
        paragraph_break();
        f_.paragraph(tree::HANGING);
        f_.add_text_in(join(line.args), line.pos, "B");
        return true;
    }
    if (n == "OP") {
        f_.add_space();
        f_.add_text("[", line.pos);
        if (!line.args.empty()) f_.add_text_in(line.args[0], line.pos, "B");
        if (line.args.size() > 1) {
            f_.add_text("\\ ", line.pos);
            f_.add_text_in(join(line.args, 1), line.pos, "I");
        }
        f_.add_text("]", line.pos);
        return true;
    }
    if (n == "YS") { paragraph_break(); return true; }
    if (n == "MR") {
        f_.add_space();
        if (!line.args.empty()) f_.add_text_in(line.args[0], line.pos, "I");
        if (line.args.size() > 1) f_.add_text("(" + line.args[1] + ")", line.pos);
        if (line.args.size() > 2) f_.add_text(line.args[2], line.pos);
        return true;
    }
    if (n == "PD" || n == "DT" || n == "AT" || n == "UC" || n == "IX" || n == "LINKSTYLE" ||
        n == "ad" || n == "hy")
        return true;
    return false;
}

}  // namespace

std::unique_ptr<MacroPackage> make_man_macros(Formatter& f) { return std::make_unique<ManMacros>(f); }

}  // namespace kwilt::groff::format
