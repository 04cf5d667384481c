// tbl regions as Table nodes. This first reading takes the format from the
// line that ends with a period and splits data rows at the tab character;
// options, spans, rules and text blocks come next.
#include "groff/tbl/tbl.h"

#include "groff/format/format.h"

namespace kwilt::groff::tbl {

void build_table(format::Formatter& f, const roff::Line& block) {
    std::size_t i = 0;
    // Options end with ';', the format with '.'.
    if (i < block.body.size() && block.body[i].find(';') != std::string::npos) ++i;
    while (i < block.body.size() && block.body[i].find('.') == std::string::npos) ++i;
    ++i;
    tree::Node* table = f.add_block(tree::Kind::Table);
    table->line = block.pos.line;
    std::size_t columns = 0;
    for (; i < block.body.size(); ++i) {
        const std::string& l = block.body[i];
        if (!l.empty() && l[0] == '.') continue;
        tree::Node* row = table->add(tree::Kind::Row);
        std::size_t start = 0, cells = 0;
        for (;;) {
            std::size_t tab = l.find('\t', start);
            tree::Node* cell = row->add(tree::Kind::Cell);
            Position at{block.pos.file, block.pos.line};
            for (auto& n : f.inlines(l.substr(start, tab == std::string::npos ? std::string::npos : tab - start), at))
                cell->add(std::move(n));
            ++cells;
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        columns = std::max(columns, cells);
    }
    table->value = static_cast<std::int32_t>(columns);
}

}  // namespace kwilt::groff::tbl
