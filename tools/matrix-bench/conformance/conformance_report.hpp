// The checks' outcomes for people (a table with the failures spelt out)
// and for scripts (JSON).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check_result.hpp"
#include "conformance.hpp"

namespace matrix_bench {

// One row per program and check: its outcome, and for a failure what was
// expected and what happened; then a line of counts.
std::string conformance_table(const std::vector<CheckResult>& results);

// {"directory", "suffix", "policy", "passed", "counts", "checks": [...]}.
nlohmann::json conformance_json(const ConformSettings& settings,
                                const std::vector<CheckResult>& results);

bool all_passed(const std::vector<CheckResult>& results);

}  // namespace matrix_bench
