/*
 * Renders the machines table as Markdown, with its notes after a newline.
 */
#include "machines_markdown.hpp"

#include "machines_table.hpp"

namespace matrix_bench {

std::string machines_markdown(const Comparison& comparison) {
    const Table table = machines_table(comparison);
    return table_markdown(table) + "\n" + table.notes;
}

}  // namespace matrix_bench
