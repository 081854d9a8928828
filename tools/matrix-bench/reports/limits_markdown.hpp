// The machines' limits side by side in results.md: a row per limit, a
// column per machine (the run's own, or each file's that `compare` read).
#pragma once

#include <string>

#include "markdown_table.hpp"
#include "result_set.hpp"

namespace matrix_bench {

struct LimitsTable {
    std::vector<std::string> header;  // "limit", then a label per machine
    TableRows rows;
};

// Nothing (no rows) where no machine has its limits recorded.
LimitsTable limits_table(const ResultSet& results);
// The section "## The machine's limits" with its table, or "" without rows.
std::string limits_markdown(const ResultSet& results);

}  // namespace matrix_bench
