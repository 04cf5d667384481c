// eqn for the -g reading: equations parsed by eqn's grammar into math nodes
// of the document tree, displayed (.EQ/.EN) or in-line (between the delim
// characters). Knows neither input bytes nor LaTeX.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "groff/roff/roff.h"
#include "groff/tree/node.h"

namespace kwilt::groff::eqn {

struct Define {
    std::string body;
    bool takes_arguments = true;  // false for sdefine: name(...) is no call
};

// What lasts from one equation to the next: defines, global size and font.
struct EqnState {
    std::map<std::string, Define, std::less<>> defines;
    std::string gfont;  // the letter font named by gfont; empty: italic
    int gsize = 0;      // points given by gsize; 0: the text's size
    std::size_t expanded_bytes = 0;  // brought in by defines in the whole document
    bool expansion_exhausted = false;  // past the document's limit: defines stay words
};

// A displayed equation (an Equation node with its label and alignment), or
// nullptr when the region only defines or sets things.
std::unique_ptr<tree::Node> build_display(EqnState& state, const roff::Line& block,
                                          roff::Reader& reader);
// An in-line equation (an InlineMath node), or nullptr when it is empty.
// at is the line it came from, for messages.
std::unique_ptr<tree::Node> build_inline(EqnState& state, std::string_view text, Position at,
                                         roff::Reader& reader);

}  // namespace kwilt::groff::eqn
