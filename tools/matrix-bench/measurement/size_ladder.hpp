// A ladder of sizes: with a limit on one run's predicted time, each build
// climbs a program's sizes from the smallest and stops where its next run
// would take longer than the limit. The prediction scales the fastest
// kernel time of the largest size it measured (in the first occasion) by
// the program's work (its row in programs.hpp) and keeps the rest of the
// fastest run's wall time, the start and the files, as it was. A run that
// turns out longer than predicted still counts (only the timeout fails a
// run) and ends the build's climb: every larger size is predicted longer
// still.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "programs.hpp"
#include "suite_run.hpp"

namespace matrix_bench {

// The wall time, in seconds, of one run at side length n, from a build's
// result at a smaller size; none where that result has no runs.
std::optional<double> predicted_run_seconds(const CaseResult& smaller, std::int32_t n);

// Why a build is not measured at side length n, given its result at the
// next smaller size that was measured, or not measured there: nothing when
// it climbs on. A result that failed by its timeout ends the climb; a
// result that failed otherwise says nothing of the time, and the build
// tries the next size.
std::optional<std::string> ladder_stop(const CaseResult& smaller, std::int32_t n,
                                       double limit_seconds);

}  // namespace matrix_bench
