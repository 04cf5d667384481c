// eqn regions as math nodes. This first reading keeps an equation's words
// in order as one row; the grammar comes next.
#include "groff/eqn/eqn.h"

#include <sstream>

namespace kwilt::groff::eqn {

namespace {

std::unique_ptr<tree::Node> row_of(std::string_view text) {
    auto row = std::make_unique<tree::Node>(tree::Kind::MathRow);
    std::istringstream words{std::string(text)};
    std::string w;
    while (words >> w) {
        tree::Node* n = row->add(tree::Kind::MathIdent);
        n->text = w;
    }
    return row;
}

}  // namespace

std::unique_ptr<tree::Node> build_display(EqnState&, const roff::Line& block, roff::Reader&) {
    std::string text;
    for (const std::string& l : block.body) {
        if (!l.empty() && l[0] == '.') continue;
        text += l + " ";
    }
    auto eq = std::make_unique<tree::Node>(tree::Kind::Equation);
    eq->line = block.pos.line;
    if (!block.args.empty()) eq->text = block.args.back();
    auto row = row_of(text);
    if (row->children.empty()) return nullptr;
    eq->add(std::move(row));
    return eq;
}

std::unique_ptr<tree::Node> build_inline(EqnState&, std::string_view text, Position, roff::Reader&) {
    auto row = row_of(text);
    if (row->children.empty()) return nullptr;
    auto m = std::make_unique<tree::Node>(tree::Kind::InlineMath);
    m->add(std::move(row));
    return m;
}

}  // namespace kwilt::groff::eqn
