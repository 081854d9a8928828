#include "size_ladder.hpp"

#include <fmt/format.h>

#include "case_estimate.hpp"
#include "measured_run.hpp"
#include "statistics.hpp"

namespace matrix_bench {

std::optional<double> predicted_run_seconds(const CaseResult& smaller, std::int32_t n) {
    if (smaller.runs.empty()) return std::nullopt;
    const double kernel_ms = median(kernel_times(smaller.runs));
    const double wall_ms = median(wall_times(smaller.runs));
    const double growth =
        counted_work(smaller.program, n) / counted_work(smaller.program, smaller.n);
    const double rest_ms = std::max(wall_ms - kernel_ms, 0.0);
    return (rest_ms + kernel_ms * growth) / 1e3;
}

std::optional<std::string> ladder_stop(const CaseResult& smaller, std::int32_t n,
                                       double limit_seconds) {
    if (!smaller.not_measured.empty()) return smaller.not_measured;
    if (smaller.failure_kind == FailureKind::timed_out)
        return fmt::format("not measured above n = {}: its run there timed out", smaller.n);
    const auto predicted = predicted_run_seconds(smaller, n);
    if (!predicted || *predicted <= limit_seconds) return std::nullopt;
    const std::string about =
        *predicted < 1 ? fmt::format("{:.0f} ms", *predicted * 1e3) : describe_seconds(*predicted);
    return fmt::format("not measured above n = {}: a run would take about {}", smaller.n, about);
}

}  // namespace matrix_bench
