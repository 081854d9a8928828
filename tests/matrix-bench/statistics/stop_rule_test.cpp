// The stop rule on fixed samples: the precision a sample reaches, runs
// until it is reached, the time limit, and a fixed count of runs.
#include "stop_rule.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace matrix_bench;

namespace {

// Ten runs within 0.5 % of 100 ms, and ten that spread over ±10 %.
const std::vector<double> steady_runs{99.6, 99.7, 99.8, 99.9, 100.0, 100.0, 100.1, 100.2, 100.3, 100.4};
const std::vector<double> scattered_runs{90, 92, 94, 96, 98, 102, 104, 106, 108, 110};

std::vector<double> first_runs(const std::vector<double>& runs, std::size_t count) {
    return {runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(StopRule, PrecisionOnlyFromAnIntervalThatReaches95Percent) {
    // Ten runs: the interval is the 2nd to the 9th value, 99.7 to 100.3.
    ASSERT_TRUE(relative_half_width(steady_runs));
    EXPECT_NEAR(*relative_half_width(steady_runs), 0.003, 1e-9);
    EXPECT_NEAR(*relative_half_width(scattered_runs), 0.08, 1e-9);
    // Five runs have no 95 % interval, however close they lie.
    EXPECT_FALSE(relative_half_width(first_runs(steady_runs, 5)));
    EXPECT_FALSE(relative_half_width(std::vector<double>(10, 0.0)));
    EXPECT_TRUE(precision_reached(steady_runs, 0.01));
    EXPECT_FALSE(precision_reached(scattered_runs, 0.01));
    EXPECT_TRUE(precision_reached(scattered_runs, 0.08));
}

TEST(StopRule, AdaptiveRunsStopAtThePrecisionOrTheTimeLimit) {
    const StopRule adaptive{std::nullopt, 0.01, 10, 5.0};
    struct Case {
        const char* what;
        std::vector<double> times;
        double seconds;
        StopReason reason;
    };
    const std::vector<Case> cases{
        {"reaches the precision", steady_runs, 1, StopReason::precision},
        {"precise, but below the fewest runs", first_runs(steady_runs, 9), 1, StopReason::none},
        {"does not reach it, time left", scattered_runs, 4.9, StopReason::none},
        {"does not reach it by the time limit", scattered_runs, 5, StopReason::time_limit},
        {"the limit before the fewest runs", first_runs(scattered_runs, 3), 6,
         StopReason::time_limit},
        {"a time limit never stops fewer than 3 runs", first_runs(scattered_runs, 2), 60,
         StopReason::none},
        {"the precision wins over the time limit", steady_runs, 60, StopReason::precision},
    };
    for (const Case& c : cases) EXPECT_EQ(stop_reason(adaptive, c.times, c.seconds), c.reason) << c.what;

    // Without a time limit, runs that never settle stop at the largest count.
    const StopRule endless{std::nullopt, 0.01, 10, std::nullopt};
    std::vector<double> alternating;
    for (int i = 0; i < largest_run_count; ++i) alternating.push_back(i % 2 ? 90 : 110);
    EXPECT_EQ(stop_reason(endless, first_runs(alternating, 999), 1e6), StopReason::none);
    EXPECT_EQ(stop_reason(endless, alternating, 1e6), StopReason::run_count);
}

TEST(StopRule, FixedCountMakesExactlyThatManyUnlessTimeRunsOut) {
    struct Case {
        int made;
        int runs;
        std::optional<double> limit;
        double seconds;
        StopReason reason;
    };
    const std::vector<Case> cases{
        {0, 5, std::nullopt, 0, StopReason::none},
        {4, 5, std::nullopt, 100, StopReason::none},
        {5, 5, std::nullopt, 0, StopReason::run_count},
        {1, 5, 10.0, 50, StopReason::none},  // time spent, but fewer than 3 runs
        {2, 5, 10.0, 50, StopReason::none},
        {3, 5, 10.0, 50, StopReason::time_limit},
        {3, 5, 10.0, 9.9, StopReason::none},
        {4, 5, 10.0, 10.0, StopReason::time_limit},  // reaching the limit is spending it
        {2, 2, 10.0, 0, StopReason::run_count},      // -r below 3 still caps the runs
        {5, 10, 0.0, 0, StopReason::time_limit},
    };
    for (const Case& c : cases) {
        // Steady runs: a fixed count goes on past the precision.
        const auto times = std::vector<double>(static_cast<std::size_t>(c.made), 100.0);
        EXPECT_EQ(stop_reason({c.runs, 0.01, 1, c.limit}, times, c.seconds), c.reason)
            << c.made << " of " << c.runs << ", " << c.seconds << " s";
    }
    EXPECT_EQ(stop_reason({12, 0.01, 10, std::nullopt}, steady_runs, 0), StopReason::none);
}

}  // namespace
