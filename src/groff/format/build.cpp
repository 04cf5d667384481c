// The loop of the macro-package layer: every line of the roff layer goes
// to the package's macros, the shared layout requests, or the text filler.
// The package is the one asked for, unless the document's first macro says
// plainly that it is the other kind.
#include "groff/format/format.h"
#include "groff/format/packages.h"

namespace kwilt::groff::format {

namespace {

bool is_ms_only(const std::string& name) {
    return name == "TL" || name == "RP" || name == "NH" || name == "AU" || name == "ND";
}

}  // namespace

tree::Document build_document(roff::Reader& reader, Package package) {
    tree::Document doc;
    Formatter f(reader, doc);
    std::unique_ptr<MacroPackage> macros;
    auto start = [&](Package p) {
        macros = p == Package::Man ? make_man_macros(f) : make_ms_macros(f);
        doc.info.manual_page = p == Package::Man;
        f.dispatch = [&f, m = macros.get()](const roff::Line& l) {
            switch (l.kind) {
            case roff::LineKind::Text: m->text_line(l); break;
            case roff::LineKind::Block: m->block(l); break;
            case roff::LineKind::Call:
                if (!m->call(l) && !f.layout_request(l)) f.unknown(l);
                break;
            }
        };
    };
    roff::Line line;
    while (reader.next(line)) {
        if (!macros && line.kind == roff::LineKind::Call && !f.layout_request(line)) {
            if (package == Package::Ms && line.name == "TH") package = Package::Man;
            else if (package == Package::Man && is_ms_only(line.name)) package = Package::Ms;
        } else if (!macros && line.kind == roff::LineKind::Call) {
            continue;  // a layout request before the first macro has been run
        }
        if (!macros) start(package);
        f.dispatch(line);
    }
    if (!macros) start(package);
    macros->finish();
    tree::repair(*doc.root);
    return doc;
}

}  // namespace kwilt::groff::format
