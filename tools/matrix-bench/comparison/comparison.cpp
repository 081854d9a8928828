#include "comparison.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "internal_check.hpp"

namespace matrix_bench {

namespace {

// Only a verified result's speed means anything: a fast wrong answer is no
// speed-up. A median of 0 ms (a timer too coarse for the case) has no speed
// to set against another: the ratio and the geometric mean would be infinite.
bool usable(const CaseResult& result) {
    return result.failure.empty() && is_correct(result.verdict.outcome) &&
           !result.kernel_ms.empty() && median(result.kernel_ms) > 0;
}

BuildFigures figures_of(const CaseResult& result) {
    BuildFigures figures;
    figures.result = result;
    if (result.kernel_ms.empty()) return figures;
    figures.spread = judge_spread(result.kernel_ms);
    figures.kernel_median = median(result.kernel_ms);
    figures.kernel_interval = median_confidence_interval(result.kernel_ms);
    figures.wall_median = median(result.wall_ms);
    figures.half_width = relative_half_width(result.kernel_ms);
    figures.precision_reached = figures.half_width && *figures.half_width <= result.precision;
    if (usable(result))
        figures.throughput = throughput(result.program, result.n, *figures.kernel_median);
    return figures;
}

void relate(BuildFigures& figures, const BuildFigures& baseline) {
    if (!usable(figures.result) || !usable(baseline.result)) {
        figures.relation = Relation::not_measured;
        return;
    }
    const auto& times = figures.result.kernel_ms;
    const auto& baseline_times = baseline.result.kernel_ms;
    // usable() found runs, so figures_of gave both a median and an interval.
    figures.ratio = checked(baseline.kernel_median) / checked(figures.kernel_median);
    figures.ratio_estimate =
        ratio_of_medians(*baseline.kernel_median, checked(baseline.kernel_interval),
                         *figures.kernel_median, checked(figures.kernel_interval));
    figures.p_value = mann_whitney_p_value(baseline_times, times);
    if (!can_reach_significance(baseline_times.size(), times.size(), significance_level))
        figures.relation = Relation::never_significant;
    else if (*figures.p_value < significance_level)
        figures.relation = Relation::differs;
    else
        figures.relation = Relation::not_significant;
}

}  // namespace

Comparison compare_builds(const std::vector<std::string>& builds,
                          const std::vector<CaseResult>& results) {
    Comparison comparison;
    comparison.builds = builds;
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

    if (builds.empty()) return comparison;
    // Each build's ratios, and whether every one of them has an interval.
    std::map<std::string, std::pair<std::vector<RatioEstimate>, bool>> ratios;
    std::map<std::string, std::pair<double, int>> log_sums;  // build: sum of log ratios, count
    for (CaseComparison& one_case : comparison.cases) {
        std::stable_sort(one_case.builds.begin(), one_case.builds.end(),
                         [&](const BuildFigures& a, const BuildFigures& b) {
                             return build_index(a.result.build) < build_index(b.result.build);
                         });
        const auto baseline =
            std::find_if(one_case.builds.begin(), one_case.builds.end(),
                         [&](const BuildFigures& f) { return f.result.build == builds.front(); });
        for (BuildFigures& figures : one_case.builds) {
            if (baseline != one_case.builds.end() && &figures == &*baseline) {
                figures.relation = Relation::baseline;
                continue;
            }
            if (baseline == one_case.builds.end()) continue;  // nothing to relate to
            relate(figures, *baseline);
            if (figures.ratio) {
                auto& [sum, count] = log_sums[figures.result.build];
                sum += std::log(*figures.ratio);
                ++count;
                auto& [estimates, complete] =
                    ratios.try_emplace(figures.result.build, std::vector<RatioEstimate>{}, true)
                        .first->second;
                if (figures.ratio_estimate)
                    estimates.push_back(*figures.ratio_estimate);
                else
                    complete = false;
            }
        }
    }
    for (const std::string& build : builds) {
        const auto found = log_sums.find(build);
        if (found == log_sums.end()) continue;
        const auto [sum, count] = found->second;
        const auto& [estimates, complete] = ratios.at(build);
        comparison.means.push_back({build, std::exp(sum / count), count,
                                    complete ? geometric_mean_of(estimates) : std::nullopt});
    }
    return comparison;
}

const char* relation_name(Relation relation) {
    switch (relation) {
        case Relation::baseline:
            return "baseline";
        case Relation::differs:
            return "differs";
        case Relation::not_significant:
            return "not significant";
        case Relation::never_significant:
            return "never significant";
        case Relation::not_measured:
            return "not measured";
    }
    return "";
}

}  // namespace matrix_bench
