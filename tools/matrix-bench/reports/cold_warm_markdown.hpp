// The table of each build's start, cold and warm kernel against the
// baseline (cold_warm.hpp), as Markdown with its notes: in results.md and
// report.html with each warm figure's interval, on the terminal without.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cold_warm.hpp"
#include "run_context.hpp"

namespace matrix_bench {

// The last level of the machine's data caches, 0 when it is unknown.
std::uint64_t last_level_cache_bytes(const MachineDescription& machine);

// The table's header, cells and notes, for every writer that shows it.
struct ColdWarmCells {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> notes;
};
ColdWarmCells cold_warm_cells(const ColdWarmTable& table, bool with_intervals);

std::string cold_warm_markdown(const ColdWarmTable& table, bool with_intervals);

}  // namespace matrix_bench
