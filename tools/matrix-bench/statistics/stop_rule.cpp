/*
 * Decides at two levels when measuring ends: occasion_needs_round before a round, for one build,
 * and case_stop_reason after an occasion, for the whole case. Neither keeps state; the caller
 * passes in the running totals. Both rest on planned_occasions, so the shares handed out within
 * occasions match the number of occasions after which the case ends.
 */
#include "stop_rule.hpp"

#include <algorithm>
#include <vector>

#include "answered.hpp"
#include "occasion_interval.hpp"
#include "statistics.hpp"

namespace matrix_bench {

int planned_occasions(const StopRule& rule) {
    const int wanted = std::max(1, rule.occasions);
    // 4 runs with 6 occasions wanted give 4 occasions of one run. The result is at least 1 even
    // for zero runs, because fixed_runs_in_occasion divides by it.
    return rule.runs ? std::max(1, std::min(wanted, *rule.runs)) : wanted;
}

int fixed_runs_in_occasion(const StopRule& rule, int occasion) {
    if (!rule.runs) return 0;
    const int occasions = planned_occasions(rule);
    // 10 runs over 4 occasions: 2 each with 2 left over, so occasions 0 and 1 make 3, and 3 + 3 +
    // 2 + 2 = 10.
    return *rule.runs / occasions + (occasion < *rule.runs % occasions ? 1 : 0);
}

bool occasion_needs_round(const StopRule& rule, const OccasionProgress& progress) {
    const int runs = progress.runs_before + progress.runs_in_occasion;
    const double seconds = progress.seconds_before + progress.seconds_in_occasion;
    if (runs >= largest_run_count) return false;
    // Tested before the fixed count, so that spent time also ends a case with a set number of
    // runs.
    if (rule.max_seconds && seconds >= *rule.max_seconds && runs >= fewest_limited_runs)
        return false;
    if (rule.runs)
        return progress.runs_in_occasion < fixed_runs_in_occasion(rule, progress.occasion);
    if (!rule.max_seconds) return progress.runs_in_occasion < fewest_rounds_per_occasion;
    // The first round comes before the shares are looked at: a share can be zero or less when
    // earlier occasions overspent, and the occasion would then yield no estimate.
    if (progress.runs_in_occasion == 0) return true;
    // The runs left are shared out like the time: a fast case would
    // otherwise reach largest_run_count in its second occasion and end with
    // an interval over two occasions.
    const int left = std::max(1, planned_occasions(rule) - progress.occasion);
    // With 400 runs made and 4 occasions left, this one may make (1000 − 400) / 4 = 150.
    if (progress.runs_in_occasion >= (largest_run_count - progress.runs_before) / left)
        return false;
    // With 60 s allowed, 20 s spent before and 4 occasions left, rounds start until 10 s are used;
    // the last may run past that.
    return progress.seconds_in_occasion < (*rule.max_seconds - progress.seconds_before) / left;
}

namespace {

// Every build's median, or with several builds every ratio to the baseline.
bool case_answered(const StopRule& rule, const CaseMeasure& measure) {
    const auto estimates_answered = [&](const std::vector<std::vector<double>>& by_estimate,
                                        bool ratios) {
        // all_of holds for an empty list, which would count a case without estimates as answered.
        return !by_estimate.empty() &&
               std::all_of(
                   by_estimate.begin(), by_estimate.end(), [&](const std::vector<double>& logs) {
                       const auto estimate = occasion_interval(logs);
                       // Fewer than two values leave the case open, which includes a build whose
                       // log medians were emptied by a median of zero.
                       if (!estimate) return false;
                       return answered(relative_half_width_of(*estimate), rule.precision,
                                       ratios ? std::optional(call_speed(*estimate, rule.margin))
                                              : std::nullopt);
                   });
    };
    return measure.log_ratios.empty() ? estimates_answered(measure.log_medians, false)
                                      : estimates_answered(measure.log_ratios, true);
}

}  // namespace

StopReason case_stop_reason(const StopRule& rule, const CaseMeasure& measure) {
    if (rule.runs && measure.runs >= *rule.runs) return StopReason::run_count;
    // Comes before the time limit, so a case that meets both after the same occasion reports
    // precision.
    if (!rule.runs && measure.occasions_done >= rule.min_occasions &&
        measure.runs >= rule.min_runs && case_answered(rule, measure))
        return StopReason::precision;
    if (measure.runs >= fewest_limited_runs && rule.max_seconds &&
        measure.measured_seconds >= *rule.max_seconds)
        return StopReason::time_limit;
    if (measure.occasions_done >= planned_occasions(rule))
        return rule.runs ? StopReason::run_count : StopReason::occasions;
    if (measure.runs >= largest_run_count) return StopReason::run_count;
    return StopReason::none;
}

const char* stop_reason_name(StopReason reason) {
    switch (reason) {
        case StopReason::none:
            return "";
        case StopReason::precision:
            return "precision";
        case StopReason::time_limit:
            return "time limit";
        case StopReason::run_count:
            return "run count";
        case StopReason::occasions:
            return "occasions";
    }
    return "";
}

std::optional<StopReason> stop_reason_named(std::string_view name) {
    // StopReason::none is left out because its name is empty: an empty name gives nothing.
    for (StopReason reason : {StopReason::precision, StopReason::time_limit, StopReason::run_count,
                              StopReason::occasions})
        if (name == stop_reason_name(reason)) return reason;
    return std::nullopt;
}

}  // namespace matrix_bench
