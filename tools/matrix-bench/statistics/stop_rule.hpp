// When a build has measured a case enough, and how precisely its runs pin
// down their median.
//
// The precision of a sample is the half-width of the 95 % order-statistic
// interval of its median (statistics.hpp), as a fraction of the median: the
// larger of median − lower and upper − median, over the median. Below six
// runs no interval reaches 95 %, so no precision is known.
//
// The rule, checked after every measured run:
// - With a fixed count (-r N): stop at N runs.
// - Otherwise: stop once there are at least `min_runs` runs and the
//   precision is within `precision`, or at `largest_run_count` runs.
// - Either way, once the case has spent `max_seconds` of measured time it
//   stops, but never before `fewest_limited_runs` runs: a time limit too
//   short for one run still gives a median of three.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace matrix_bench {

constexpr int fewest_limited_runs = 3;
constexpr int largest_run_count = 1000;

struct StopRule {
    std::optional<int> runs;           // -r N: exactly this many, unless time runs out
    double precision = 0.01;           // half-width asked for, a fraction of the median
    int min_runs = 10;                 // before the precision may stop a case
    std::optional<double> max_seconds;  // measured time per case and build; none: no limit
};

enum class StopReason {
    none,            // more runs are due
    precision,       // the precision asked for was reached
    time_limit,      // the measured time reached max_seconds
    run_count,       // -r N runs made, or largest_run_count
};

// The interval's half-width as a fraction of the median; nothing when no
// 95 % interval exists or the median is not positive.
std::optional<double> relative_half_width(std::span<const double> times);

bool precision_reached(std::span<const double> times, double precision);

// Why the runs so far should stop, or StopReason::none for another run.
// `measured_seconds` is the time the runs have taken (their wall times).
StopReason stop_reason(const StopRule& rule, std::span<const double> times,
                       double measured_seconds);

// "precision", "time limit", "run count"; "" for none.
const char* stop_reason_name(StopReason reason);
std::optional<StopReason> stop_reason_named(const std::string_view name);

}  // namespace matrix_bench
