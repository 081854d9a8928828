// A case's runs grouped by occasion in round order.
#include "measured_run.hpp"

#include <gtest/gtest.h>

#include "suite_run.hpp"

using namespace matrix_bench;

namespace {

MeasuredRun run(double kernel_ms, int occasion, int round) {
    return {kernel_ms, kernel_ms + 1, occasion, round, std::nullopt};
}

TEST(MeasuredRuns, TimesByOccasionInRoundOrder) {
    const std::vector<MeasuredRun> runs{run(3, 1, 3), run(1, 0, 0), run(4, 1, 2), run(2, 0, 1)};
    EXPECT_EQ(times_by_occasion(runs), (TimesByOccasion{{0, {1, 2}}, {1, {4, 3}}}));
    EXPECT_EQ(kernel_times(runs), (std::vector<double>{3, 1, 4, 2}));
    EXPECT_EQ(wall_times(runs), (std::vector<double>{4, 2, 5, 3}));
    // Runs saved without their occasions are one stretch, not occasion 0.
    CaseResult stretch;
    stretch.runs = {run(1, 0, 0), run(2, 0, 1)};
    stretch.spread = RunSpread::one_stretch;
    EXPECT_TRUE(times_by_occasion(stretch).empty());
    stretch.spread = RunSpread::over_occasions;
    EXPECT_EQ(times_by_occasion(stretch), (TimesByOccasion{{0, {1, 2}}}));
}

}  // namespace
