#include "machine_drift.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace matrix_bench;

namespace {

TEST(MachineDrift, TheMovePlusItsUncertainty) {
    const std::vector<double> before{4.0, 4.0, 4.0, 4.0};
    const std::vector<double> steady_after{4.4, 4.4, 4.4, 4.4};
    // No scatter: the move alone, 10 %.
    EXPECT_NEAR(machine_drift(before, steady_after), std::log(1.1), 1e-12);
    // The same move with scatter in the probes: more than the move.
    const std::vector<double> noisy_after{4.0, 4.8, 4.2, 4.6};
    EXPECT_GT(machine_drift(before, noisy_after), std::log(1.1));
    // A machine that did not move but whose probes scatter: not nothing.
    const std::vector<double> noisy_before{3.8, 4.2, 3.9, 4.1};
    EXPECT_GT(machine_drift(noisy_before, noisy_before), 0.0);
    // Slower or faster, the same widening.
    EXPECT_NEAR(machine_drift(steady_after, before), machine_drift(before, steady_after), 1e-12);
}

TEST(MachineDrift, NothingWithoutTwoProbesOnEachSide) {
    const std::vector<double> one{4.0}, two{4.0, 4.4}, none{};
    EXPECT_EQ(machine_drift(one, two), 0.0);
    EXPECT_EQ(machine_drift(two, none), 0.0);
}

TEST(MachineDrift, WidenedKeepsTheRatio) {
    const RatioEstimate estimate{0.9, 0.85, 0.95, 0.02};
    const RatioEstimate wide = widened(estimate, std::log(1.1));
    EXPECT_DOUBLE_EQ(wide.ratio, 0.9);
    EXPECT_NEAR(wide.low, 0.85 / 1.1, 1e-12);
    EXPECT_NEAR(wide.high, 0.95 * 1.1, 1e-12);
    EXPECT_TRUE(wide.includes_one());
}

}  // namespace
