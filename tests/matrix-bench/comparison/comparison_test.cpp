// Builds set against the baseline: when a relative speed is shown, when `~`
// and when `n/a`, and the geometric mean.
#include "comparison.hpp"

#include <gtest/gtest.h>

#include "case_results.hpp"

#include <vector>

using namespace matrix_bench;

namespace {

CaseResult result(const std::string& build, std::int32_t n, std::vector<double> kernel_ms) {
    return test_support::exact_result(build, n, std::move(kernel_ms));
}

using test_support::figures;

TEST(Comparison, RelativeSpeedOnlyWhereTheTestFindsADifference) {
    struct Case {
        const char* what;
        std::vector<double> baseline, other;
        Relation relation;
    };
    const Case cases[] = {
        {"clearly faster", {10, 11, 12, 10.5, 11.5}, {5, 5.5, 6, 5.2, 5.8}, Relation::differs},
        {"clearly slower", {5, 5.5, 6, 5.2, 5.8}, {10, 11, 12, 10.5, 11.5}, Relation::differs},
        {"identical", {7, 7, 7, 7, 7}, {7, 7, 7, 7, 7}, Relation::not_significant},
        {"overlapping",
         {10, 12, 11, 13, 9},
         {11, 10.5, 12.5, 9.5, 13.5},
         Relation::not_significant},
        {"three against three", {10, 11, 12}, {1, 2, 3}, Relation::never_significant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Comparison comparison = compare_builds(
            {"base", "other"}, {result("base", 64, c.baseline), result("other", 64, c.other)});
        EXPECT_EQ(figures(comparison, 0, 0).relation, Relation::baseline);
        const BuildFigures& other = figures(comparison, 0, 1);
        EXPECT_EQ(other.relation, c.relation);
        EXPECT_DOUBLE_EQ(*other.ratio, median(c.baseline) / median(c.other));
    }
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
    EXPECT_EQ(figures(comparison, 0, 1).relation, Relation::not_measured);
    EXPECT_FALSE(figures(comparison, 0, 1).ratio);
    EXPECT_EQ(figures(comparison, 1, 0).relation, Relation::not_measured);  // no baseline at 128
    for (std::size_t c : {2, 3}) {
        SCOPED_TRACE(comparison.cases.at(c).n);
        EXPECT_EQ(figures(comparison, c, 1).relation, Relation::not_measured);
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

}  // namespace
