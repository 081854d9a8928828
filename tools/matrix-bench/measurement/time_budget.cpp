/*
 * Decides whether a case makes another run; the repetitions cap comes first, so 2 repetitions stay
 * 2.
 */
#include "time_budget.hpp"

namespace matrix_bench {

bool another_run_due(const BudgetProgress& progress) {
    if (progress.runs_made >= progress.repetitions) return false;
    if (progress.runs_made < fewest_budgeted_runs) return true;
    return !progress.budget_seconds || progress.measured_seconds < *progress.budget_seconds;
}

}  // namespace matrix_bench
