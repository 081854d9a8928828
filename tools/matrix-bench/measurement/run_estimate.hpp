// How long a whole run may take, told before its first case so that a user
// who did not expect hours can stop it.
#pragma once

#include <optional>
#include <string>

#include "case_estimate.hpp"
#include "suite_run.hpp"

namespace matrix_bench {

// A run whose estimate reaches this many seconds at its slow end is announced.
inline constexpr double long_run_seconds = 600;

// "this run may take 11 min to 8.4 h (the longest case, dense-product
// n=20000: 11 min to 8.4 h); stop it with Ctrl-C, or choose smaller sizes or
// fewer runs" when the slow end of the estimated time of every case the
// estimates do not refuse, summed, reaches long_run_seconds; nothing
// otherwise.
std::optional<std::string> long_run_warning(const SuiteSettings& settings);

}  // namespace matrix_bench
