// The data caches of one CPU as the system lists them: each level's size,
// from the first level to the last, for choosing sizes whose working set
// stays in a cache.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace matrix_bench {

struct CacheLevel {
    int level = 0;
    std::uint64_t bytes = 0;
};

// CPU `cpu`'s data and unified caches under `root` (normally "/"), one per
// level in ascending order; empty where the system does not say (no
// /sys/devices/system/cpu/cpuN/cache).
std::vector<CacheLevel> data_cache_levels(int cpu = 0, const std::filesystem::path& root = "/");

// "48K", "1024K", "32M" as sysfs writes a cache's size; 0 for anything else.
std::uint64_t cache_size_bytes(const std::string& text);

}  // namespace matrix_bench
