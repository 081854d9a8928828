// The time budget: runs go on until the repetitions or the budget are
// spent, but never fewer than three.
#include "time_budget.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace matrix_bench;

namespace {

TEST(TimeBudget, RunsUntilRepetitionsOrBudgetButAtLeastThree) {
    struct Case {
        BudgetProgress progress;
        bool another;
    };
    const std::vector<Case> cases{
        {{0, 5, std::nullopt, 0}, true},
        {{4, 5, std::nullopt, 100}, true},
        {{5, 5, std::nullopt, 0}, false},  // -r reached
        {{1, 5, 10.0, 50}, true},          // budget spent, but fewer than 3 runs
        {{2, 5, 10.0, 50}, true},
        {{3, 5, 10.0, 50}, false},  // budget spent after 3 runs
        {{3, 5, 10.0, 9.9}, true},
        {{4, 5, 10.0, 10.0}, false},  // reaching the budget is spending it
        {{2, 2, 10.0, 0}, false},     // -r below 3 still caps the runs
        {{5, 10, 0.0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(another_run_due(c.progress), c.another)
            << c.progress.runs_made << " of " << c.progress.repetitions << ", "
            << c.progress.measured_seconds << " s";
}

}  // namespace
