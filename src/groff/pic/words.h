// The tables of the pic reader and the text it makes of numbers: the style
// variables with their defaults, keywords, corners and object types, the
// colour names, sprintf's formats.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "groff/pic/objects.h"

namespace kwilt::groff::pic {

struct StyleVariable {
    std::string_view name;
    double value;     // the default, in inches where it is a size
    bool dimension;   // a size: `scale = n` sets it to n times its default
};

// Every style variable, sorted by name.
std::span<const StyleVariable> style_variables();
const StyleVariable* style_variable(std::string_view name);

// Words that never name a variable: after an attribute that may take a
// number, a word is that number only when it is none of these.
bool is_keyword(std::string_view word);
// A corner by its name after a dot (.ne, .top) or before "of" (north of).
std::optional<Corner> dot_corner(std::string_view name);
std::optional<Corner> word_corner(std::string_view name);
// The type of object a word names (box ... move), and each type's name.
std::optional<ObjectType> object_type(std::string_view word);
std::string_view type_name(ObjectType type);

// A colour's 0xRRGGBB by its name as groff's devices know it ("yellow",
// "goldenrod", "grey50") or as "#rrggbb"; false for an unknown name.
bool colour_value(std::string_view name, std::uint32_t& rgb);

// A number as pic prints it (printf's %g).
std::string number_text(double value);

// sprintf's text: format with its %e %f %g (flags, width and precision
// allowed) and %% filled from args, or what is wrong with the format.
enum class FormatResult : std::uint8_t { Done, BadConversion, TooFewNumbers };
FormatResult format_text(std::string_view format, std::span<const double> args, std::string& out);

}  // namespace kwilt::groff::pic
