// Intervals for ratios of medians and for their geometric mean.
//
// The method: a median's order-statistic interval, of coverage c, is read
// as a normal interval in log space, so its standard error there is
// log(upper / lower) / (2 z), with z the normal quantile of (1 + c) / 2. A
// ratio of two independent medians has the two errors combined in
// quadrature around the log of the ratio; the geometric mean of k ratios
// has the mean of their logs and the error √(Σ se²) / k. Each interval is
// exp(log ± z₀.₉₅ · se). It assumes the cases independent and each
// median's interval roughly symmetric in log space; an interval built from
// fewer than 6 runs has its lower coverage taken into account by z.
#pragma once

#include <optional>
#include <span>

#include "statistics.hpp"

namespace matrix_bench {

struct RatioEstimate {
    double ratio = 1;
    double low = 1;
    double high = 1;
    double log_standard_error = 0;

    bool includes_one() const { return low <= 1 && 1 <= high; }
};

// The error of log(median), from its interval; nothing when the interval
// has no coverage (one run) or is not positive.
std::optional<double> log_standard_error(const MedianInterval& interval);

// numerator median / denominator median, with its 95 % interval.
std::optional<RatioEstimate> ratio_of_medians(double numerator,
                                              const MedianInterval& numerator_interval,
                                              double denominator,
                                              const MedianInterval& denominator_interval);

// The geometric mean of the ratios with its 95 % interval; nothing for none.
std::optional<RatioEstimate> geometric_mean_of(std::span<const RatioEstimate> ratios);

}  // namespace matrix_bench
