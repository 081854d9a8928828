// One measured run of a build in a case, the unit that a case's results are
// made of: its figures, and where it stood among the case's runs.
#pragma once

#include <optional>
#include <vector>

#include "occasion_summary.hpp"
#include "setup_variation.hpp"

namespace matrix_bench {

struct MeasuredRun {
    double kernel_ms = 0;  // as the program printed it
    double wall_ms = 0;    // of the whole process, start-up included
    // From 0; none in results saved before runs were spread over occasions.
    std::optional<int> occasion;
    // From 0, counted over the case's occasions. The builds of a case run in
    // lockstep, so their runs of one round were made side by side.
    int round = 0;
    // How the run's setup was varied; none where it was not recorded.
    std::optional<RunSetup> setup;
};

std::vector<double> kernel_times(const std::vector<MeasuredRun>& runs);
std::vector<double> wall_times(const std::vector<MeasuredRun>& runs);

// The kernel times by occasion, each occasion's in round order; empty
// unless every run has its occasion.
TimesByOccasion times_by_occasion(const std::vector<MeasuredRun>& runs);

}  // namespace matrix_bench
