/*
 * Pulls the time series out of a case's runs, either flat in stored order or grouped by occasion.
 */
#include "measured_run.hpp"

#include <algorithm>

namespace matrix_bench {

std::vector<double> kernel_times(const std::vector<MeasuredRun>& runs) {
    std::vector<double> times;
    for (const MeasuredRun& run : runs) times.push_back(run.kernel_ms);
    return times;
}

std::vector<double> wall_times(const std::vector<MeasuredRun>& runs) {
    std::vector<double> times;
    for (const MeasuredRun& run : runs) times.push_back(run.wall_ms);
    return times;
}

TimesByOccasion times_by_occasion(const std::vector<MeasuredRun>& runs) {
    TimesByOccasion times;
    // Pointers into the caller's runs are sorted, so the runs themselves keep their order and none
    // is copied.
    std::vector<const MeasuredRun*> by_round;
    for (const MeasuredRun& run : runs) by_round.push_back(&run);
    // Sorting by round before grouping puts each occasion's times in round order; being stable, it
    // leaves runs of equal round as stored.
    std::stable_sort(
        by_round.begin(), by_round.end(),
        [](const MeasuredRun* a, const MeasuredRun* b) { return a->round < b->round; });
    for (const MeasuredRun* run : by_round) times[run->occasion].push_back(run->kernel_ms);
    return times;
}

}  // namespace matrix_bench
