// Measuring the machine's limits (machine_limits.hpp) on the CPU a run uses.
#pragma once

#include <optional>

#include "machine_limits.hpp"

namespace matrix_bench {

// Repetitions of each measurement, each a fraction of a millisecond where
// the working set allows: on a CPU shared with other work, a short
// repetition is less often preempted, so most repetitions stay clean and
// the median with them.
inline constexpr int limit_repetitions = 15;

// Measures on `cpu` (this thread pinned there for the while, then
// restored), or wherever the thread runs when none is given or pinning
// fails (`cpu` is then empty in the result). The caches are read from that
// CPU's sysfs directory below `root`. Every figure is measured twice and
// keeps the faster: about a second on a current x86 core.
MachineLimits measure_machine_limits(std::optional<int> cpu,
                                     const std::filesystem::path& root = "/");

}  // namespace matrix_bench
