// The machines view: saved runs from different machines side by side, one
// row per program and n and one column per machine, for `compare`; its
// Markdown and report.html's section render it (table_model.hpp).
#pragma once

#include "comparison.hpp"
#include "table_model.hpp"

namespace matrix_bench {

// `comparison` holds one build per machine, named after it, the baseline
// machine first. Each cell is the kernel median with its precision and,
// against the baseline, the ratio as in the table of builds; a
// geometric-mean row closes the table, and notes under it explain the cells
// and list what failed or was wrong.
Table machines_table(const Comparison& comparison);

}  // namespace matrix_bench
