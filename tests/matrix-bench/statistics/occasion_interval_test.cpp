// Intervals over occasions on fixed samples: occasions that agree give a
// narrow interval, occasions that disagree a wide one, and a real
// difference stays clear of 1; the unpaired form and the geometric mean's
// per-occasion means.
#include "occasion_interval.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace matrix_bench;

namespace {

std::vector<double> logs_of(const std::vector<double>& values) {
    std::vector<double> logs;
    for (double value : values) logs.push_back(std::log(value));
    return logs;
}

TEST(OccasionInterval, StudentTIntervalOfTheLogs) {
    // Logs 0.01, 0.03, 0.02, 0.04: mean 0.025, s = 0.0129, t(3) = 3.182.
    const auto estimate = occasion_interval(std::vector<double>{0.01, 0.03, 0.02, 0.04});
    ASSERT_TRUE(estimate);
    const double s = std::sqrt((0.015 * 0.015 + 0.005 * 0.005) * 2 / 3);
    EXPECT_NEAR(estimate->ratio, std::exp(0.025), 1e-12);
    EXPECT_NEAR(std::log(estimate->high) - 0.025, 3.182446 * s / 2, 1e-6);
    EXPECT_NEAR(0.025 - std::log(estimate->low), 3.182446 * s / 2, 1e-6);
    EXPECT_FALSE(occasion_interval(std::vector<double>{0.5}));
    EXPECT_FALSE(occasion_interval(std::vector<double>{}));
}

TEST(OccasionInterval, WidensWithTheScatterBetweenOccasions) {
    const struct {
        const char* what;
        std::vector<double> ratios;
        bool includes_one;
        double half_width_below;
    } cases[] = {
        {"occasions agree", {1.001, 0.999, 1.000, 1.002, 0.998, 1.000}, true, 0.003},
        {"occasions disagree", {1.06, 0.95, 1.04, 0.97, 1.05, 0.96}, true, 0.08},
        {"a real difference", {1.09, 1.11, 1.10, 1.08, 1.12, 1.10}, false, 0.02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto estimate = occasion_interval(logs_of(c.ratios));
        ASSERT_TRUE(estimate);
        EXPECT_EQ(estimate->includes_one(), c.includes_one);
        EXPECT_LT(relative_half_width_of(*estimate), c.half_width_below);
    }
    const double agree = relative_half_width_of(
        *occasion_interval(logs_of({1.001, 0.999, 1.000, 1.002, 0.998, 1.000})));
    const double disagree =
        relative_half_width_of(*occasion_interval(logs_of({1.06, 0.95, 1.04, 0.97, 1.05, 0.96})));
    EXPECT_GT(disagree, 20 * agree);
}

// Two runs not paired: both sides' scatter counts, with Welch's degrees of
// freedom; equal sides give the pooled t-interval of the difference.
TEST(OccasionInterval, UnpairedDifferenceOfTwoRuns) {
    const std::vector<double> first{0.0, 0.02, -0.02, 0.01, -0.01};
    const std::vector<double> second{0.1, 0.12, 0.08, 0.11, 0.09};
    const auto estimate = unpaired_occasion_interval(first, second);
    ASSERT_TRUE(estimate);
    EXPECT_NEAR(estimate->ratio, std::exp(-0.1), 1e-12);
    // Equal variances and counts: Welch's degrees are 2 (k − 1) = 8.
    const double se = std::sqrt(2 * 0.00025 / 5);
    EXPECT_NEAR(estimate->log_standard_error, se, 1e-12);
    EXPECT_NEAR(std::log(estimate->high) + 0.1, 2.306004 * se, 1e-6);
    EXPECT_FALSE(unpaired_occasion_interval(first, std::vector<double>{0.1}));
}

TEST(OccasionInterval, OccasionRatioIsTheMedianOfItsPairs) {
    // Pairs 10/5, 12/6, 9/3: log ratios log 2, log 2, log 3.
    EXPECT_NEAR(*occasion_log_ratio(std::vector<double>{10, 12, 9}, std::vector<double>{5, 6, 3}),
                std::log(2.0), 1e-12);
    EXPECT_FALSE(occasion_log_ratio(std::vector<double>{}, std::vector<double>{}));
    EXPECT_FALSE(occasion_log_ratio(std::vector<double>{1}, std::vector<double>{0}));
}

// Cases measured in the same occasions: each occasion's mean over the
// cases. A case that stopped early counts at its own mean where it is
// missing, its deviations scaled so that its variance is not understated.
TEST(OccasionInterval, OccasionMeansOverCases) {
    using Values = std::vector<std::optional<double>>;
    const std::vector<double> both = occasion_means({Values{0.1, 0.2, 0.3}, Values{0.3, 0.2, 0.1}});
    ASSERT_EQ(both.size(), 3u);
    for (double mean : both) EXPECT_NEAR(mean, 0.2, 1e-12);

    // The second case stopped after two of four occasions.
    const std::vector<double> early =
        occasion_means({Values{0.0, 0.0, 0.0, 0.0}, Values{0.1, -0.1}});
    ASSERT_EQ(early.size(), 4u);
    const double scale = std::sqrt(4.0 * 3.0 / (2.0 * 1.0));
    EXPECT_NEAR(early[0], 0.1 * scale / 2, 1e-12);
    EXPECT_NEAR(early[1], -0.1 * scale / 2, 1e-12);
    EXPECT_NEAR(early[2], 0.0, 1e-12);
    // The variance of the mean over occasions is that case's own: s² / 2 over 2 occasions.
    const auto estimate = occasion_interval(early);
    const double own_error = std::sqrt(0.02 / 2) / 2;  // s = √0.02, k = 2, over two cases
    EXPECT_NEAR(estimate->log_standard_error, own_error, 1e-12);
}

}  // namespace
