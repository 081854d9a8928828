/*
 * Measures how far run times scatter by taking a median twice, of the times and then of their
 * distances from it, so that a single outlier among many runs hardly moves the verdict.
 */
#include "stability.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace matrix_bench {

namespace {

// Takes a copy because nth_element reorders it; the values must not be empty.
double median_of(std::vector<double> values) {
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                     values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1) return upper;
    // Everything before the middle is now no larger than it, so the largest there is the other
    // middle value: 4, 1, 3, 2 gives 3 and 2, hence 2.5.
    const double lower =
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2;
}

}  // namespace

Spread judge_spread(std::span<const double> times) {
    Spread spread;
    if (times.empty()) return spread;
    spread.median = median_of({times.begin(), times.end()});
    std::vector<double> deviations;
    deviations.reserve(times.size());
    for (const double time : times) deviations.push_back(std::fabs(time - spread.median));
    spread.median_absolute_deviation = median_of(std::move(deviations));
    spread.judged = times.size() >= static_cast<std::size_t>(fewest_runs_judged);
    // Times 10, 10.2 and 13 have deviations 0.2, 0 and 2.8; their median 0.2 is under the limit
    // 0.51, so the case is not noisy.
    spread.noisy =
        spread.judged && spread.median_absolute_deviation > noisy_spread_fraction * spread.median;
    return spread;
}

}  // namespace matrix_bench
