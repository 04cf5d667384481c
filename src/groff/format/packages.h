// The interface of a macro package (man, mdoc, me, ms) to the build loop; internal to
// the macro-package layer.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "groff/format/format.h"

namespace kwilt::groff::format {

class MacroPackage {
public:
    virtual ~MacroPackage() = default;
    // A request or macro line: true when the package ran it.
    virtual bool call(const roff::Line& line) = 0;
    // Text lines and preprocessor regions, which a package may take over
    // (a heading whose text is on the next lines, a tag).
    virtual void text_line(const roff::Line& line) = 0;
    virtual void block(const roff::Line& line) = 0;
    // The end of the input: close what is open.
    virtual void finish() = 0;
    // A layout request that came before the package started (the page's
    // line length), already run by the formatter.
    virtual void before_start(const roff::Line& /*line*/) {}
};

// The names each package defines, for the roff layer's conditions (.if d).
std::vector<std::string_view> man_macro_names();
std::vector<std::string_view> ms_macro_names();
std::vector<std::string_view> mdoc_macro_names();
std::vector<std::string_view> me_macro_names();
// True for a macro that, first in a document, makes it an me document.
bool starts_me_document(std::string_view name);

std::unique_ptr<MacroPackage> make_man_macros(Formatter& f);
std::unique_ptr<MacroPackage> make_ms_macros(Formatter& f);
std::unique_ptr<MacroPackage> make_mdoc_macros(Formatter& f);
std::unique_ptr<MacroPackage> make_me_macros(Formatter& f);

}  // namespace kwilt::groff::format
