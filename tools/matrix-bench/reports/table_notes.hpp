// The notes under the tables, each made by one function from the figures it
// explains and the constants it quotes (the confidence level, the fewest
// runs with an interval at it, the marks).
#pragma once

#include <string>
#include <vector>

#include "comparison.hpp"

namespace matrix_bench {

// "95 %": the confidence level of every interval, as the notes quote it.
std::string level_text();

// The notes under the table of builds (results.md, report.html): what its
// columns hold, why rows carry the marks, how ratios are called, and which
// builds broke the programs' contract. Lines, each ending in a line feed.
std::string comparison_notes(const Comparison& comparison);

// What the machines view holds, for `machines` machines: its cells, the
// mark where `marked`, the missing ± where `without_precision`, then each
// of `problems` as an item.
struct MachinesFacts {
    std::vector<std::string> machines;
    bool marked = false;
    bool without_precision = false;
    std::vector<std::string> problems;  // "a, dense-product n=64: FAILED: ..."
};
std::string machines_notes(const MachinesFacts& facts);

}  // namespace matrix_bench
