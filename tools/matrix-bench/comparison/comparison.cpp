/*
 * Groups the results by program and size, works out each build's medians and intervals, and sets
 * them against the first build named, the baseline. The order of the passes matters: each case is
 * sorted into build order before pointers to its entries are kept, and every ratio is in place
 * before the precision of a row is judged, because the baseline's answer depends on the other
 * builds' ratios. The geometric means come last, from the ratios gathered on the way. Ratios are
 * baseline over build throughout, so a value above 1 means the build is faster.
 */
#include "comparison.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "answered.hpp"
#include "internal_check.hpp"
#include "machine_drift.hpp"

namespace matrix_bench {

namespace {

// Only a verified result's speed means anything: a fast wrong answer is no
// speed-up. A median of 0 ms (a timer too coarse for the case) has no speed
// to set against another: the ratio and the geometric mean would be infinite.
bool usable(const CaseResult& result) {
    return result.failure.empty() && is_correct(result.verdict.outcome) && !result.runs.empty() &&
           median(kernel_times(result.runs)) > 0;
}

// Fills in what a result shows by itself; the ratio, standing and speed are left for `relate`. A
// result without runs keeps its empty optionals and the default standing of not measured.
BuildFigures figures_of(const CaseResult& result) {
    BuildFigures figures;
    figures.result = result;
    if (result.runs.empty()) return figures;
    const std::vector<double> times = kernel_times(result.runs);
    figures.spread = judge_spread(times);
    figures.by_occasion = summarise_occasions(times_by_occasion(result));
    // Estimates over occasions take precedence, and the pooled runs serve only when the occasions
    // give no interval. The estimate's `ratio` field holds a median here, since log medians went
    // in rather than log ratios.
    if (const auto over_occasions = occasion_interval(figures.by_occasion.log_medians)) {
        figures.kernel_median = over_occasions->ratio;
        figures.kernel_interval =
            MedianInterval{over_occasions->low, over_occasions->high, confidence_level, true};
        figures.half_width = relative_half_width_of(*over_occasions);
    } else {
        figures.kernel_median = median(times);
        figures.kernel_interval = median_confidence_interval(times);
        figures.half_width = relative_half_width(times);
    }
    figures.wall_median = median(wall_times(result.runs));
    // Medians are kept even for a wrong or unchecked result, but a throughput is given only for a
    // usable one, whose median is also known to be above 0.
    if (usable(result))
        figures.throughput = throughput(result.program, result.n, *figures.kernel_median);
    return figures;
}

// A build whose time ran out sits out an occasion's last rounds, or whole
// occasions: its runs in an occasion are the first rounds' of the others.
bool measured_together(const CaseResult& first, const CaseResult& second) {
    // An empty run id matches nothing, not even another empty one, so such results are never
    // paired.
    return !first.run_id.empty() && first.run_id == second.run_id;
}

bool within_bound(const BuildFigures& figures) {
    return figures.result.verdict.outcome == Verdict::Outcome::within_bound;
}

// Picks the strongest estimate the data allows: paired rounds of one run, then occasions on both
// sides, then the two medians with their own intervals. Needs both sides to have been through
// `figures_of`, whose medians and occasion summaries it reads.
void relate(BuildFigures& figures, const BuildFigures& baseline, double drift) {
    if (!usable(figures.result) || !usable(baseline.result)) {
        figures.standing = Standing::not_measured;
        return;
    }
    const std::vector<double> times = kernel_times(figures.result.runs);
    const std::vector<double> baseline_times = kernel_times(baseline.result.runs);
    // usable() found runs, so figures_of gave both a median and an interval.
    if (measured_together(baseline.result, figures.result)) {
        figures.paired = true;
        const TimesByOccasion baseline_by_occasion = times_by_occasion(baseline.result);
        // Replaces the summary from `figures_of` with one that also holds the log ratios against
        // the baseline, which `mean_over_occasions` reads later. Occasions without a ratio are
        // dropped before the interval is taken.
        figures.by_occasion =
            summarise_occasions(times_by_occasion(figures.result), &baseline_by_occasion);
        figures.ratio_estimate = occasion_interval(present(figures.by_occasion.log_ratios));
    } else if (baseline.by_occasion.log_medians.size() >= 2 &&
               figures.by_occasion.log_medians.size() >= 2) {
        figures.ratio_estimate = unpaired_occasion_interval(baseline.by_occasion.log_medians,
                                                            figures.by_occasion.log_medians);
    } else {
        figures.ratio_estimate =
            ratio_of_medians(median(baseline_times), checked(baseline.kernel_interval),
                             median(times), checked(figures.kernel_interval));
    }
    // Paired rounds ran side by side in one run, so drift between two runs does not touch them;
    // only unpaired intervals are widened.
    if (figures.ratio_estimate && !figures.paired && drift > 0)
        figures.ratio_estimate = widened(*figures.ratio_estimate, drift);
    // Taking the ratio from the estimate keeps it consistent with its interval. Without an
    // interval it is the quotient of the medians: 12 ms for the baseline and 4 ms for the build
    // give 3. `speed` then stays empty.
    figures.ratio = figures.ratio_estimate
                        ? figures.ratio_estimate->ratio
                        : checked(baseline.kernel_median) / checked(figures.kernel_median);
    figures.p_value = mann_whitney_p_value(baseline_times, times);
    figures.standing = Standing::compared;
    if (figures.ratio_estimate)
        figures.speed = call_speed(*figures.ratio_estimate, figures.result.margin);
}

// The geometric mean's interval from the occasions: paired where every
// case's ratio is, else from each side's occasion means of log medians.
std::optional<RatioEstimate> mean_over_occasions(
    const std::vector<const BuildFigures*>& cases,
    const std::vector<const BuildFigures*>& baselines) {
    if (cases.empty()) return std::nullopt;
    // A single unpaired case sends the whole mean down the unpaired path below, as paired log
    // ratios and separate log medians cannot be averaged together.
    if (std::all_of(cases.begin(), cases.end(), [](const BuildFigures* f) { return f->paired; })) {
        std::vector<std::vector<std::optional<double>>> by_case;
        for (const BuildFigures* figures : cases)
            by_case.push_back(figures->by_occasion.log_ratios);
        return occasion_interval(occasion_means(by_case));
    }
    const auto occasions_of = [](const BuildFigures* f) {
        return f->by_occasion.log_medians.size() >= 2;
    };
    // Every case needs two occasions or more on both sides. Otherwise nothing is returned, and the
    // caller falls back on combining the cases' own intervals.
    if (!std::all_of(cases.begin(), cases.end(), occasions_of) ||
        !std::all_of(baselines.begin(), baselines.end(), occasions_of))
        return std::nullopt;
    const auto log_medians = [](const std::vector<const BuildFigures*>& side) {
        std::vector<std::vector<std::optional<double>>> by_case;
        for (const BuildFigures* figures : side) {
            std::vector<std::optional<double>> logs;
            for (double value : figures->by_occasion.log_medians) logs.push_back(value);
            by_case.push_back(logs);
        }
        return occasion_means(by_case);
    };
    // The baselines go first, as in `relate`, so that the mean too is baseline over build.
    return unpaired_occasion_interval(log_medians(baselines), log_medians(cases));
}

}  // namespace

Comparison compare_builds(const std::vector<std::string>& builds,
                          const std::vector<CaseResult>& results,
                          const std::map<std::string, double>& drift_by_build) {
    const auto drift_of = [&](const std::string& build) {
        const auto found = drift_by_build.find(build);
        return found == drift_by_build.end() ? 0.0 : found->second;
    };
    Comparison comparison;
    comparison.builds = builds;
    // A name that is not in `builds` gets the index past the end and so sorts after the known
    // builds.
    const auto build_index = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(builds.begin(), builds.end(), name) -
                                        builds.begin());
    };
    for (const CaseResult& result : results) {
        auto found = std::find_if(comparison.cases.begin(), comparison.cases.end(),
                                  [&](const CaseComparison& c) {
                                      return c.program == result.program && c.n == result.n;
                                  });
        if (found == comparison.cases.end()) {
            comparison.cases.push_back({result.program, result.n, {}});
            found = comparison.cases.end() - 1;
        }
        found->builds.push_back(figures_of(result));
    }

    // Everything below reads `builds.front()`, which an empty list does not have. The cases are
    // still returned, with their medians but no ratios.
    if (builds.empty()) return comparison;
    // Per build: the figures of its cases with a ratio, the baselines' beside them.
    struct MeanParts {
        // These point into `comparison.cases`, so from here on its vectors must neither grow nor
        // be reordered. `cases` and `baselines` are filled together and match by index.
        std::vector<const BuildFigures*> cases;
        std::vector<const BuildFigures*> baselines;
        std::vector<RatioEstimate> estimates;  // of the ratios with an interval
        double margin = 0;
    };
    std::map<std::string, MeanParts> parts;
    for (CaseComparison& one_case : comparison.cases) {
        // Stable, so that several results of one build in a case keep the order in which they were
        // given.
        std::stable_sort(one_case.builds.begin(), one_case.builds.end(),
                         [&](const BuildFigures& a, const BuildFigures& b) {
                             return build_index(a.result.build) < build_index(b.result.build);
                         });
        const auto baseline =
            std::find_if(one_case.builds.begin(), one_case.builds.end(),
                         [&](const BuildFigures& f) { return f.result.build == builds.front(); });
        for (BuildFigures& figures : one_case.builds) {
            // Compared by address: only the first entry under the baseline's name is the baseline.
            if (baseline != one_case.builds.end() && &figures == &*baseline) {
                figures.standing = Standing::baseline;
                continue;
            }
            // Without a baseline result in this case the figures keep their default standing, not
            // measured, and have no ratio.
            if (baseline == one_case.builds.end()) continue;  // nothing to relate to
            relate(figures, *baseline, drift_of(figures.result.build));
            figures.same_work = !within_bound(figures) && !within_bound(*baseline);
            // A ratio between different arithmetics stays in its row but does not enter the mean.
            if (figures.ratio && figures.same_work) {
                MeanParts& mean = parts[figures.result.build];
                mean.cases.push_back(&figures);
                mean.baselines.push_back(&*baseline);
                if (figures.ratio_estimate) mean.estimates.push_back(*figures.ratio_estimate);
                // The mean is called by the widest margin among its cases.
                mean.margin = std::max(mean.margin, figures.result.margin);
            }
        }
    }
    // A pass of its own, because the baseline's answer reads the standing and ratio of every other
    // build in the case.
    const bool several = builds.size() > 1;
    for (CaseComparison& one_case : comparison.cases)
        for (BuildFigures& figures : one_case.builds)
            figures.precision_reached = answer_reached(figures, one_case.builds, several);
    // Walks `builds` rather than the map, whose order is alphabetical, so the means come in build
    // order. A build without a usable ratio gets no entry.
    for (const std::string& build : builds) {
        const auto found = parts.find(build);
        if (found == parts.end()) continue;
        const MeanParts& mean = found->second;
        double log_sum = 0;
        for (const BuildFigures* figures : mean.cases) log_sum += std::log(*figures->ratio);
        const int count = static_cast<int>(mean.cases.size());
        // The mean is taken over logs, so ratios of 2 and 0.5 give 1. This value stands only if no
        // interval is found below.
        GeometricMean entry{build, std::exp(log_sum / count), count, std::nullopt, std::nullopt};
        entry.interval = mean_over_occasions(mean.cases, mean.baselines);
        // The cases' own intervals are combined only if each ratio has one; otherwise the interval
        // would describe fewer cases than the mean.
        if (!entry.interval && mean.estimates.size() == mean.cases.size())
            entry.interval = geometric_mean_of(mean.estimates);
        if (entry.interval) {
            if (drift_of(build) > 0) entry.interval = widened(*entry.interval, drift_of(build));
            // The interval's own centre replaces the plain mean, so that the two shown together
            // agree.
            entry.ratio = entry.interval->ratio;
            entry.speed = call_speed(*entry.interval, mean.margin);
        }
        comparison.means.push_back(entry);
    }
    return comparison;
}

// Calls itself for the baseline, once per other build. That goes one level deep, since a case has
// just one entry with the baseline's standing.
std::optional<bool> answer_reached(const BuildFigures& figures,
                                   const std::vector<BuildFigures>& case_builds, bool several) {
    const CaseResult& result = figures.result;
    if (!figures.kernel_median || !result.precision_asked) return std::nullopt;
    const bool stopped_on_precision = result.stopped_by == StopReason::precision;
    const bool median_answered =
        figures.half_width && answered(*figures.half_width, result.precision);
    if (!several || figures.standing == Standing::not_measured)
        return stopped_on_precision || median_answered;
    if (figures.standing == Standing::baseline) {
        // Stays empty when no other build in the case has a ratio, and the baseline is then judged
        // by its own median.
        std::optional<bool> every_ratio;
        bool of_its_run = true;  // every ratio from the pairs of the baseline's run
        for (const BuildFigures& other : case_builds) {
            if (&other == &figures || other.standing == Standing::not_measured) continue;
            of_its_run &= other.paired;
            // A ratio whose own run asked for no precision has no answer and counts as unanswered
            // here, which makes the baseline unanswered too unless the stop rule settled the case.
            const bool answered = answer_reached(other, case_builds, several).value_or(false);
            every_ratio = every_ratio.value_or(true) && answered;
        }
        if (stopped_on_precision && of_its_run) return true;
        return every_ratio.value_or(stopped_on_precision || median_answered);
    }
    // The stop rule judged the ratio only where it comes from the builds'
    // own run: one between saved runs was asked of neither.
    if (stopped_on_precision && figures.paired) return true;
    // Here a missing interval is a definite no, unlike the empty result above for rows where
    // nothing was asked or measured.
    if (!figures.ratio_estimate) return false;
    return answered(relative_half_width_of(*figures.ratio_estimate), result.precision,
                    figures.speed);
}

const char* relation_name(const BuildFigures& figures) {
    // There is no default case, so compilers that check switches over enums can point out a new
    // standing without a word. The empty string after the switch is reached only by a value
    // outside the enum.
    switch (figures.standing) {
        case Standing::baseline:
            return "baseline";
        case Standing::compared:
            if (!figures.speed) return "never significant";
            return called_different(*figures.speed) ? "differs" : "not significant";
        case Standing::not_measured:
            return "not measured";
    }
    return "";
}

const char* speed_verdict_word(const BuildFigures& figures) {
    switch (figures.standing) {
        case Standing::baseline:
            return "baseline";
        case Standing::compared:
            // Keeps apart the outcomes that `relation_name` folds into "not significant".
            return figures.speed ? speed_call_name(*figures.speed) : "no interval";
        case Standing::not_measured:
            return "not measured";
    }
    return "";
}

// False for a ratio without an interval, because `speed` is then empty. The inner call takes the
// `SpeedCall` and is a different overload, not a recursion.
bool called_different(const BuildFigures& figures) {
    return figures.speed && called_different(*figures.speed);
}

}  // namespace matrix_bench
