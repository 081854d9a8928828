// results.json: the machine, the builds with their provenance, and every
// result with its runs, its verdict and its relation to the baseline.
#pragma once

#include <nlohmann/json.hpp>

#include "comparison.hpp"
#include "result_set.hpp"

namespace matrix_bench {

// Version of the layout, written as "format_version"; files without it are
// from before builds were compared.
inline constexpr int results_format_version = 2;

nlohmann::json machine_json(const MachineDescription& machine);
nlohmann::json results_json(const ResultSet& results, const Comparison& comparison);

}  // namespace matrix_bench
