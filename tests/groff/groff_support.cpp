// The layer runners of the -g tests.
#include "groff_support.h"

#include <gtest/gtest.h>

#include "groff/latex/latex.h"

namespace kwilt::groff::test {

namespace {

// Reads the input as one document named "in" and dumps each line the reader gives; with tokens
// set, text lines are split into tokens and dumped one per line, other lines as dump_line writes
// them.
Output read_lines(const std::string& input, const roff::Options& options, bool tokens,
                  const std::string& dir = ".") {
    Diagnostics diag(nullptr);
    // Messages must be kept before reading starts, so that messages() and ids() hold each one the
    // reader raised.
    diag.keep_messages(true);
    roff::Reader reader(diag, options);
    reader.add_document("in", input, dir);
    Output o;
    roff::Line line;
    while (reader.next(line)) {
        // Only Text lines are tokenized; every other kind still goes through dump_line, even in a
        // token run.
        if (tokens && line.kind == roff::LineKind::Text)
            o.text += roff::dump_tokens(reader.tokens(line.text, line.pos)) + "\n";
        else
            o.text += roff::dump_line(line);
    }
    o.messages = diag.messages();
    o.ids = diag.ids();
    return o;
}

}  // namespace

// Default options and the current folder; the overload below lets a test set both.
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

// Builds the document with ms and dumps only its pictures, in the order doc.pictures holds them;
// the tree itself is not returned.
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

// Writes the whole LaTeX file, preamble included; latex_body trims it to the body.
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

std::string body_of(const std::string& latex) {
    // rfind takes the last \end{document}, so an earlier mention inside the body does not cut it
    // short.
    std::size_t begin = latex.find("\\begin{document}\n");
    std::size_t end = latex.rfind("\\end{document}");
    // Without both markers the text comes back unchanged.
    if (begin == std::string::npos || end == std::string::npos) return latex;
    // 17 is the length of "\begin{document}\n", so begin now points at the body's first character.
    begin += 17;
    // The .TH line of manual pages stays out of the body.
    if (latex.compare(begin, 9, "\\manpage{") == 0) begin = latex.find('\n', begin) + 1;
    return latex.substr(begin, end - begin);
}

Output latex_body(const std::string& input, format::Package package) {
    Output o = whole_latex(input, package);
    o.text = body_of(o.text);
    return o;
}

void expect_tokens(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
        // Each failure is labelled with its input, so the failing entry of the list can be found.
        SCOPED_TRACE(c.input);
        Output o = roff_tokens(c.input);
        EXPECT_EQ(o.text, c.expected);
        EXPECT_EQ(o.messages, c.messages);
    }
}

}  // namespace kwilt::groff::test
