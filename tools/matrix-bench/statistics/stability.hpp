// Whether a case's runs agree well enough for its figures to be trusted.
//
// The rule: with n ≥ 3 run times t_i, let m be their median and
// MAD = median(|t_i − m|), the median absolute deviation. The case is noisy
// when MAD > 0.05 · m. Medians of an even count are the mean of the two
// middle values. With fewer than 3 runs the spread is not judged.
#pragma once

#include <span>

namespace matrix_bench {

constexpr int fewest_runs_judged = 3;
constexpr double noisy_spread_fraction = 0.05;

struct Spread {
    double median = 0;
    double median_absolute_deviation = 0;
    bool judged = false;  // at least fewest_runs_judged runs
    bool noisy = false;   // judged, and over the limit
};

Spread judge_spread(std::span<const double> times);

}  // namespace matrix_bench
