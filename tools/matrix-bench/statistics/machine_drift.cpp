/*
 * Expresses a machine's move between two runs as a distance in logs, and stretches ratio intervals
 * by it.
 */
#include "machine_drift.hpp"

#include <cmath>
#include <vector>

#include "occasion_interval.hpp"

namespace matrix_bench {

namespace {

// Values without a logarithm are dropped, which can leave too few for an interval and so a drift
// of 0.
std::vector<double> logs_of_positive(std::span<const double> values) {
    std::vector<double> logs;
    for (double value : values)
        if (value > 0) logs.push_back(std::log(value));
    return logs;
}

}  // namespace

double machine_drift(std::span<const double> probes_before_ms,
                     std::span<const double> probes_after_ms) {
    const std::vector<double> before = logs_of_positive(probes_before_ms);
    const std::vector<double> after = logs_of_positive(probes_after_ms);
    const auto move = unpaired_occasion_interval(after, before);
    if (!move) return 0;
    const double log_move = std::log(move->ratio);
    const double half_width =
        std::max(std::log(move->high) - log_move, log_move - std::log(move->low));
    return std::abs(log_move) + half_width;
}

RatioEstimate widened(RatioEstimate estimate, double log_drift) {
    // A drift of log 1.1 turns the interval 0.95 to 1.05 into about 0.864 to 1.155.
    estimate.low *= std::exp(-log_drift);
    estimate.high *= std::exp(log_drift);
    return estimate;
}

}  // namespace matrix_bench
