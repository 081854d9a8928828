// What a set of results was measured on: the machine and the date.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cache_sizes.hpp"
#include "huge_page_settings.hpp"
#include "machine_limits.hpp"

namespace matrix_bench {

struct MachineDescription {
    // Empty in results saved before host names were recorded.
    std::string host_name;
    std::string cpu;        // the model name, as the system gives it
    std::string cpu_model;  // with family, model and stepping where known
    unsigned logical_cpus = 0;
    double memory_gib = 0;
    std::string operating_system;
    // The data caches of the first CPU, by level; empty where unknown (and in
    // results saved before they were recorded).
    std::vector<CacheLevel> caches;
    // The system's transparent-huge-page settings; "unknown" in results
    // saved before they were recorded.
    HugePageSettings huge_pages;
    // Measured by a run on the CPU it chose; none for results without them.
    std::optional<MachineLimits> limits;
};

struct RunContext {
    MachineDescription machine;
    std::string date;  // UTC, ISO 8601
};

RunContext describe_context();

// "vm: AMD EPYC (family 26, model 2, stepping 1), 8 logical CPUs, 15.6 GiB,
// Linux 6.1 x86_64"; without the host name for results that lack it.
std::string machine_text(const MachineDescription& machine);
// The same after "LABEL: ", unless the label is the host name.
std::string machine_text(const std::string& label, const MachineDescription& machine);

}  // namespace matrix_bench
