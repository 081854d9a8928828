// How much memory a case may use now: what the kernel says is available
// without swapping, bounded by the memory limits of the control groups this
// process runs in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace matrix_bench {

struct MemoryAvailable {
    std::uint64_t bytes = 0;
    std::string source;  // "MemAvailable", "control group /x", or the variable below
};

// Tests lower the figure with this variable, a number of bytes; nothing else
// should set it.
inline constexpr const char* memory_available_variable = "MATRIX_BENCH_MEMORY_AVAILABLE";

// The smallest of MemAvailable in /proc/meminfo and, for each control group
// from this process's own up to the root (cgroup v2 memory.max minus
// memory.current, or v1 memory.limit_in_bytes minus memory.usage_in_bytes),
// its headroom. Nothing when none of them can be read (not Linux).
std::optional<MemoryAvailable> memory_available();

// MemAvailable in bytes from the text of /proc/meminfo.
std::optional<std::uint64_t> parse_mem_available(const std::string& meminfo);

// The headroom under a limit: nothing for "max" or a limit so large that it
// stands for none; 0 when the usage is at or over the limit.
std::optional<std::uint64_t> headroom(const std::string& limit, const std::string& usage);

}  // namespace matrix_bench
