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

// The estimated time of every case the estimates do not refuse, summed.
TimeRange run_seconds(const SuiteSettings& settings);

// "this run may take 12 min to 2.5 h (dense-product n=8192: 10 min to 2.2 h);
// stop it with Ctrl-C, or choose smaller sizes" when the slow end reaches
// long_run_seconds; nothing otherwise.
std::optional<std::string> long_run_warning(const SuiteSettings& settings);

}  // namespace matrix_bench
