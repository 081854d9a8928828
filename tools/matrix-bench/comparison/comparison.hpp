// The builds of each case set against the baseline: medians with their
// intervals, ratios with theirs, and what each ratio is called.
//
// Where the runs were spread over occasions (two or more), every interval
// comes from the occasions' estimates (occasion_interval.hpp):
// - a median: the geometric mean of the occasions' medians, with the
//   t-interval of their logs;
// - a ratio of two builds measured in the same run: the mean of the
//   occasions' paired log ratios (each the median over its rounds of
//   log(baseline / build)), with their t-interval;
// - a ratio of builds from different runs (saved files): the difference of
//   the two mean log medians, with a Welch interval;
// - the geometric mean over the cases: from each occasion's mean over the
//   cases, since cases measured in one occasion share its state.
// Runs of one occasion, or of one stretch (saved before occasions), keep
// the order-statistic intervals (statistics.hpp, ratio_interval.hpp).
// A ratio is called faster, slower, same or undecided by speed_call.hpp,
// with the result's margin.
// The U test's p-value is still given, for information: runs of one
// stretch are not independent samples, so it claims far too much here.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "occasion_interval.hpp"
#include "occasion_summary.hpp"
#include "ratio_interval.hpp"
#include "speed_call.hpp"
#include "stability.hpp"
#include "statistics.hpp"
#include "suite_run.hpp"

namespace matrix_bench {

// Where a build stands against the baseline in one case.
enum class Standing {
    baseline,      // it is the baseline
    compared,      // it has a ratio to the baseline, called where it has an interval
    not_measured,  // one of the two failed, was not verified, or has no usable times
};

struct BuildFigures {
    CaseResult result;
    std::optional<double> kernel_median;
    std::optional<MedianInterval> kernel_interval;
    std::optional<double> wall_median;
    std::optional<double> throughput;
    Standing standing = Standing::not_measured;
    std::optional<double> ratio;  // baseline median / this median: above 1 is faster
    // What the ratio is called, from its interval (ratio_estimate): none
    // without one, too few runs or occasions for it.
    std::optional<SpeedCall> speed;
    std::optional<double> p_value;  // of the two-sided U test against the baseline, for information
    Spread spread;                  // of the kernel times: judged from 3 runs on
    // The kernel interval's half-width over the median; none below 6 runs.
    std::optional<double> half_width;
    // Whether this row answers what was asked of it (answer_reached): the
    // key precision_reached and the mark `!` both read it. None where
    // nothing was measured or nothing asked.
    std::optional<bool> precision_reached;
    // The ratio with its 95 % interval, for error bars and the geometric mean.
    std::optional<RatioEstimate> ratio_estimate;
    // The occasions the runs were spread over (none in results saved before
    // occasions), with each one's paired log ratio where `paired`.
    OccasionSummary by_occasion;
    bool paired = false;  // the ratio comes from rounds of the same run
    // False where this build's or the baseline's result is within bound but
    // not exact: another arithmetic, so its ratio is not of the same work,
    // and the geometric mean leaves it out.
    bool same_work = true;
};

struct CaseComparison {
    Program program{};
    std::int32_t n = 0;
    std::vector<BuildFigures> builds;  // in build order; builds without a result are absent
};

// Over the cases where both builds succeeded and were verified, and both
// results were exact (of the same work), significant or not; `interval` is missing when some case's
// runs give no interval.
struct GeometricMean {
    std::string build;
    double ratio = 0;
    int cases = 0;
    std::optional<RatioEstimate> interval;

    std::optional<SpeedCall> speed;  // with the interval; by the cases' margin

    bool significant() const { return interval && !interval->includes_one(); }
};

struct Comparison {
    std::vector<std::string> builds;  // the baseline first
    std::vector<CaseComparison> cases;
    std::vector<GeometricMean> means;  // for each build but the baseline with a ratio somewhere
};

// Cases in the order they first appear in `results`. A result whose run
// failed, or whose result was wrong or unchecked, has no throughput and
// takes no part in ratios and means.
// `drift_by_build`: for a build from another run than the baseline's, on
// the same machine, how far the machine moved between the two runs (log
// units, see machine_drift.hpp); its ratios' and its geometric mean's
// intervals are widened by that much. Builds not named have none.
Comparison compare_builds(const std::vector<std::string>& builds,
                          const std::vector<CaseResult>& results,
                          const std::map<std::string, double>& drift_by_build = {});

// Whether a build's figures in a case answer what was asked of them: the one
// rule behind the key precision_reached and the mark `!`
// (docs/measurement.md, "Noise and the system's state"). None where nothing
// was measured, or where the run asked for no precision (-r N).
// Each estimate is judged by answered.hpp's rule, the stop rule's:
// - One build, or a build without a ratio to the baseline (a result failed
//   or is not verified): its median.
// - Against the baseline: its ratio; no interval, no answer.
// - The baseline of several: every ratio against it in the case answered,
//   as the stop rule asks of the case; `case_builds` holds them.
// A case the stop rule ended on its precision is answered, but for a ratio
// between saved runs (compare): neither run asked for it, so it is judged
// itself.
std::optional<bool> answer_reached(const BuildFigures& figures,
                                   const std::vector<BuildFigures>& case_builds, bool several);

// The word scripts have read since before the speed was called:
// "baseline", "differs" (faster or slower), "not significant" (same or
// undecided), "never significant" (no interval), "not measured".
const char* relation_name(const BuildFigures& figures);
// The speed verdict of results.json: "baseline", what the ratio is called
// (speed_call_name), "no interval", "not measured".
const char* speed_verdict_word(const BuildFigures& figures);
// Whether the ratio is called faster or slower.
bool called_different(const BuildFigures& figures);

}  // namespace matrix_bench
