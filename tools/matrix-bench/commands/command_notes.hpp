// What every command prints beside its results: notes on standard error,
// each line after "matrix-bench: "; and the exit statuses the commands share.
#pragma once

#include <string>
#include <vector>

#include "suite_run.hpp"

namespace matrix_bench {

// Bad options, or a command refused before it started (see each command).
inline constexpr int usage_error = 2;

void print_notes(const std::vector<std::string>& notes);

// The texts with "warning: " before each.
std::vector<std::string> warnings(const std::vector<std::string>& texts);

// 0 when every result succeeded, else 1.
int exit_status_of(const std::vector<CaseResult>& results);

}  // namespace matrix_bench
