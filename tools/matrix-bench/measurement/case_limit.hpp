// Each case's limit on this machine, a roofline: the lower of the machine's
// compute peak, the bandwidth of the level that holds the case's streamed
// arrays times the kernel's flops per byte streamed, and the first-level
// cache's load bandwidth times the flops per byte its compiled loop loads;
// and which of them binds. Pure functions of the program's traffic model
// (programs.hpp) and the measured limits (machine_limits.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine_limits.hpp"
#include "programs.hpp"

namespace matrix_bench {

// What binds a case: the compute peak, or a level of the memory (L1 also
// where the loop's loads bind).
enum class Binding { compute, l1, l2, l3, memory };
std::string_view binding_name(Binding binding);  // "compute", "L1", "L2", "L3", "memory"
std::optional<Binding> binding_named(std::string_view name);
Binding binding_of(MemoryLevel level);

// The roofs one case meets, in GFLOP/s and GB/s.
struct Roofs {
    double peak_gflops = 0;
    MemoryLevel level = MemoryLevel::memory;  // where the streamed arrays live
    double level_gb_per_s = 0;                // that level's bandwidth for the mix
    double intensity = 0;                     // flops per byte streamed from it
    // The first level's read-only bandwidth and the flops per byte the loop
    // loads there; none where either is unknown.
    std::optional<double> l1_read_gb_per_s;
    double loaded_bytes_per_flop = 0;
};

struct CaseLimit {
    double gflops = 0;  // the limit in flops
    Binding binding = Binding::compute;
    MemoryLevel level = MemoryLevel::memory;  // where its streamed arrays live
    double intensity = 0;
    // The limit in the program's throughput unit (GB/s for the addition).
    double throughput = 0;
};

// The lowest roof and which it is; the compute peak wins a tie, then the level.
CaseLimit lowest_roof(const Roofs& roofs);

// A case's roofs on the machine measured; nothing where the ladder lacks the
// level its arrays live in (caches unknown) or the peak was not measured.
std::optional<Roofs> case_roofs(Program program, std::int32_t n, const MachineLimits& limits);
std::optional<CaseLimit> case_limit(Program program, std::int32_t n, const MachineLimits& limits);

}  // namespace matrix_bench
