#include "size_ladder.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "case_estimate.hpp"
#include "measured_run.hpp"

namespace matrix_bench {

std::optional<double> predicted_run_seconds(const CaseResult& smaller, std::int32_t n) {
    if (smaller.runs.empty()) return std::nullopt;
    // The fastest run of each figure: load only ever adds time, and the
    // first occasion may have made a single run.
    const std::vector<double> kernel = kernel_times(smaller.runs);
    const std::vector<double> wall = wall_times(smaller.runs);
    const double kernel_ms = *std::min_element(kernel.begin(), kernel.end());
    const double wall_ms = *std::min_element(wall.begin(), wall.end());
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
    const auto seconds_text = [](double seconds) {
        // Two figures where the limit is near: "about 2.3 s (limit 2 s)".
        if (seconds < 1) return fmt::format("{:.3g} ms", seconds * 1e3);
        return seconds < 100 ? fmt::format("{:.2g} s", seconds) : describe_seconds(seconds);
    };
    return fmt::format("not measured above n = {}: a run would take about {} (limit {})", smaller.n,
                       seconds_text(*predicted), seconds_text(limit_seconds));
}

}  // namespace matrix_bench
