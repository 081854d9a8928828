// Each build's start, cold kernel and warm kernel set against the
// baseline's, one row a build: what a run of one fresh process per kernel
// shows at the smallest size (a JIT runtime still interpreting, a start
// that dwarfs the kernel) apart from what it shows once the loops run warm.
//
// - start: the median wall time less the kernel median at each program's
//   smallest size the build measured (the runtime's start and the files),
//   the median over the programs;
// - cold: the build's time over the baseline's at each program's smallest
//   size;
// - warm: the same at the program's warm size: the largest size the
//   baseline measured whose working set (the kernel's arrays, programs.hpp)
//   fits the last-level cache, so that a baseline bound by main memory does
//   not shrink every ratio; a build that stopped below it is compared at its
//   largest size, marked. Without cache sizes: the largest size measured.
// - still warming up: the build's time over the baseline's fell from the
//   second largest in-cache size to the warm size beyond both intervals.
// - the geometric means over the programs of the cold and the warm ratios.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comparison.hpp"

namespace matrix_bench {

// How many times as long as the baseline a build took in one case, with
// the 95 % interval of that multiple where the ratio has one.
struct TimeMultiple {
    std::int32_t n = 0;
    double times = 0;
    std::optional<double> low, high;
};

struct ProgramColdWarm {
    std::optional<TimeMultiple> cold;
    std::optional<TimeMultiple> warm;
    bool below_warm_size = false;  // warm is at the build's largest size, below the warm size
    bool still_warming_up = false;
};

struct ColdWarmRow {
    std::string build;
    std::optional<double> start_ms;
    std::vector<ProgramColdWarm> programs;  // as ColdWarmTable::programs
    std::optional<double> mean_cold, mean_warm;
};

struct ColdWarmTable {
    std::string baseline;
    std::vector<Program> programs;
    std::vector<std::optional<std::int32_t>> warm_sizes;  // per program
    std::uint64_t last_level_cache_bytes = 0;             // 0: unknown
    std::optional<double> baseline_start_ms;
    std::vector<ColdWarmRow> rows;  // the builds but the baseline
};

// Nothing with one build, or where no program was measured at two sizes.
std::optional<ColdWarmTable> cold_warm_table(const Comparison& comparison,
                                             std::uint64_t last_level_cache_bytes);

}  // namespace matrix_bench
