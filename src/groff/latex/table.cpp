// Table nodes as tabular environments.
#include <algorithm>

#include "groff/latex/writer.h"

namespace kwilt::groff::latex {

void write_table(Writer& w, const tree::Node& table) {
    w.newline();
    auto columns = static_cast<std::size_t>(std::clamp(table.value, 1, 200));
    w.out += "\\begin{center}\n\\begin{tabular}{" + std::string(columns, 'l') + "}\n";
    for (const auto& row : table.children) {
        std::size_t k = 0;
        for (const auto& cell : row->children) {
            if (k >= columns) break;
            if (k++) w.out += " & ";
            w.inlines(*cell);
        }
        w.out += " \\\\\n";
    }
    w.out += "\\end{tabular}\n\\end{center}\n";
    w.line_has_text = false;
}

}  // namespace kwilt::groff::latex
