// The layer runners of the -g tests.
#include "groff_support.h"

#include <gtest/gtest.h>

#include "groff/latex/latex.h"

namespace kwilt::groff::test {

namespace {

std::string dump_quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string token_dump(const std::vector<roff::Token>& tokens) {
    std::string out;
    for (const roff::Token& t : tokens) {
        if (!out.empty()) out += ' ';
        switch (t.kind) {
        case roff::TokenKind::Text: out += dump_quoted(t.text); break;
        case roff::TokenKind::Font: out += "\\f[" + t.text + "]"; break;
        case roff::TokenKind::Size: out += "\\s[" + t.text + "]"; break;
        case roff::TokenKind::Space:
            switch (t.value) {
            case roff::SPACE_UNBREAKABLE: out += "<~>"; break;
            case roff::SPACE_DIGIT: out += "<0>"; break;
            case roff::SPACE_THIN: out += "<|>"; break;
            case roff::SPACE_HAIR: out += "<^>"; break;
            default: out += "<h:" + t.text + ">"; break;
            }
            break;
        case roff::TokenKind::Tab: out += "<tab>"; break;
        case roff::TokenKind::Continue: out += "<c>"; break;
        case roff::TokenKind::Up: out += "<up>"; break;
        case roff::TokenKind::Down: out += "<down>"; break;
        case roff::TokenKind::Break: out += "<br>"; break;
        case roff::TokenKind::Equation: out += "<eqn:" + t.text + ">"; break;
        }
    }
    return out;
}

namespace {

Output read_lines(const std::string& input, const roff::Options& options, bool tokens,
                  const std::string& dir = ".") {
    Diagnostics diag(nullptr);
    diag.keep_messages(true);
    roff::Reader reader(diag, options);
    reader.add_document("in", input, dir);
    Output o;
    roff::Line line;
    while (reader.next(line)) {
        switch (line.kind) {
        case roff::LineKind::Text:
            if (tokens) o.text += token_dump(reader.tokens(line.text, line.pos)) + "\n";
            else o.text += "Text " + dump_quoted(line.text) + "\n";
            break;
        case roff::LineKind::Call:
            o.text += "Call " + std::string(line.no_break ? "'" : "") + line.name;
            for (const auto& a : line.args) o.text += " " + dump_quoted(a);
            o.text += "\n";
            break;
        case roff::LineKind::Block:
            o.text += "Block " + line.name + " " + std::to_string(line.body.size()) + "\n";
            break;
        }
    }
    o.messages = diag.messages();
    o.ids = diag.ids();
    return o;
}

}  // namespace

Output roff_lines(const std::string& input) { return read_lines(input, {}, false); }

Output roff_lines(const std::string& input, const roff::Options& options, const std::string& dir) {
    return read_lines(input, options, false, dir);
}

Output roff_tokens(const std::string& input) { return read_lines(input, {}, true); }

namespace {

// The document read with a package (file name "in"), its messages kept in diag.
tree::Document built(const std::string& input, format::Package package, Diagnostics& diag) {
    diag.keep_messages(true);
    roff::Reader reader(diag);
    reader.add_document("in", input);
    return format::build_document(reader, package);
}

}  // namespace

Output tree_of(const std::string& input, format::Package package) {
    Diagnostics diag(nullptr);
    tree::Document doc = built(input, package, diag);
    return {tree::dump(*doc.root), diag.messages(), diag.ids()};
}

Output picture_dumps(const std::string& input, const roff::Options& options, const std::string& dir) {
    Diagnostics diag(nullptr);
    diag.keep_messages(true);
    roff::Reader reader(diag, options);
    reader.add_document("in", input, dir);
    tree::Document doc = format::build_document(reader, format::Package::Ms);
    Output o;
    for (const tree::Picture& p : doc.pictures) o.text += tree::dump_picture(p);
    o.messages = diag.messages();
    o.ids = diag.ids();
    return o;
}

Output whole_latex(const std::string& input, format::Package package, bool japanese) {
    Diagnostics diag(nullptr);
    tree::Document doc = built(input, package, diag);
    Output o;
    latex::WriterOptions options;
    options.japanese = japanese;
    latex::write_document(doc, options, o.text);
    o.messages = diag.messages();
    o.ids = diag.ids();
    return o;
}

Output latex_body(const std::string& input, format::Package package) {
    Output o = whole_latex(input, package);
    std::string& out = o.text;
    std::size_t begin = out.find("\\begin{document}\n");
    std::size_t end = out.rfind("\\end{document}");
    if (begin != std::string::npos && end != std::string::npos) {
        begin += 17;
        // The .TH line of manual pages stays out of the body.
        if (out.compare(begin, 9, "\\manpage{") == 0) begin = out.find('\n', begin) + 1;
        out = out.substr(begin, end - begin);
    }
    return o;
}

namespace {

void expect_cases(const std::vector<LineCase>& cases, Output (*read)(const std::string&)) {
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.input);
        Output o = read(c.input);
        EXPECT_EQ(o.text, c.expected);
        EXPECT_EQ(o.messages, c.messages);
    }
}

}  // namespace

void expect_lines(const std::vector<LineCase>& cases) {
    expect_cases(cases, [](const std::string& input) { return roff_lines(input); });
}

void expect_tokens(const std::vector<LineCase>& cases) { expect_cases(cases, roff_tokens); }

}  // namespace kwilt::groff::test
