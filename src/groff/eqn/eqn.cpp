// eqn's two ways in: a displayed equation between .EQ and .EN, with ms's
// alignment letter and label, and an in-line equation between the delim
// characters. Both share the defines and the global font of EqnState.
#include "groff/eqn/eqn.h"

#include "groff/eqn/lexer.h"

namespace kwilt::groff::eqn {

namespace {

// gfont changes the letter font of every equation after it.
std::unique_ptr<tree::Node> in_global_font(const EqnState& state, std::unique_ptr<tree::Node> math) {
    const std::string& f = state.gfont;
    if (f.empty() || f == "I" || f == "2" || f == "italic") return math;
    auto font = std::make_unique<tree::Node>(tree::Kind::MathFont);
    if (f == "B" || f == "3" || f == "bold") font->style.bold = true;
    else if (f == "BI" || f == "4") font->style.bold = font->style.italic = true;
    else if (f == "CW" || f == "C" || f == "CR") font->style.mono = true;
    font->add(std::move(math));
    return font;
}

std::unique_ptr<tree::Node> parse(EqnState& state, roff::Reader& reader, Position at,
                                  std::string_view text) {
    Lexer lexer(state, reader, at, text);
    std::unique_ptr<tree::Node> math = parse_equation(lexer);
    if (!math) return nullptr;
    return in_global_font(state, std::move(math));
}

}  // namespace

std::unique_ptr<tree::Node> build_display(EqnState& state, const roff::Line& block,
                                          roff::Reader& reader) {
    std::string text;
    for (const std::string& l : block.body) {
        text += l;
        text += '\n';
    }
    Position first = block.pos;
    ++first.line;
    std::unique_ptr<tree::Node> math = parse(state, reader, first, text);
    if (!math) return nullptr;

    auto eq = std::make_unique<tree::Node>(tree::Kind::Equation);
    eq->line = block.pos.line;
    std::size_t label = 0;
    if (!block.args.empty()) {
        const std::string& a = block.args[0];
        if (a == "L") eq->value = tree::EQ_LEFT;
        if (a == "I") eq->value = tree::EQ_INDENT;
        if (a == "L" || a == "I" || a == "C") label = 1;
    }
    if (label < block.args.size()) {
        for (const roff::Token& t : reader.tokens(block.args[label], block.pos))
            if (t.kind == roff::TokenKind::Text) eq->text += t.text;
    }
    eq->add(std::move(math));
    return eq;
}

std::unique_ptr<tree::Node> build_inline(EqnState& state, std::string_view text, Position at,
                                         roff::Reader& reader) {
    std::unique_ptr<tree::Node> math = parse(state, reader, at, text);
    if (!math) return nullptr;
    auto m = std::make_unique<tree::Node>(tree::Kind::InlineMath);
    m->add(std::move(math));
    return m;
}

}  // namespace kwilt::groff::eqn
