// When a case has been measured enough, and how the runs of one occasion
// (one pass over the cases) are measured out.
//
// A case's runs are spread over up to `occasions` occasions; its builds run
// in lockstep, one run each per round, each build judged on its own time:
// a build far slower than the others makes fewer runs instead of taking the
// others' time, and the case stops once every build is done.
//
// Within an occasion, for each build (occasion_needs_round):
// - With a fixed count (-r N): N runs spread evenly over the occasions.
// - Otherwise: rounds until the occasion's share of the build's time left
//   is spent (what remains of `max_seconds` over the occasions still to
//   come), at least one; without a time limit, `fewest_rounds_per_occasion`.
//   A build whose one run outlasts its share so runs once per occasion.
//   The runs left below `largest_run_count` are shared out the same way,
//   so that a fast case still gets all its occasions.
// - Either way no more once `max_seconds` is spent, but the time limit never
//   stops a build before `fewest_limited_runs` runs.
//
// After each occasion (case_stop_reason), the case stops:
// - with -r N, at N runs; once it has spent `max_seconds` (never before
//   three runs); after its last occasion;
// - without -r, once it has at least `min_occasions` occasions and
//   `min_runs` runs and is answered: one build, when the 95 % interval of
//   its median over the occasions (occasion_interval.hpp) lies within
//   ±`precision`; several, when every build's ratio to the baseline has an
//   interval within ±`precision` or is called faster or slower with the
//   margin (answered.hpp).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace matrix_bench {

constexpr int fewest_limited_runs = 3;
constexpr int largest_run_count = 1000;
constexpr int fewest_rounds_per_occasion = 3;

struct StopRule {
    std::optional<int> runs;            // -r N: exactly this many, unless time runs out
    double precision = 0.01;            // half-width asked for, a fraction of the estimate
    int min_runs = 10;                  // before the precision may stop a case
    std::optional<double> max_seconds;  // measured time per case and build; none: no limit
    int occasions = 6;                  // passes over the cases, each a separate stretch
    // Before the precision may stop a case. Measured (gcc against clang,
    // three default runs on a quiet machine): intervals of cases answered
    // after 3 or 4 of 6 occasions held the other runs' ratios in 12 of 22
    // pairs, those after 5 or 6 in 25 of 32; an early stretch of agreeing
    // occasions is not the machine's spread.
    int min_occasions = 5;
    double margin = 0.03;  // of the speed verdict: ±3 % counts as the same
};

enum class StopReason {
    none,        // more runs are due
    precision,   // the precision asked for was reached, or every ratio was decided
    time_limit,  // the measured time reached max_seconds
    run_count,   // -r N runs made, or largest_run_count
    occasions,   // every occasion made
};

// The occasions a case is spread over: `occasions`, but no more than -r N
// runs can fill.
int planned_occasions(const StopRule& rule);

// Runs of occasion `occasion` (from 0) with -r N: N spread evenly, the
// first occasions taking one more where N does not divide.
int fixed_runs_in_occasion(const StopRule& rule, int occasion);

// Where one build of a case stands before the round about to be decided.
struct OccasionProgress {
    int occasion = 0;     // from 0
    int runs_before = 0;  // in earlier occasions
    int runs_in_occasion = 0;
    double seconds_before = 0;       // measured seconds of earlier occasions
    double seconds_in_occasion = 0;  // measured seconds of this occasion
};

bool occasion_needs_round(const StopRule& rule, const OccasionProgress& progress);

// What a case has measured after an occasion, at the level of occasions.
struct CaseMeasure {
    int occasions_done = 0;
    int runs = 0;                 // the most of any build
    double measured_seconds = 0;  // the least any build has spent: the time limit waits for all
    // Each build's log median per occasion, the baseline first, as
    // summarise_occasions gives them (occasion_summary.hpp).
    std::vector<std::vector<double>> log_medians;
    // Each other build's paired log ratio to the baseline per occasion
    // that has one.
    std::vector<std::vector<double>> log_ratios;
};

StopReason case_stop_reason(const StopRule& rule, const CaseMeasure& measure);

// "precision", "time limit", "run count", "occasions"; "" for none.
const char* stop_reason_name(StopReason reason);
std::optional<StopReason> stop_reason_named(const std::string_view name);

}  // namespace matrix_bench
