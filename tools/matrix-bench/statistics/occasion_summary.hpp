// What a case's occasions show of one build, at the level that intervals
// sample (occasion_interval.hpp): each occasion's median kernel time and,
// against the baseline measured in the same rounds, each occasion's paired
// log ratio. The stop rule and the comparison both read a case this way.
#pragma once

#include <map>
#include <optional>
#include <vector>

namespace matrix_bench {

// A build's kernel times in one case by occasion (from 0), each occasion's
// in round order: the i-th times of two builds in lockstep share a round.
using TimesByOccasion = std::map<int, std::vector<double>>;

struct OccasionSummary {
    // Each occasion's median, in order of occasion; occasions without runs
    // have none.
    std::vector<double> medians;
    // Their logs, for the intervals over occasions; empty unless every
    // median is positive. A median of 0 ms is a timer too coarse for the
    // case: dropping that occasion would leave the fast end out of the
    // geometric mean and claim a precision the runs do not have.
    std::vector<double> log_medians;
    // With a baseline: one entry per occasion from 0 to the baseline's last,
    // the paired log ratio log(baseline / this) of that occasion's rounds;
    // nothing where either has no runs there or a time is not positive.
    std::vector<std::optional<double>> log_ratios;

    int occasions() const { return static_cast<int>(medians.size()); }
};

// `baseline` is the first build's times, given only for a build measured in
// the same rounds as it; none for the baseline itself or for builds
// measured apart.
OccasionSummary summarise_occasions(const TimesByOccasion& times,
                                    const TimesByOccasion* baseline = nullptr);

// The values that are there, in order: the ratios an interval is made from.
std::vector<double> present(const std::vector<std::optional<double>>& values);

}  // namespace matrix_bench
