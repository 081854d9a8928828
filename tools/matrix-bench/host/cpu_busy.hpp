// How busy each CPU is, read from the kernel's per-CPU time counters
// (/proc/stat) and its topology (/sys/devices/system/cpu), which Linux has
// and macOS does not: there every reading comes back empty.
//
// A CPU's busy share over an interval is the part of its counted time that
// was not idle: user, nice, system, irq, softirq and steal (time the
// hypervisor gave to someone else is lost to us too) against idle and
// iowait. A load average trails the machine by a minute; two readings a few
// hundred milliseconds apart say how busy it is now.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace matrix_bench {

// One CPU's counters, in the kernel's clock ticks since boot.
struct CpuTimes {
    int cpu = 0;
    std::uint64_t busy = 0;
    std::uint64_t total = 0;
};

// CPU number -> busy share in [0, 1].
using BusyShares = std::map<int, double>;

// The per-CPU lines ("cpuN ...") of the text of /proc/stat; the summary
// "cpu" line and malformed lines are left out.
std::vector<CpuTimes> parse_proc_stat(const std::string& text);

// The CPUs of a kernel CPU list such as "0-3,6" in ascending order; empty
// when the text is not one.
std::vector<int> parse_cpu_list(const std::string& text);

// Each CPU's busy share between two readings; a CPU missing from either, or
// whose counters did not advance, is left out.
BusyShares busy_shares_between(const std::vector<CpuTimes>& before,
                               const std::vector<CpuTimes>& after);

// The mean of the shares, or nothing when there are none.
std::optional<double> mean_busy_share(const BusyShares& shares);

// The counters now; nothing where /proc/stat cannot be read.
std::optional<std::vector<CpuTimes>> read_cpu_times();

// Two readings `duration` apart; empty where the counters cannot be read.
BusyShares sample_busy_shares(std::chrono::milliseconds duration);

// Each CPU's hardware threads of the same core (itself included), from
// cpuN/topology/thread_siblings_list below `root`/sys/devices/system/cpu;
// a CPU whose list cannot be read is its own only thread.
std::map<int, std::vector<int>> read_thread_siblings(const std::filesystem::path& root,
                                                     const std::vector<int>& cpus);

}  // namespace matrix_bench
