// What the ms macros define for a paper to read and what they read back:
// the package's strings (\*Q, \*(DY, the accents ...) and registers (PS, PI
// ...), the date, and the page-decoration strings. Internal to the
// macro-package layer; ms.cpp holds the macros themselves.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "groff/roff/roff.h"

namespace kwilt::groff::format::ms {

// The centre of the page head ms starts with (the page number between
// hyphens); the other parts of the heads and feet start empty.
constexpr std::string_view DEFAULT_CENTER_HEAD = "\\(hy%\\(hy";

// Defines the strings and registers ms starts with, leaving alone those
// the paper defined before its first macro. A later .ds or .nr of the
// paper replaces them as it would replace ms's own.
void define_defaults(roff::Reader& reader);

// The Berkeley accent strings that .AM brings (\*8, \*v, \*o ...).
void define_more_accents(roff::Reader& reader);

// Today's date; SOURCE_DATE_EPOCH, when set, stands for today so that
// builds can be repeated. Empty parts when the clock cannot be read.
struct Date {
    int day = 0;
    std::string_view month;  // its English name
    int year = 0;
};
Date today_date();
// Today's date as ms prints it ("14 December 2026").
std::string today();

// ms's accent strings stand before the letter they mark (\*'e); the
// combining marks they give are moved after their letter, where Unicode
// text has them. Text without accent strings comes back unchanged.
std::string place_accents(std::string_view text);

// The three parts of a three-part title ('left'center'right', any
// delimiter), as .OH, .EH, .OF and .EF give them.
std::array<std::string, 3> title_parts(std::string_view text);

}  // namespace kwilt::groff::format::ms
