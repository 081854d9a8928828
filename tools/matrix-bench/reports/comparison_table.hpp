// The table of builds: a row per build and case, a geometric-mean row per
// build when there are several, and the notes its cells need; the terminal,
// results.md and report.html each render it (table_model.hpp).
#pragma once

#include "comparison.hpp"
#include "table_model.hpp"

namespace matrix_bench {

// The rows point into `comparison`, which must outlive the table.
Table comparison_table(const Comparison& comparison);

}  // namespace matrix_bench
