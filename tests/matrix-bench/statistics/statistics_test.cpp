// The statistics behind the comparison table: medians, their confidence
// intervals and the Mann-Whitney U test, checked against values computed
// independently (by enumerating every assignment of the ranks).
#include "statistics.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace matrix_bench;

namespace {

std::vector<double> range_of(int count, double start, double step = 1) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.push_back(start + step * i);
    return values;
}

TEST(Statistics, Median) {
    EXPECT_EQ(median({3, 1, 2}), 2);
    EXPECT_EQ(median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(median({7}), 7);
}

TEST(Statistics, MedianIntervalFromOrderStatistics) {
    // Ten values: P(B <= 1) = 11/1024 for B ~ Binomial(10, 1/2), so [x(2), x(9)]
    // covers the median with 1 - 22/1024, and [x(3), x(8)] falls below 95 %.
    const auto ten = median_confidence_interval({10, 3, 7, 1, 9, 5, 2, 8, 6, 4});
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->lower, 2);
    EXPECT_EQ(ten->upper, 9);
    EXPECT_NEAR(ten->coverage, 1 - 22.0 / 1024, 1e-12);
    EXPECT_TRUE(ten->reaches_level);

    // Six values are the fewest whose range reaches 95 % (1 - 2/64).
    const auto six = median_confidence_interval(range_of(6, 1));
    EXPECT_EQ(six->lower, 1);
    EXPECT_EQ(six->upper, 6);
    EXPECT_NEAR(six->coverage, 1 - 2.0 / 64, 1e-12);
    EXPECT_TRUE(six->reaches_level);

    // Five cannot: the range is given with the 1 - 2/32 it has.
    const auto five = median_confidence_interval(range_of(5, 1));
    EXPECT_EQ(five->lower, 1);
    EXPECT_EQ(five->upper, 5);
    EXPECT_NEAR(five->coverage, 1 - 2.0 / 32, 1e-12);
    EXPECT_FALSE(five->reaches_level);

    // A hundred values: the interval of order statistics 40 and 61.
    const auto hundred = median_confidence_interval(range_of(100, 1));
    EXPECT_EQ(hundred->lower, 40);
    EXPECT_EQ(hundred->upper, 61);
    EXPECT_GE(hundred->coverage, 0.95);

    EXPECT_FALSE(median_confidence_interval({}));
}

// The count the texts quote, from the level: the intervals' own threshold.
TEST(Statistics, FewestValuesReachingTheLevel) {
    for (const double level : {0.5, 0.9, confidence_level, 0.99}) {
        SCOPED_TRACE(level);
        const int fewest = fewest_values_reaching(level);
        EXPECT_TRUE(median_confidence_interval(range_of(fewest, 1), level)->reaches_level);
        EXPECT_FALSE(median_confidence_interval(range_of(fewest - 1, 1), level)->reaches_level);
    }
    EXPECT_EQ(fewest_values_reaching(), 6);
}

TEST(Statistics, MannWhitneyExactDistribution) {
    struct Case {
        std::vector<double> first, second;
        double p;
    };
    // p-values enumerated over every split of the pooled mid-ranks.
    const Case cases[] = {
        {{1, 2, 3}, {4, 5, 6}, 0.1},
        {{4, 5, 6}, {1, 2, 3}, 0.1},
        {{1, 2, 2, 5}, {2, 3, 4, 6, 7}, 0.1746031746031746},
        {{3, 1, 4, 1, 5}, {9, 2, 6, 5, 3, 5}, 0.1406926406926407},
        {{1, 2, 3, 4}, {5, 6, 7, 8}, 2.0 / 70},
        {{5, 5, 5}, {5, 5, 5}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.first) + " " + ::testing::PrintToString(c.second));
        EXPECT_NEAR(mann_whitney_p_value(c.first, c.second), c.p, 1e-12);
    }
}

TEST(Statistics, MannWhitneyNormalApproximationForLargeSamples) {
    // 30 + 31 values take the normal approximation; the exact p-values
    // (enumerated separately) are 0.0019126 without ties and 0.0099440 with
    // pairs of tied values in both samples.
    EXPECT_NEAR(mann_whitney_p_value(range_of(30, 0), range_of(31, 7.5)), 0.0019126, 0.0005);
    std::vector<double> tied_first, tied_second;
    for (int i = 0; i < 30; ++i) tied_first.push_back(i / 2);
    for (int i = 0; i < 31; ++i) tied_second.push_back(i / 2 + 3);
    EXPECT_NEAR(mann_whitney_p_value(tied_first, tied_second), 0.0099440, 0.0015);
    EXPECT_EQ(mann_whitney_p_value(std::vector<double>(40, 2.0), std::vector<double>(40, 2.0)),
              1.0);
    EXPECT_LT(mann_whitney_p_value(range_of(40, 0), range_of(40, 100)), 1e-10);
    // One run against 60: the normal approximation never reaches 0.05; two do.
    EXPECT_GT(mann_whitney_p_value({0}, range_of(60, 1)), 0.05);
    EXPECT_LT(mann_whitney_p_value({0, 0.5}, range_of(60, 1)), 0.05);
}

// Ten runs within 0.5 % of 100 ms, and ten that spread over ±10 %.
const std::vector<double> steady_runs{99.6,  99.7,  99.8,  99.9,  100.0,
                                      100.0, 100.1, 100.2, 100.3, 100.4};
const std::vector<double> scattered_runs{90, 92, 94, 96, 98, 102, 104, 106, 108, 110};

std::vector<double> first_runs(const std::vector<double>& runs, std::size_t count) {
    return {runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(Statistics, PrecisionOnlyFromAnIntervalThatReaches95Percent) {
    // Ten runs: the interval is the 2nd to the 9th value, 99.7 to 100.3.
    ASSERT_TRUE(relative_half_width(steady_runs));
    EXPECT_NEAR(*relative_half_width(steady_runs), 0.003, 1e-9);
    EXPECT_NEAR(*relative_half_width(scattered_runs), 0.08, 1e-9);
    // Five runs have no 95 % interval, however close they lie; six do, as
    // the notes under the tables say.
    EXPECT_FALSE(relative_half_width(first_runs(steady_runs, fewest_values_reaching() - 1)));
    EXPECT_TRUE(relative_half_width(first_runs(steady_runs, fewest_values_reaching())));
    EXPECT_FALSE(relative_half_width(std::vector<double>(10, 0.0)));
}

}  // namespace
