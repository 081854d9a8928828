// A case's occasions summed up for the stop rule and the comparison alike:
// each occasion's median, their logs, and the paired ratios to the baseline.
#include "occasion_summary.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "occasion_interval.hpp"

using namespace matrix_bench;

namespace {

TEST(OccasionSummary, MediansInOrderOfOccasion) {
    const TimesByOccasion times{{2, {9, 7, 8}}, {0, {4, 6}}, {1, {3}}};
    const OccasionSummary summary = summarise_occasions(times);
    EXPECT_EQ(summary.medians, (std::vector<double>{5, 3, 8}));
    EXPECT_EQ(summary.occasions(), 3);
    ASSERT_EQ(summary.log_medians.size(), 3u);
    EXPECT_DOUBLE_EQ(summary.log_medians[2], std::log(8.0));
    EXPECT_TRUE(summary.log_ratios.empty());  // no baseline given
}

// An occasion whose median is 0 ms (a timer too coarse for the case) leaves
// no logs at all: dropping it would keep the four that agree and claim an
// interval of no width, on which the stop rule would call the case precise.
TEST(OccasionSummary, AZeroMedianLeavesNoInterval) {
    const TimesByOccasion times{{0, {0, 0, 1}}, {1, {2, 2}}, {2, {2, 2}}, {3, {2, 2}}, {4, {2}}};
    const OccasionSummary summary = summarise_occasions(times);
    EXPECT_EQ(summary.medians.front(), 0);
    EXPECT_TRUE(summary.log_medians.empty());
    EXPECT_FALSE(occasion_interval(summary.log_medians));
}

// Ratios pair the i-th times of an occasion (one round) and stand at their
// occasion's place, up to the baseline's last occasion.
TEST(OccasionSummary, PairedLogRatiosByOccasion) {
    const struct {
        const char* what;
        TimesByOccasion baseline, other;
        std::vector<std::optional<double>> expected;
    } cases[] = {
        {"every occasion paired",
         {{0, {2, 4}}, {1, {3, 3}}},
         {{0, {1, 2}}, {1, {3, 1}}},
         {std::log(2.0), (std::log(1.0) + std::log(3.0)) / 2}},
        {"an occasion the other lacks, and one past the baseline's",
         {{0, {2}}, {2, {6}}},
         {{0, {1}}, {3, {1}}},
         {std::log(2.0), std::nullopt, std::nullopt}},
        {"a build that failed within an occasion pairs the rounds it made",
         {{0, {8, 1, 1}}},
         {{0, {4}}},
         {std::log(2.0)}},
        {"a time that is not positive", {{0, {2, 2}}}, {{0, {1, 0}}}, {std::nullopt}},
        {"no baseline runs", {}, {{0, {1}}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OccasionSummary summary = summarise_occasions(c.other, &c.baseline);
        ASSERT_EQ(summary.log_ratios.size(), c.expected.size());
        for (std::size_t j = 0; j < c.expected.size(); ++j) {
            ASSERT_EQ(summary.log_ratios[j].has_value(), c.expected[j].has_value()) << j;
            if (c.expected[j]) {
                EXPECT_NEAR(*summary.log_ratios[j], *c.expected[j], 1e-12) << j;
            }
        }
    }
    EXPECT_EQ(present({1.0, std::nullopt, 3.0}), (std::vector<double>{1.0, 3.0}));
}

}  // namespace
