// What the system tells about conditions that make timings noisy, and the
// machine probes that differ between Linux and macOS. Nothing here fails:
// information the system does not give is "unknown" (or empty).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cpu_busy.hpp"

namespace matrix_bench {

struct LoadAverages {
    double one_minute = 0;
    double five_minutes = 0;
    double fifteen_minutes = 0;
};

struct SystemState {
    std::optional<LoadAverages> load;  // none when getloadavg fails
    // The scaling governor of the online CPUs: one name when they agree,
    // the distinct names joined by "," when they do not, or "unknown".
    std::string governor = "unknown";
    std::string boost = "unknown";        // "on", "off" or "unknown"
    std::string hypervisor = "unknown";   // "yes", "no" or "unknown"
    std::string online_cpus = "unknown";  // the kernel's list, e.g. "0-7"
    unsigned online_cpu_count = 0;        // 0 when unknown
    // Each CPU's busy share in a short sample; empty when not sampled.
    BusyShares busy_shares;
};

// Reads the state now; call it before and after a run.
SystemState read_system_state();

// The file-based part of read_system_state, reading /sys and /proc below
// `root` (normally "/"); the load average stays empty.
SystemState read_system_files(const std::filesystem::path& root);

// Warnings for the terminal before a run: the governor is known and is not
// "performance". How busy the CPUs are comes from a sample taken now (see
// cpu_watch.hpp), not from the load average, which trails by a minute.
std::vector<std::string> noise_warnings(const SystemState& state);

// Counts the CPUs in a kernel CPU list such as "0-3,6,8-9"; 0 when the text
// is not one.
unsigned count_cpu_list(const std::string& list);

// The CPU's model name, or "unknown".
std::string cpu_name();
// The CPU's full model: its model name and, where /proc/cpuinfo gives them
// (x86), family, model and stepping, which tell CPUs apart where a hypervisor
// shortens the name: "AMD EPYC (family 26, model 2, stepping 1)". On macOS
// the brand string. "unknown" when the system says nothing.
std::string cpu_model();
std::string cpu_model_from_cpuinfo(const std::string& cpuinfo);
// This machine's host name, or "unknown".
std::string host_name();
// The model name in the text of /proc/cpuinfo ("model name", else "Hardware").
std::string cpu_name_from_cpuinfo(const std::string& cpuinfo);
// "yes" or "no" from the text of /proc/cpuinfo on x86, where the flags line
// carries "hypervisor" inside a virtual machine; "unknown" without flags.
std::string hypervisor_from_cpuinfo(const std::string& cpuinfo);

}  // namespace matrix_bench
