// pic for the -g reading: a picture between .PS and .PE read as groff's pic
// reads it (objects, positions, blocks, variables, macros, loops) and laid
// out into its geometry: shapes and text placements in inches. The texts
// stay troff text for the macro-package layer to make inlines of. Knows
// nothing of LaTeX.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "groff/roff/roff.h"
#include "groff/tree/picture.h"

namespace kwilt::groff::pic {

// What lasts from one picture to the next, as in pic: the variables set at
// the top level of a picture, and the macros; and what the document's
// pictures have used of the limits below.
struct PicState {
    std::map<std::string, double, std::less<>> variables;
    std::map<std::string, std::string, std::less<>> macros;
    std::uint64_t random = 1;  // the state of rand(), set by srand()
    std::size_t objects = 0;
    std::size_t passes = 0;
    std::size_t expanded_bytes = 0;
};

// The limits that end a runaway picture with one message (and the picture
// kept as its source). In all the document's pictures: objects made, passes
// of loops and of copy thru, and text brought in by macros, loop bodies and
// copied files (each pass counting PIC_PASS_COST bytes more); in one
// picture: blocks, groups, bodies and parentheses nested in each other.
constexpr std::size_t PIC_MAX_OBJECTS = 100000;
constexpr std::size_t PIC_MAX_PASSES = 100000;
constexpr std::size_t PIC_MAX_EXPANSION_BYTES = std::size_t(4) << 20;
constexpr std::size_t PIC_PASS_COST = 16;
constexpr int PIC_MAX_NESTING = 64;

// A text for troff, in the order the picture made them: a label (the n-th
// label is the picture's n-th text), or a line for troff itself (a line of
// the picture that starts with a dot, or what `command` passes on) that
// applies to the labels after it.
struct RoffText {
    std::string text;
    Position pos;
    bool troff_line = false;
};

struct Picture {
    tree::Picture geometry;
    std::vector<RoffText> texts;
};

// Reads the picture of a .PS region. False when it cannot be read: a
// message said where, and the caller keeps its source.
bool read_picture(PicState& state, const roff::Line& region, roff::Reader& reader, Picture& out);

}  // namespace kwilt::groff::pic
