/*
 * Turns logarithms of per-occasion figures into ratios with t-based confidence intervals. In logs
 * a mean stands for a geometric mean and a difference for a ratio; exponentiating at the end makes
 * the interval symmetric by factor, not by amount. Pairs of runs are condensed into one log per
 * occasion, and several cases into one mean per occasion, which can then serve as input to the
 * interval functions. Those give no interval for fewer than two values on a side.
 */
#include "occasion_interval.hpp"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numeric>

#include "statistics.hpp"

namespace matrix_bench {

namespace {

double mean_of(std::span<const double> values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Divides by n - 1, so it needs at least two values; both interval functions check this before
// calling.
double sample_variance(std::span<const double> values) {
    const double mean = mean_of(values);
    double sum = 0;
    for (const double value : values) sum += (value - mean) * (value - mean);
    return sum / static_cast<double>(values.size() - 1);
}

double t_quantile(double degrees_of_freedom) {
    const boost::math::students_t_distribution<> t(degrees_of_freedom);
    // The interval is two-sided: a level of 0.95 needs the 0.975 quantile, leaving 2.5 % in each
    // tail.
    return boost::math::quantile(t, (1 + confidence_level) / 2);
}

RatioEstimate around(double log_value, double standard_error, double degrees_of_freedom) {
    const double reach = t_quantile(degrees_of_freedom) * standard_error;
    return {std::exp(log_value), std::exp(log_value - reach), std::exp(log_value + reach),
            standard_error};
}

}  // namespace

std::optional<RatioEstimate> occasion_interval(std::span<const double> logs) {
    if (logs.size() < 2) return std::nullopt;
    const double count = static_cast<double>(logs.size());
    return around(mean_of(logs), std::sqrt(sample_variance(logs) / count), count - 1);
}

std::optional<RatioEstimate> unpaired_occasion_interval(std::span<const double> first,
                                                        std::span<const double> second) {
    if (first.size() < 2 || second.size() < 2) return std::nullopt;
    const double first_share = sample_variance(first) / static_cast<double>(first.size());
    const double second_share = sample_variance(second) / static_cast<double>(second.size());
    const double variance = first_share + second_share;
    // Welch-Satterthwaite; with no scatter at all either side's count will do.
    double degrees = static_cast<double>(std::min(first.size(), second.size()) - 1);
    // The guard avoids 0 / 0. Two sides of 5 values with equal variance get 8 degrees of freedom;
    // unequal variances give fewer.
    if (variance > 0)
        degrees = variance * variance /
                  (first_share * first_share / static_cast<double>(first.size() - 1) +
                   second_share * second_share / static_cast<double>(second.size() - 1));
    return around(mean_of(first) - mean_of(second), std::sqrt(variance), degrees);
}

std::optional<double> occasion_log_ratio(std::span<const double> baseline,
                                         std::span<const double> other) {
    // Values are paired by position, and the surplus of the longer side is ignored.
    const std::size_t pairs = std::min(baseline.size(), other.size());
    std::vector<double> logs;
    for (std::size_t i = 0; i < pairs; ++i) {
        if (baseline[i] <= 0 || other[i] <= 0) return std::nullopt;
        logs.push_back(std::log(baseline[i] / other[i]));
    }
    if (logs.empty()) return std::nullopt;
    // The median keeps one disturbed pair from dominating the occasion.
    return median(std::move(logs));
}

double relative_half_width_of(const RatioEstimate& estimate) {
    if (estimate.ratio <= 0) return 0;
    // The sides differ once out of logs: a ratio of 1 with interval 0.96 to 1.05 gives 0.05.
    return std::max(estimate.high / estimate.ratio - 1, 1 - estimate.low / estimate.ratio);
}

std::vector<double> occasion_means(const std::vector<std::vector<std::optional<double>>>& by_case) {
    std::size_t occasions = 0;
    for (const auto& values : by_case) occasions = std::max(occasions, values.size());
    std::vector<double> means(occasions, 0.0);
    if (by_case.empty()) return means;
    for (const auto& values : by_case) {
        std::vector<double> present;
        for (const auto& value : values)
            if (value) present.push_back(*value);
        if (present.empty()) continue;
        const double case_mean = mean_of(present);
        // Its deviations then add to the t-interval's variance what its own
        // occasions give: s² / k over its k occasions rather than all of them.
        const double all = static_cast<double>(occasions);
        const double own = static_cast<double>(present.size());
        // With 4 occasions overall and 2 of its own, a case's deviations are scaled by √6, about
        // 2.45. A single value has no deviation to scale, and 0 avoids dividing by zero.
        const double scale = own > 1 ? std::sqrt(all * (all - 1) / (own * (own - 1))) : 0.0;
        for (std::size_t j = 0; j < occasions; ++j) {
            // A missing occasion contributes the case's mean alone, so its absence does not shift
            // that occasion's average towards the other cases.
            const double deviation = j < values.size() && values[j] ? *values[j] - case_mean : 0.0;
            means[j] += case_mean + scale * deviation;
        }
    }
    for (double& mean : means) mean /= static_cast<double>(by_case.size());
    return means;
}

}  // namespace matrix_bench
