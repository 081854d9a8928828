/*
 * Computes a roofline limit for a case in three steps: case_roofs gathers the roofs from the
 * traffic model and the measured limits, lowest_roof picks the smallest, and case_limit converts
 * it to the program's throughput unit. A missing peak or level bandwidth ends the chain with
 * nothing.
 */
#include "case_limit.hpp"

#include <array>

namespace matrix_bench {

namespace {

// Indexed by the value of Binding, so the order must match the enum; binding_named turns an index
// back into a Binding.
constexpr std::array<std::string_view, 5> binding_names{"compute", "L1", "L2", "L3", "memory"};

}  // namespace

std::string_view binding_name(Binding binding) {
    return binding_names[static_cast<std::size_t>(binding)];
}

std::optional<Binding> binding_named(std::string_view name) {
    for (std::size_t i = 0; i < binding_names.size(); ++i)
        if (binding_names[i] == name) return static_cast<Binding>(i);
    return std::nullopt;
}

// Shifted by one because compute takes 0 in Binding; both enums must list the memory levels in the
// same order.
Binding binding_of(MemoryLevel level) { return static_cast<Binding>(static_cast<int>(level) + 1); }

CaseLimit lowest_roof(const Roofs& roofs) {
    CaseLimit limit;
    limit.level = roofs.level;
    limit.intensity = roofs.intensity;
    limit.gflops = roofs.peak_gflops;
    limit.binding = Binding::compute;
    // With a peak of 100 GFLOP/s, 20 GB/s and 2 flops per byte, the level allows 40 and binds.
    if (const double streamed = roofs.level_gb_per_s * roofs.intensity; streamed < limit.gflops) {
        limit.gflops = streamed;
        limit.binding = binding_of(roofs.level);
    }
    // Here the figure is bytes per flop, hence a division: 90 GB/s at 3 bytes per flop allows 30
    // GFLOP/s. limit.level still names where the arrays live, even when L1 binds.
    if (roofs.l1_read_gb_per_s && roofs.loaded_bytes_per_flop > 0)
        if (const double loads = *roofs.l1_read_gb_per_s / roofs.loaded_bytes_per_flop;
            loads < limit.gflops) {
            limit.gflops = loads;
            limit.binding = Binding::l1;
        }
    return limit;
}

std::optional<Roofs> case_roofs(Program program, std::int32_t n, const MachineLimits& limits) {
    const TrafficModel& traffic = program_facts(program).traffic;
    if (limits.peak_gflops.median <= 0) return std::nullopt;
    Roofs roofs;
    roofs.peak_gflops = limits.peak_gflops.median;
    roofs.level = level_holding(limits.caches, traffic.working_set_bytes.at(n));
    const auto level = level_bandwidth(limits, traffic.mix, roofs.level);
    if (!level) return std::nullopt;
    roofs.level_gb_per_s = level->median;
    roofs.intensity = arithmetic_intensity(program, n);
    // An unknown L1 bandwidth only leaves this roof out.
    if (const auto l1 = level_bandwidth(limits, AccessMix::read_only, MemoryLevel::l1))
        roofs.l1_read_gb_per_s = l1->median;
    roofs.loaded_bytes_per_flop = traffic.loaded_bytes_per_flop;
    return roofs;
}

std::optional<CaseLimit> case_limit(Program program, std::int32_t n, const MachineLimits& limits) {
    const auto roofs = case_roofs(program, n, limits);
    if (!roofs) return std::nullopt;
    CaseLimit limit = lowest_roof(*roofs);
    // Flops per second in the unit the program's throughput counts.
    limit.throughput = limit.gflops * counted_work(program, n) / program_facts(program).flops.at(n);
    return limit;
}

}  // namespace matrix_bench
