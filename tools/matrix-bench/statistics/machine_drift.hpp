// How far a machine's own speed moved between two runs, from the CPU probes
// each run took (a fixed workload timed on the chosen CPU before every
// occasion). Builds measured in different runs never alternated, so a
// ratio between them carries whatever the machine did between the runs;
// their intervals are widened by this much, so that a build set against
// itself on a machine that got busier is not called slower.
#pragma once

#include <span>

#include "ratio_interval.hpp"

namespace matrix_bench {

// In log units: |log(after / before)| for the geometric means of each run's
// probes, the move, plus the half-width of its 95 % Welch t-interval, since
// the move is known only to within the probes' own scatter. 0 unless each
// run has two probes.
double machine_drift(std::span<const double> probes_before_ms,
                     std::span<const double> probes_after_ms);

// The estimate with its interval widened by `log_drift` on both sides, in
// log units; the ratio itself, and the standard error that the geometric
// mean of several cases combines, are kept: the drift is shared by every
// case of the two runs, so it is added to the mean's interval once, not
// averaged away.
RatioEstimate widened(RatioEstimate estimate, double log_drift);

}  // namespace matrix_bench
