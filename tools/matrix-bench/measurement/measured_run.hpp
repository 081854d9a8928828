// One measured run of a build in a case, the unit that a case's results are
// made of: its figures, and where it stood among the case's runs.
#pragma once

#include <optional>
#include <vector>

#include "occasion_summary.hpp"
#include "setup_variation.hpp"

namespace matrix_bench {

// How a result's runs were spread in time.
enum class RunSpread {
    // Over the case's occasions, each run in its own; the builds measured in
    // one run (CaseResult::run_id) ran in lockstep rounds, and are paired.
    over_occasions,
    // One stretch, as results saved before occasions hold them: nothing
    // recorded of occasions, so none to count or to take intervals from.
    // Such a result has no run id, so it is never paired.
    one_stretch,
};

struct MeasuredRun {
    double kernel_ms = 0;  // as the program printed it
    double wall_ms = 0;    // of the whole process, start-up included
    // From 0; not read in one stretch, where it is 0 throughout.
    int occasion = 0;
    // From 0, counted over the case's occasions. The builds of a case run in
    // lockstep, so their runs of one round were made side by side.
    int round = 0;
    // How the run's setup was varied; none where it was not recorded.
    std::optional<RunSetup> setup;
};

std::vector<double> kernel_times(const std::vector<MeasuredRun>& runs);
std::vector<double> wall_times(const std::vector<MeasuredRun>& runs);

// The kernel times by occasion, each occasion's in round order.
TimesByOccasion times_by_occasion(const std::vector<MeasuredRun>& runs);

}  // namespace matrix_bench
