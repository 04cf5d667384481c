// What the LaTeX writer's files share: the output with its line state, and
// the entry points for blocks, inlines, tables and mathematics.
#pragma once

#include <functional>
#include <string>

#include "groff/latex/latex.h"

namespace kwilt::groff::latex {

struct Writer {
    std::string& out;
    const WriterOptions& options;
    bool line_has_text = false;  // something printable since the last \\ or paragraph
    // The last command may take an optional argument or a star (\\, \item):
    // text that begins with [ or * must not be read as one.
    bool guard_next_text = false;
    std::size_t run = 0;  // bytes of text since the last space, across fonts

    void blocks(const tree::Node& parent);
    void block(const tree::Node& node);
    void inlines(const tree::Node& parent);
    void inline_node(const tree::Node& node);
    void text(const tree::Node& node);
    // Ends the output line unless it is already ended.
    void newline();
};

// table.cpp
void write_table(Writer& w, const tree::Node& table);
// math.cpp: an InlineMath as TeX math, in $ or, among kept lines (alltt),
// in a command that gives the math characters their meaning back; a
// displayed Equation with its environment, alignment and label.
void write_inline_math(Writer& w, const tree::Node& math, bool kept_lines);
void write_equation(Writer& w, const tree::Node& equation);

// picture.cpp: a picture's geometry as a centred tikzpicture; text(k)
// writes the k-th text's LaTeX.
// place: a tree::PicturePlace.
void write_picture(Writer& w, const tree::Picture& picture, std::int32_t place,
                   const std::function<void(std::size_t)>& text);

// The LaTeX for a character outside ASCII: a text command, math in
// \ensuremath, or the UTF-8 itself where the fonts hold it. math selects the
// form for math mode. Returns false for a character nothing is known of.
bool unicode_to_latex(char32_t cp, bool math, std::string& out);

}  // namespace kwilt::groff::latex
