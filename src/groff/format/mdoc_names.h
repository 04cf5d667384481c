// What mdoc's .St and .Lb print for the standards and libraries it knows.
// Internal to the macro-package layer; mdoc.cpp holds the macros.
#pragma once

#include <string_view>

namespace kwilt::groff::format::mdoc {

// The name of a standard as .St prints it ("-p1003.1-2008" gives "IEEE Std
// 1003.1-2008 (\(lqPOSIX.1\(rq)"), in troff's own notation; empty when
// mdoc does not know the flag.
std::string_view standard(std::string_view flag);

// The description .Lb prints for a library ("libc" gives "Standard C\~Library
// (libc, \-lc)"); empty when mdoc has none.
std::string_view library(std::string_view name);

}  // namespace kwilt::groff::format::mdoc
