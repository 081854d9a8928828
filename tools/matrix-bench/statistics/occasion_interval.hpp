// Intervals built from occasions: separate stretches of a run (passes over
// all the cases, each on a CPU chosen anew) that each give one estimate.
//
// Runs taken side by side on a shared machine are not independent samples
// of a program's speed: the machine's state (which vCPU, what the host's
// other tenants do) moves the times, and even the ratio of two builds, by
// several per cent within minutes. So the level that is sampled is the
// occasion: each gives one value in log space (the log of a median, or of
// a paired ratio), and the interval is Student's t-interval of their mean,
// exp(mean ± t(k − 1) · s / √k) for k occasions with standard deviation s.
// It assumes the occasions independent draws of the machine's states; a
// state that lasts longer than a whole run is not sampled, and the interval
// then claims too much. Fewer than two occasions give no interval.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ratio_interval.hpp"

namespace matrix_bench {

// The mean of `logs` with its 95 % t-interval, as a RatioEstimate of the
// exponentiated values: ratio = exp(mean). Nothing below two values.
std::optional<RatioEstimate> occasion_interval(std::span<const double> logs);

// exp(mean(first) − mean(second)) with a Welch t-interval: for estimates
// from two runs that were not paired (saved files set side by side).
// Nothing unless each side has two values.
std::optional<RatioEstimate> unpaired_occasion_interval(std::span<const double> first,
                                                        std::span<const double> second);

// The paired log ratio of one occasion: the median over its rounds of
// log(baseline / other), each round giving one pair. Nothing for no pairs
// or a time that is not positive.
std::optional<double> occasion_log_ratio(std::span<const double> baseline,
                                         std::span<const double> other);

// The half-width of an interval as a share of its value: the larger of
// high / value − 1 and 1 − low / value.
double relative_half_width_of(const RatioEstimate& estimate);

// One value per occasion for the geometric mean of several cases: the mean
// over cases of each case's value at that occasion. `by_case[c][j]` is case
// c's value at occasion j, or nothing where that case made no estimate (it
// had stopped). A missing value is taken at the case's own mean, and the
// case's deviations are scaled by √(J (J − 1) / (k (k − 1))) for J occasions
// of which it has k, so that it adds to the variance of the mean what its
// own occasions show: a case with fewer occasions seems no steadier.
std::vector<double> occasion_means(const std::vector<std::vector<std::optional<double>>>& by_case);

}  // namespace matrix_bench
