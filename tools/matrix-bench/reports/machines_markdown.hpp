// The machines view: saved runs from different machines side by side, one
// row per program and n and one column per machine, for `compare`.
#pragma once

#include <string>

#include "comparison.hpp"
#include "markdown_table.hpp"

namespace matrix_bench {

// The view's cells, for the Markdown and the HTML writers alike.
struct MachinesTable {
    std::vector<std::string> header;  // "program", "n", then the machines
    TableRows rows;                   // a row per case, then the geometric means
    std::string notes;                // lines, each ending in a line feed
};

// `comparison` holds one build per machine, named after it, the baseline
// machine first. Each cell is the kernel median with its precision and,
// against the baseline, the ratio as in the table of builds; a
// geometric-mean row closes the table, and notes under it explain the cells
// and list what failed or was wrong.
MachinesTable machines_table(const Comparison& comparison);
std::string machines_markdown(const Comparison& comparison);

}  // namespace matrix_bench
