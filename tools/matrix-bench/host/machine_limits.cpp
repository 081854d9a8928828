/*
 * Turns finished measurements into what readers ask for: the level that holds a working set, a
 * level's bandwidth for one mix, and a summary line. describe_limits calls level_bandwidth for
 * each level, which selects steps from the mix's ladder by cache size. The last cache is taken as
 * the largest, so the vector must stay ascending by level.
 */
#include "machine_limits.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace matrix_bench {

namespace {

// access_mix_name indexes this by the enumerator's value, so the names must keep the order of
// AccessMix.
constexpr std::array<std::string_view, 3> mix_names{"two_reads_one_write", "read_only",
                                                    "read_write"};
// Indexed by MemoryLevel's value: L1 is 0, one less than the cache's own level number.
constexpr std::array<std::string_view, 4> level_names{"L1", "L2", "L3", "memory"};

// The cache at `level` (1 for L1), if the machine has it.
const CacheLevel* cache_at(const std::vector<CacheLevel>& caches, int level) {
    for (const CacheLevel& cache : caches)
        if (cache.level == level) return &cache;
    // Null means there is no such level; otherwise the pointer is into the caller's vector and
    // lasts only as long as its elements stay put.
    return nullptr;
}

}  // namespace

std::string_view access_mix_name(AccessMix mix) { return mix_names[static_cast<std::size_t>(mix)]; }

std::string_view memory_level_name(MemoryLevel level) {
    return level_names[static_cast<std::size_t>(level)];
}

MemoryLevel level_holding(const std::vector<CacheLevel>& caches, double bytes) {
    // A size equal to the cache's still fits. With an L1 of 32 KiB and an L2 of 1 MiB, 40 KiB
    // passes over L1 and gives 2 - 1 = 1, which is l2. A cache beyond level 3 has no enumerator
    // and is skipped, so its range counts as memory.
    for (const CacheLevel& cache : caches)
        if (cache.level >= 1 && cache.level <= 3 && bytes <= static_cast<double>(cache.bytes))
            return static_cast<MemoryLevel>(cache.level - 1);
    return MemoryLevel::memory;
}

std::optional<MeasuredRate> level_bandwidth(const MachineLimits& limits, AccessMix mix,
                                            MemoryLevel level) {
    if (limits.caches.empty()) return std::nullopt;
    std::vector<MeasuredRate> plateau;
    if (level == MemoryLevel::memory) {
        const double lowest = 4.0 * static_cast<double>(limits.caches.back().bytes);
        for (const LadderStep& step : limits.ladder(mix))
            if (static_cast<double>(step.working_set_bytes) >= lowest) {
                // One step is enough here, and the median below returns it unchanged.
                plateau.push_back(step.gb_per_s);
                break;
            }
    } else {
        const int number = static_cast<int>(level) + 1;
        const CacheLevel* cache = cache_at(limits.caches, number);
        if (!cache) return std::nullopt;
        const CacheLevel* below = cache_at(limits.caches, number - 1);
        // With an L1 of 32 KiB and an L2 of 1 MiB, L2 takes the steps from 32769 bytes to 512 KiB:
        // 64, 128, 256 and 512 KiB. For L1 the search for level 0 finds nothing, so the range
        // starts at 0.
        const std::uint64_t lowest = below ? below->bytes + 1 : 0;
        for (const LadderStep& step : limits.ladder(mix))
            if (step.working_set_bytes >= lowest && step.working_set_bytes <= cache->bytes / 2)
                plateau.push_back(step.gb_per_s);
    }
    // A cache no more than twice the size of the one below ends up here, as its half does not pass
    // the lower bound. The return also keeps size() - 1 below from wrapping.
    if (plateau.empty()) return std::nullopt;
    // The plateau's median step, or the mean of its two middle ones, with
    // their intervals' outer ends.
    std::sort(plateau.begin(), plateau.end(),
              [](const MeasuredRate& a, const MeasuredRate& b) { return a.median < b.median; });
    // Four steps give indices 2 and 1, five give 2 and 2, so an odd count averages the middle step
    // with itself.
    const MeasuredRate& upper = plateau[plateau.size() / 2];
    const MeasuredRate& lower = plateau[(plateau.size() - 1) / 2];
    return MeasuredRate{(lower.median + upper.median) / 2, std::min(lower.low, upper.low),
                        std::max(lower.high, upper.high)};
}

std::string describe_limits(const MachineLimits& limits) {
    // A level without a rate is left out of the line rather than shown as 0.
    std::vector<std::string> levels;
    for (MemoryLevel level :
         {MemoryLevel::l1, MemoryLevel::l2, MemoryLevel::l3, MemoryLevel::memory})
        if (const auto rate = level_bandwidth(limits, AccessMix::read_only, level))
            levels.push_back(fmt::format("{} {:.3g}", memory_level_name(level), rate->median));
    return fmt::format(
        "limits of {} measured in {:.1f} s: {:.3g} GFLOP/s multiplies and adds{}",
        limits.cpu ? fmt::format("CPU {}", *limits.cpu) : "an unpinned CPU", limits.seconds,
        limits.peak_gflops.median,
        levels.empty() ? "" : fmt::format("; read only, GB/s: {}", fmt::join(levels, ", ")));
}

std::vector<std::uint64_t> ladder_working_sets(const std::vector<CacheLevel>& caches) {
    // The 16 MiB fallback ends the ladder at 64 MiB, which makes 13 sizes.
    const std::uint64_t largest = caches.empty() ? std::uint64_t{16} << 20 : caches.back().bytes;
    std::vector<std::uint64_t> sizes;
    for (std::uint64_t bytes = std::uint64_t{16} << 10; bytes <= 4 * largest; bytes *= 2)
        sizes.push_back(bytes);
    return sizes;
}

}  // namespace matrix_bench
