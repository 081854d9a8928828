// What the machine can do on one core, measured on the CPU the run uses:
// the peak rate of single-precision vector multiplies and adds, unfused,
// and the bandwidth of each access mix the programs make over working sets
// from the first-level cache to main memory (the ladders), with the cache
// sizes that name the levels. Each rate is the median of its repetitions
// with the order-statistic interval of statistics.hpp. limits_probe.hpp
// measures them, with the loops of limit_kernels.hpp; the model that sets
// each case against them is in measurement/case_limit.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cache_sizes.hpp"
#include "programs.hpp"

namespace matrix_bench {

// The programs' access mixes (programs.hpp), each with a ladder. Bytes
// count every element read and written.
inline constexpr std::array<AccessMix, 3> all_access_mixes{
    AccessMix::two_reads_one_write, AccessMix::read_only, AccessMix::read_write};
// "two_reads_one_write", "read_only", "read_write".
std::string_view access_mix_name(AccessMix mix);

// A rate with the 95 % interval of its median (the whole range below six
// repetitions).
struct MeasuredRate {
    double median = 0;
    double low = 0;
    double high = 0;
};

struct LadderStep {
    std::uint64_t working_set_bytes = 0;  // all the mix's arrays together
    MeasuredRate gb_per_s;
};

struct MachineLimits {
    std::optional<int> cpu;                          // the CPU measured on; none: not pinned
    MeasuredRate peak_gflops;                        // multiplies and adds, one each in turn
    std::vector<CacheLevel> caches;                  // ascending by level; empty when unknown
    std::array<std::vector<LadderStep>, 3> ladders;  // by AccessMix
    double seconds = 0;                              // how long measuring took

    const std::vector<LadderStep>& ladder(AccessMix mix) const {
        return ladders[static_cast<std::size_t>(mix)];
    }
};

// Where a working set lives: a cache level, or main memory past the last.
enum class MemoryLevel { l1, l2, l3, memory };
inline constexpr std::array<MemoryLevel, 4> all_memory_levels{MemoryLevel::l1, MemoryLevel::l2,
                                                              MemoryLevel::l3, MemoryLevel::memory};
std::string_view memory_level_name(MemoryLevel level);  // "L1", "L2", "L3", "memory"

// The first cache that holds `bytes`; memory past the largest (or with no
// caches known).
MemoryLevel level_holding(const std::vector<CacheLevel>& caches, double bytes);

// The bandwidth of a level for a mix, in GB/s: the median of the ladder's
// steps on its plateau, from above the level below's size up to half its
// own, clear of both edges (a single step on a busy machine moves by a
// tenth or more); for memory, the first step from four times the last
// cache. Nothing when the ladder has no such step or the caches are
// unknown.
std::optional<MeasuredRate> level_bandwidth(const MachineLimits& limits, AccessMix mix,
                                            MemoryLevel level);

// One line for the terminal: the peak and each level's read-only bandwidth.
// "limits of CPU 13 measured in 0.6 s: 263 GFLOP/s multiplies and adds;
// read only, GB/s: L1 497, L2 258, L3 119, memory 49".
std::string describe_limits(const MachineLimits& limits);

// The ladder's working sets: from 16 KiB, doubling, up to four times the
// largest cache (64 MiB where none is known).
std::vector<std::uint64_t> ladder_working_sets(const std::vector<CacheLevel>& caches);

}  // namespace matrix_bench
