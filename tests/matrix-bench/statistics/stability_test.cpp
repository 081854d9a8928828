// The spread of a case's runs: the median absolute deviation against 5 %.
#include "stability.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace matrix_bench;

namespace {

struct SpreadCase {
    std::vector<double> times;
    double median;
    double deviation;
    bool judged;
    bool noisy;
};

TEST(Stability, MedianAbsoluteDeviationAgainstFivePercent) {
    const std::vector<SpreadCase> cases{
        {{1, 1, 1}, 1, 0, true, false},
        {{100, 105, 95}, 100, 5, true, false},  // exactly 5 %: not over
        {{100, 106, 94}, 100, 6, true, true},
        {{100, 100, 106, 94, 100}, 100, 0, true, false},  // one wild pair is outvoted
        {{4, 1, 3, 2}, 2.5, 1, true, true},               // even counts take the middle mean
        {{1, 100}, 50.5, 49.5, false, false},             // too few runs to judge
        {{}, 0, 0, false, false},
    };
    for (const SpreadCase& c : cases) {
        const Spread spread = judge_spread(c.times);
        EXPECT_EQ(spread.median, c.median) << testing::PrintToString(c.times);
        EXPECT_EQ(spread.median_absolute_deviation, c.deviation) << testing::PrintToString(c.times);
        EXPECT_EQ(spread.judged, c.judged) << testing::PrintToString(c.times);
        EXPECT_EQ(spread.noisy, c.noisy) << testing::PrintToString(c.times);
    }
}

}  // namespace
