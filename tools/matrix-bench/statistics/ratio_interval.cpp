/*
 * Works on logs throughout, where a quotient becomes a difference and a geometric mean a plain
 * mean. A median's interval is turned into a standard error, errors are combined in quadrature,
 * and around() turns the outcome back into a ratio with bounds.
 */
#include "ratio_interval.hpp"

#include <boost/math/distributions/normal.hpp>
#include <cmath>

#include "statistics.hpp"

namespace matrix_bench {

namespace {

double normal_quantile(double coverage) {
    const boost::math::normal_distribution<> standard;
    // Half of what the interval leaves out lies in each tail: coverage 0.95 asks for the quantile
    // at 0.975, about 1.96.
    return boost::math::quantile(standard, (1 + coverage) / 2);
}

RatioEstimate around(double log_ratio, double standard_error) {
    const double reach = normal_quantile(confidence_level) * standard_error;
    return {std::exp(log_ratio), std::exp(log_ratio - reach), std::exp(log_ratio + reach),
            standard_error};
}

}  // namespace

std::optional<double> log_standard_error(const MedianInterval& interval) {
    // Coverage 0 would make the divisor below zero, coverage 1 has no finite quantile, and a bound
    // at or below zero has no finite log.
    if (interval.coverage <= 0 || interval.coverage >= 1 || interval.lower <= 0)
        return std::nullopt;
    // For 9 to 11 at coverage 0.95: log(11 / 9) = 0.201, over 2 · 1.96, gives about 0.051.
    return std::log(interval.upper / interval.lower) / (2 * normal_quantile(interval.coverage));
}

std::optional<RatioEstimate> ratio_of_medians(double numerator,
                                              const MedianInterval& numerator_interval,
                                              double denominator,
                                              const MedianInterval& denominator_interval) {
    const auto numerator_error = log_standard_error(numerator_interval);
    const auto denominator_error = log_standard_error(denominator_interval);
    if (!numerator_error || !denominator_error || numerator <= 0 || denominator <= 0)
        return std::nullopt;
    return around(std::log(numerator / denominator),
                  std::hypot(*numerator_error, *denominator_error));
}

std::optional<RatioEstimate> geometric_mean_of(std::span<const RatioEstimate> ratios) {
    if (ratios.empty()) return std::nullopt;
    double log_sum = 0;
    double variance_sum = 0;
    for (const RatioEstimate& ratio : ratios) {
        log_sum += std::log(ratio.ratio);
        variance_sum += ratio.log_standard_error * ratio.log_standard_error;
    }
    const double count = static_cast<double>(ratios.size());
    // Four ratios with an error of 0.02 each give √(4 · 0.0004) / 4 = 0.01.
    return around(log_sum / count, std::sqrt(variance_sum) / count);
}

}  // namespace matrix_bench
