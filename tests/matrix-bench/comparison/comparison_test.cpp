// Builds set against the baseline: when a relative speed is shown, when `~`
// and when `n/a`, and the geometric mean.
#include "comparison.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "case_results.hpp"

using namespace matrix_bench;

namespace {

CaseResult result(const std::string& build, std::int32_t n, std::vector<double> kernel_ms) {
    return test_support::exact_result(build, n, std::move(kernel_ms));
}

using test_support::figures;

// Results without occasions (saved by older versions): the ratio's
// interval comes from the medians' order-statistic intervals, and the
// speed's call from it with the margin; one run each gives no interval.
TEST(Comparison, SpeedCalledOnOneStretchOfRuns) {
    struct Case {
        const char* what;
        std::vector<double> baseline, other;
        std::optional<SpeedCall> speed;
    };
    const Case cases[] = {
        {"clearly faster", {10, 11, 12, 10.5, 11.5}, {5, 5.5, 6, 5.2, 5.8}, SpeedCall::faster},
        {"clearly slower", {5, 5.5, 6, 5.2, 5.8}, {10, 11, 12, 10.5, 11.5}, SpeedCall::slower},
        {"identical", {7, 7, 7, 7, 7}, {7, 7, 7, 7, 7}, SpeedCall::same},
        {"overlapping", {10, 12, 11, 13, 9}, {11, 10.5, 12.5, 9.5, 13.5}, SpeedCall::undecided},
        {"one run each", {10}, {5}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Comparison comparison = compare_builds(
            {"base", "other"}, {result("base", 64, c.baseline), result("other", 64, c.other)});
        EXPECT_EQ(figures(comparison, 0, 0).standing, Standing::baseline);
        const BuildFigures& other = figures(comparison, 0, 1);
        EXPECT_EQ(other.standing, Standing::compared);
        EXPECT_EQ(other.speed, c.speed);
        EXPECT_NEAR(*other.ratio, median(c.baseline) / median(c.other), 1e-12);
    }
}

// A result measured over occasions: `times[j]` are the runs of occasion j.
CaseResult over_occasions(const std::string& build, std::int32_t n,
                          const std::vector<std::vector<double>>& times,
                          const std::string& run_id = "run-1") {
    std::vector<double> all;
    std::vector<int> occasions;
    for (std::size_t j = 0; j < times.size(); ++j)
        for (double ms : times[j]) {
            all.push_back(ms);
            occasions.push_back(static_cast<int>(j));
        }
    CaseResult r = result(build, n, all);
    test_support::set_occasions(r, occasions);
    r.run_id = run_id;
    return r;
}

// The same pairs of rounds, scaled per occasion by how fast the machine was.
std::vector<std::vector<double>> scaled(const std::vector<double>& rounds,
                                        const std::vector<double>& speeds) {
    std::vector<std::vector<double>> times;
    for (double speed : speeds) {
        std::vector<double> occasion;
        for (double ms : rounds) occasion.push_back(ms * speed);
        times.push_back(occasion);
    }
    return times;
}

// Over occasions the median's interval comes from the occasions' medians,
// and the ratio from each occasion's pairs: a machine whose speed moves
// from occasion to occasion widens the medians' intervals but not the
// ratio's, when both builds move alike; the ratio's widens where the
// builds' ratio itself moves between occasions.
TEST(Comparison, IntervalsFromTheOccasions) {
    const std::vector<double> rounds{10.0, 10.1, 9.9, 10.0};
    const std::vector<double> steady{1, 1, 1, 1, 1};
    const std::vector<double> moving{1, 1.08, 0.95, 1.04, 0.9};
    struct Case {
        const char* what;
        std::vector<std::vector<double>> baseline, other;
        double median_half_width_at_least, median_half_width_below;
        double ratio;
        double ratio_half_width_below;
        SpeedCall speed;
    };
    std::vector<std::vector<double>> ratio_moves = scaled(rounds, steady);
    const std::vector<double> ratio_factors{1.0, 1.06, 0.95, 1.03, 0.97};
    for (std::size_t j = 0; j < ratio_moves.size(); ++j)
        for (double& ms : ratio_moves[j]) ms *= ratio_factors[j];
    const Case cases[] = {
        {"occasions agree", scaled(rounds, steady), scaled(rounds, steady), 0, 1e-9, 1, 1e-9,
         SpeedCall::same},
        {"the machine moves, both builds alike", scaled(rounds, moving), scaled(rounds, moving),
         0.05, 1, 1, 1e-9, SpeedCall::same},
        {"the ratio itself moves", scaled(rounds, steady), ratio_moves, 0, 1e-9, 1.0, 1,
         SpeedCall::undecided},
        {"a real difference", scaled(rounds, moving), scaled({9.0, 9.1, 8.9, 9.0}, moving), 0.05, 1,
         10.0 / 9.0, 1e-9, SpeedCall::faster},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Comparison comparison = compare_builds(
            {"base", "other"},
            {over_occasions("base", 64, c.baseline), over_occasions("other", 64, c.other)});
        const BuildFigures& base = figures(comparison, 0, 0);
        const BuildFigures& other = figures(comparison, 0, 1);
        EXPECT_EQ(base.by_occasion.occasions(), 5);
        ASSERT_TRUE(base.half_width);
        EXPECT_GE(*base.half_width, c.median_half_width_at_least);
        EXPECT_LT(*base.half_width, c.median_half_width_below);
        EXPECT_TRUE(other.paired);
        ASSERT_TRUE(other.ratio_estimate);
        EXPECT_NEAR(other.ratio_estimate->ratio, c.ratio, 0.01);
        const double ratio_half_width = relative_half_width_of(*other.ratio_estimate);
        EXPECT_LT(ratio_half_width, c.ratio_half_width_below);
        EXPECT_EQ(other.speed, c.speed);
    }
    // The moving ratio's interval is a t-interval over five occasions:
    // mean ± t(4) · s / √5 of the log factors.
    const Comparison moved =
        compare_builds({"base", "other"}, {over_occasions("base", 64, scaled(rounds, steady)),
                                           over_occasions("other", 64, ratio_moves)});
    std::vector<double> logs;
    for (double factor : ratio_factors) logs.push_back(-std::log(factor));
    EXPECT_NEAR(figures(moved, 0, 1).ratio_estimate->high, occasion_interval(logs)->high, 1e-12);
}

// Results of different runs (saved files) are not paired: the ratio comes
// from the two sides' occasion medians, and the machine's movement between
// occasions counts on both sides.
TEST(Comparison, ResultsOfDifferentRunsAreNotPaired) {
    const std::vector<double> rounds{10.0, 10.1, 9.9, 10.0};
    const Comparison comparison = compare_builds(
        {"base", "other"},
        {over_occasions("base", 64, scaled(rounds, {1, 1.08, 0.95, 1.04, 0.9}), "run-1"),
         over_occasions("other", 64, scaled(rounds, {1.02, 0.93, 1.05, 0.98, 1.01}), "run-2")});
    const BuildFigures& other = figures(comparison, 0, 1);
    EXPECT_FALSE(other.paired);
    ASSERT_TRUE(other.ratio_estimate);
    EXPECT_GT(relative_half_width_of(*other.ratio_estimate), 0.03);
    EXPECT_EQ(other.speed, SpeedCall::undecided);
}

TEST(Comparison, FailedRunsZeroMediansAndMissingBaselineGiveNoRatio) {
    CaseResult failed = result("other", 64, {1, 2, 3, 4});
    failed.failure = "exit status 1";
    // A timer too coarse for the case reads 0 ms: no speed can be set against it.
    const Comparison comparison = compare_builds(
        {"base", "other"},
        {result("base", 64, {5, 6, 7, 8}), failed, result("other", 128, {1, 2, 3, 4}),
         result("base", 256, {0, 0, 0, 0}), result("other", 256, {1, 2, 3, 4}),
         result("base", 512, {1, 2, 3, 4}), result("other", 512, {0, 0, 0, 0})});
    EXPECT_EQ(figures(comparison, 0, 1).standing, Standing::not_measured);
    EXPECT_FALSE(figures(comparison, 0, 1).ratio);
    EXPECT_EQ(figures(comparison, 1, 0).standing, Standing::not_measured);  // no baseline at 128
    for (std::size_t c : {2, 3}) {
        SCOPED_TRACE(comparison.cases.at(c).n);
        EXPECT_EQ(figures(comparison, c, 1).standing, Standing::not_measured);
        EXPECT_FALSE(figures(comparison, c, 1).ratio);
    }
    EXPECT_FALSE(figures(comparison, 3, 1).throughput);
    EXPECT_TRUE(comparison.means.empty());
}

TEST(Comparison, GeometricMeanOverCasesWhereBothHaveMedians) {
    // Twice as fast at one size, half as fast at another: 1 on the whole.
    const Comparison comparison = compare_builds(
        {"base", "other"},
        {result("other", 64, {5, 5, 5, 5}), result("base", 64, {10, 10, 10, 10}),
         result("base", 128, {10, 10, 10, 10}), result("other", 128, {20, 20, 20, 20})});
    ASSERT_EQ(comparison.means.size(), 1u);
    EXPECT_EQ(comparison.means[0].build, "other");
    EXPECT_EQ(comparison.means[0].cases, 2);
    EXPECT_NEAR(comparison.means[0].ratio, 1.0, 1e-12);
    // Builds come in build order within a case, whatever order the results had.
    EXPECT_EQ(figures(comparison, 0, 0).result.build, "base");
}

// A result within bound, of either build, is another arithmetic: its ratio
// is shown but not of the same work, and the geometric mean leaves it out.
TEST(Comparison, RatiosOfAResultWithinBoundAreLeftOutOfTheMean) {
    const auto within_bound = [](CaseResult r) {
        r.verdict.outcome = Verdict::Outcome::within_bound;
        return r;
    };
    const Comparison comparison = compare_builds(
        {"base", "other"},
        {result("base", 64, {10, 10, 10, 10}), result("other", 64, {5, 5, 5, 5}),
         result("base", 128, {10, 10, 10, 10}), within_bound(result("other", 128, {1, 1, 1, 1})),
         within_bound(result("base", 256, {10, 10, 10, 10})), result("other", 256, {1, 1, 1, 1})});
    EXPECT_TRUE(figures(comparison, 0, 1).same_work);
    for (std::size_t c : {1u, 2u}) {
        EXPECT_FALSE(figures(comparison, c, 1).same_work) << c;
        EXPECT_NEAR(*figures(comparison, c, 1).ratio, 10.0, 1e-12) << c;
    }
    ASSERT_EQ(comparison.means.size(), 1u);
    EXPECT_EQ(comparison.means[0].cases, 1);
    EXPECT_NEAR(comparison.means[0].ratio, 2.0, 1e-12);
}

// The geometric mean's interval comes from each occasion's mean over the
// cases: two cases that move together in each occasion do not average
// their movement away, as they would if they were independent.
TEST(Comparison, GeometricMeanFromTheOccasionsMeans) {
    const std::vector<double> rounds{10.0, 10.0, 10.0};
    const std::vector<double> factors{1.0, 1.04, 0.97, 1.02, 0.99};
    std::vector<std::vector<double>> other = scaled(rounds, std::vector<double>(5, 1.0));
    for (std::size_t j = 0; j < other.size(); ++j)
        for (double& ms : other[j]) ms /= factors[j];
    const std::vector<std::vector<double>> base = scaled(rounds, std::vector<double>(5, 1.0));
    const Comparison comparison =
        compare_builds({"base", "other"},
                       {over_occasions("base", 64, base), over_occasions("other", 64, other),
                        over_occasions("base", 128, base), over_occasions("other", 128, other)});
    ASSERT_EQ(comparison.means.size(), 1u);
    const GeometricMean& mean = comparison.means[0];
    ASSERT_TRUE(mean.interval);
    // Both cases moved by the same factors: the mean's interval is each one's.
    EXPECT_NEAR(mean.interval->low, figures(comparison, 0, 1).ratio_estimate->low, 1e-12);
    EXPECT_NEAR(mean.interval->high, figures(comparison, 0, 1).ratio_estimate->high, 1e-12);
    EXPECT_EQ(mean.speed, SpeedCall::undecided);
}

// Builds from two runs never alternated: where the machine moved between
// the runs, their ratios' intervals are widened by that, so that a build set
// against itself on a machine 9 % busier is not called slower, while one
// three times slower still is.
TEST(Comparison, MachineDriftBetweenRunsWidensTheirIntervals) {
    const std::vector<double> rounds{10.0, 10.1, 9.9, 10.0};
    const std::vector<double> speeds{1.0, 1.01, 0.99, 1.0, 1.005, 0.995};
    std::vector<double> busier = speeds;
    for (double& speed : busier) speed *= 1.09;
    std::vector<double> three_times = speeds;
    for (double& speed : three_times) speed *= 3;
    const std::vector<CaseResult> results{
        over_occasions("before", 64, scaled(rounds, speeds), "run-1"),
        over_occasions("again", 64, scaled(rounds, busier), "run-2"),
        over_occasions("worse", 64, scaled(rounds, three_times), "run-3")};
    const std::vector<std::string> builds{"before", "again", "worse"};

    const Comparison blind = compare_builds(builds, results);
    ASSERT_EQ(figures(blind, 0, 1).speed, SpeedCall::slower);  // what it said before

    const double drift = std::log(1.09) + 0.02;  // the probes' move and its uncertainty
    const Comparison aware = compare_builds(builds, results, {{"again", drift}, {"worse", drift}});
    EXPECT_FALSE(called_different(figures(aware, 0, 1)));
    EXPECT_EQ(figures(aware, 0, 2).speed, SpeedCall::slower);
    EXPECT_NEAR(*figures(aware, 0, 1).ratio, *figures(blind, 0, 1).ratio, 1e-12);
    for (const GeometricMean& mean : aware.means) {
        SCOPED_TRACE(mean.build);
        ASSERT_TRUE(mean.speed);
        EXPECT_EQ(called_different(*mean.speed), mean.build == "worse");
    }
}

}  // namespace
