// The layer runners of the -g tests.
#include "groff_support.h"

#include "groff/latex/latex.h"

namespace kwilt::groff::test {

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

Output roff_lines(const std::string& input) {
    Diagnostics diag(nullptr);
    diag.keep_messages(true);
    roff::Reader reader(diag);
    reader.add_document("in", input);
    Output o;
    roff::Line line;
    while (reader.next(line)) {
        switch (line.kind) {
        case roff::LineKind::Text: o.text += "Text " + quoted(line.text) + "\n"; break;
        case roff::LineKind::Call:
            o.text += "Call " + line.name;
            for (const auto& a : line.args) o.text += " " + quoted(a);
            o.text += "\n";
            break;
        case roff::LineKind::Block:
            o.text += "Block " + line.name + " " + std::to_string(line.body.size()) + "\n";
            break;
        }
    }
    o.messages = diag.messages();
    return o;
}

Output tree_of(const std::string& input, format::Package package) {
    Diagnostics diag(nullptr);
    diag.keep_messages(true);
    roff::Reader reader(diag);
    reader.add_document("in", input);
    tree::Document doc = format::build_document(reader, package);
    return {tree::dump(*doc.root), diag.messages()};
}

Output latex_body(const std::string& input, format::Package package) {
    Diagnostics diag(nullptr);
    diag.keep_messages(true);
    roff::Reader reader(diag);
    reader.add_document("in", input);
    tree::Document doc = format::build_document(reader, package);
    std::string out;
    latex::write_document(doc, {}, out);
    std::size_t begin = out.find("\\begin{document}\n");
    std::size_t end = out.rfind("\\end{document}");
    if (begin != std::string::npos && end != std::string::npos) {
        begin += 17;
        // The .TH line of manual pages stays out of the body.
        if (out.compare(begin, 9, "\\manpage{") == 0) begin = out.find('\n', begin) + 1;
        out = out.substr(begin, end - begin);
    }
    return {out, diag.messages()};
}

}  // namespace kwilt::groff::test
