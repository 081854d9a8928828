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

// No check failed or was not run: each passed, or was not judged where the
// machine could not tell (the exit status is then 0).
bool all_passed(const std::vector<CheckResult>& results);

}  // namespace matrix_bench
