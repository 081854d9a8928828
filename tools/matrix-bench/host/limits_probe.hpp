// Measuring the machine's limits (machine_limits.hpp) on the CPU a run uses.
#pragma once

#include <optional>

#include "machine_limits.hpp"

namespace matrix_bench {

// Repetitions of each measurement; nine give a 95 % interval of the median.
inline constexpr int limit_repetitions = 9;

// Measures on `cpu` (this thread pinned there for the while, then
// restored), or wherever the thread runs when none is given or pinning
// fails (`cpu` is then empty in the result). The caches are read from that
// CPU's sysfs directory below `root`. About a second on a current x86 core.
MachineLimits measure_machine_limits(std::optional<int> cpu,
                                     const std::filesystem::path& root = "/");

}  // namespace matrix_bench
