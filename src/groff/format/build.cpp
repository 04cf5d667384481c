// The loop of the macro-package layer: every line of the roff layer goes
// to the package's macros, the shared layout requests, or the text filler.
// The package is the one asked for, unless the document's first macro says
// plainly that it is another kind; a first .Dd chooses the mdoc macros.
// With me asked for, me is kept, as groff -me keeps it.
#include <optional>

#include "groff/format/format.h"
#include "groff/format/packages.h"

namespace kwilt::groff::format {

namespace {

bool is_ms_only(const std::string& name) {
    return name == "TL" || name == "RP" || name == "NH" || name == "AU" || name == "ND";
}

// A region the roff layer could not cut out of the file (one inside a
// condition's block reaches here as a call): its lines are gathered up to
// the call that ends it, as the preprocessor would have seen them.
roff::Line gather_region(roff::Reader& reader, const roff::Line& start, const roff::Region& region) {
    roff::Line block;
    block.kind = roff::LineKind::Block;
    block.pos = start.pos;
    block.name = start.name;
    block.args = start.args;
    roff::Line line;
    // The last line length set before the first macro: the package's pages
    // may take it.
    std::optional<roff::Line> early_ll;
    while (reader.next(line)) {
        if (line.kind == roff::LineKind::Call && region.ends_with(line.name)) {
            block.flyback = line.name == region.other_end;
            return block;
        }
        if (line.kind == roff::LineKind::Text) {
            block.body.push_back(line.text);
        } else if (line.kind == roff::LineKind::Call) {
            std::string text = "." + line.name;
            for (const std::string& a : line.args)
                text += a.find_first_of(" \t") == std::string::npos && !a.empty() ? " " + a
                                                                           : " \"" + a + "\"";
            block.body.push_back(std::move(text));
        } else {
            block.body.insert(block.body.end(), line.body.begin(), line.body.end());
        }
    }
    reader.diagnostics().report(Message::RegionNotEnded, start.pos, start.name, region.end);
    return block;
}

}  // namespace

tree::Document build_document(roff::Reader& reader, Package package) {
    tree::Document doc;
    Formatter f(reader, doc);
    std::unique_ptr<MacroPackage> macros;
    bool mdoc = false;  // the first macro was .Dd: a BSD manual page
    auto start = [&](Package p) {
        macros = mdoc                ? make_mdoc_macros(f)
                 : p == Package::Man ? make_man_macros(f)
                 : p == Package::Me  ? make_me_macros(f)
                                     : make_ms_macros(f);
        doc.info.manual_page = p == Package::Man;
        f.dispatch = [&f, &reader, m = macros.get()](const roff::Line& l) {
            switch (l.kind) {
            case roff::LineKind::Text: m->text_line(l); break;
            case roff::LineKind::Block: m->block(l); break;
            case roff::LineKind::Call:
                if (const roff::Region* r = roff::region_opened_by(l.name)) {
                    m->block(gather_region(reader, l, *r));
                    break;
                }
                if (!m->call(l) && !f.layout_request(l)) f.unknown(l);
                break;
            }
        };
    };
    // The package asked for is loaded first, as groff loads it; a document
    // that turns out to be of the other kind has that one's names from its
    // first macro on.
    auto load_names = [&] {
        reader.set_package_macros(mdoc                      ? mdoc_macro_names()
                                  : package == Package::Man ? man_macro_names()
                                  : package == Package::Me  ? me_macro_names()
                                                            : ms_macro_names());
    };
    load_names();
    roff::Line line;
    // The last line length set before the first macro: the package's pages
    // may take it.
    std::optional<roff::Line> early_ll;
    while (reader.next(line) && !f.tree_full(line.pos)) {
        if (!macros && line.kind == roff::LineKind::Call && !f.layout_request(line)) {
            if (package == Package::Me) {
                // groff -me reads every document with me.
            } else if (line.name == "Dd") {
                mdoc = true;
                package = Package::Man;
            } else if (package == Package::Ms && line.name == "TH") {
                package = Package::Man;
            } else if (package == Package::Man && is_ms_only(line.name)) {
                package = Package::Ms;
            } else if (starts_me_document(line.name)) {
                package = Package::Me;
            }
            load_names();
        } else if (!macros && line.kind == roff::LineKind::Call) {
            // A layout request before the first macro has been run.
            if (line.name == "ll") early_ll = line;
            continue;
        }
        if (!macros) {
            start(package);
            if (early_ll) macros->before_start(*early_ll);
        }
        f.dispatch(line);
    }
    if (!macros) start(package);
    macros->finish();
    tree::repair(*doc.root);
    const std::vector<tree::Problem> problems = tree::validate(doc);
    for (const tree::Problem& p : problems) {
        if (p.kept) reader.diagnostics().report(Message::NodeSetOutside, p.node);
        else reader.diagnostics().report(Message::NodeLeftOut, p.node);
    }
    // What moved may leave a container empty, or texts side by side.
    if (!problems.empty()) tree::repair(*doc.root);
    return doc;
}

}  // namespace kwilt::groff::format
