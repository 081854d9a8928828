// How many measured runs a case makes under a time budget.
//
// A case stops when it has made its `repetitions` (-r) runs, or when the
// measured time of its runs so far has reached the budget, but the budget
// never stops it before fewest_budgeted_runs runs. The warm-up run is not
// counted. "Measured time" is what the caller adds up per run (the whole
// wall time of each measured run, say); the rule only compares it.
#pragma once

#include <optional>

namespace matrix_bench {

constexpr int fewest_budgeted_runs = 3;

struct BudgetProgress {
    int runs_made = 0;
    int repetitions = 0;                   // -r: the most runs a case makes
    std::optional<double> budget_seconds;  // none: no budget
    double measured_seconds = 0;           // of the runs made so far
};

bool another_run_due(const BudgetProgress& progress);

}  // namespace matrix_bench
