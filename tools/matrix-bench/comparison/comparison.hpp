// The builds of each case set against the baseline: medians with their
// intervals, ratios with theirs, and a verdict on each ratio.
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
// The verdict on a ratio is speed_verdict.hpp's, with the result's margin.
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
#include "speed_verdict.hpp"
#include "stability.hpp"
#include "statistics.hpp"
#include "suite_run.hpp"

namespace matrix_bench {

// How a build's kernel times relate to the baseline's in one case.
enum class Relation {
    baseline,      // it is the baseline
    faster,        // by more than the margin, the interval above 1
    slower,        // by more than the margin, the interval below 1
    same,          // the interval within ± the margin
    undecided,     // none of these
    no_interval,   // too few runs or occasions for an interval
    not_measured,  // one of the two failed, was not verified, or has no usable times
};

struct BuildFigures {
    CaseResult result;
    std::optional<double> kernel_median;
    std::optional<MedianInterval> kernel_interval;
    std::optional<double> wall_median;
    std::optional<double> throughput;
    Relation relation = Relation::not_measured;
    std::optional<double> ratio;    // baseline median / this median: above 1 is faster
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

    std::optional<Relation> verdict;  // with the interval; by the cases' margin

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
// - One build, or a build without a ratio to the baseline (a result failed
//   or is not verified): its median's interval within the precision, as the
//   stop rule then judges it.
// - Against the baseline: the ratio's interval within the precision, or the
//   ratio called faster or slower; no interval, no answer.
// - The baseline of several: every ratio against it in the case answered,
//   as the stop rule asks of the case; `case_builds` holds them.
// A case the stop rule ended on its precision is answered, but for a ratio
// between saved runs (compare): neither run asked for it, so it is judged
// itself.
std::optional<bool> answer_reached(const BuildFigures& figures,
                                   const std::vector<BuildFigures>& case_builds, bool several);

// The word scripts have read since before the verdicts: "baseline",
// "differs" (faster or slower), "not significant" (same or undecided),
// "never significant" (no interval), "not measured".
const char* relation_name(Relation relation);
// "baseline", "faster", "slower", "same", "undecided", "no interval",
// "not measured".
const char* verdict_name(Relation relation);
bool called_different(Relation relation);

}  // namespace matrix_bench
