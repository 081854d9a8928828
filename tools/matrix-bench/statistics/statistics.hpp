// Distribution-free statistics for comparing run times: the median with a
// confidence interval from order statistics, and the Mann-Whitney U test.
//
// The methods are the textbook ones:
// - The interval of the median between two order statistics, whose coverage
//   follows from the binomial distribution with p = 1/2 whatever the
//   distribution of the times: W. J. Conover, Practical Nonparametric
//   Statistics, 3rd ed., Wiley, 1999 (confidence interval for a quantile);
//   H. A. David and H. N. Nagaraja, Order Statistics, 3rd ed., Wiley, 2003.
// - The U test: H. B. Mann and D. R. Whitney, "On a test of whether one of
//   two random variables is stochastically larger than the other", Annals
//   of Mathematical Statistics 18 (1947); the equivalent rank-sum form,
//   F. Wilcoxon, "Individual comparisons by ranking methods", Biometrics
//   Bulletin 1 (1945).
// - Its exact distribution under ties, given their mid-ranks: every subset
//   of the pooled ranks equally likely (the permutation distribution), as in
//   Conover (the Mann-Whitney test) and M. Hollander, D. A. Wolfe and
//   E. Chicken, Nonparametric Statistical Methods, 3rd ed., Wiley, 2014 (the
//   Wilcoxon rank sum test), counted here by a subset-sum recursion.
// - The normal approximation for larger samples, with the variance
//   corrected for ties, mn/12 ((N + 1) - sum(t^3 - t) / (N (N - 1))), and a
//   continuity correction of one half: same sources, and E. L. Lehmann,
//   Nonparametrics: Statistical Methods Based on Ranks, Holden-Day, 1975.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace matrix_bench {

double median(std::vector<double> values);

// [lower, upper] holds the population median with probability `coverage`.
// The interval runs between two order statistics chosen from the binomial
// distribution; below six values none reaches 95 %, and the interval is then
// the whole range with the coverage it does have.
struct MedianInterval {
    double lower = 0;
    double upper = 0;
    double coverage = 0;
    bool reaches_level = false;  // coverage >= the level asked for
};

// The confidence level of every interval matrix-bench reports, and in
// percent for the texts that name it ("95 %").
inline constexpr double confidence_level = 0.95;
inline constexpr double confidence_percent = 100 * confidence_level;

// The fewest values whose median has an interval that reaches `level`
// (median_confidence_interval): 6 for 95 %.
int fewest_values_reaching(double level = confidence_level);

// Nothing for an empty sample.
std::optional<MedianInterval> median_confidence_interval(std::vector<double> values,
                                                         double level = confidence_level);

// The precision of one stretch of runs: the half-width of the 95 % interval
// of their median, as a fraction of the median; nothing when no 95 %
// interval exists (below six runs) or the median is not positive.
std::optional<double> relative_half_width(std::span<const double> times);

// Two-sided p-value of the Mann-Whitney U test for a difference in location.
// Exact (by enumerating the rank sums, ties given their mid-ranks) for
// small samples, the normal approximation with the tie correction otherwise.
// Both samples must be non-empty.
double mann_whitney_p_value(const std::vector<double>& first, const std::vector<double>& second);

}  // namespace matrix_bench
