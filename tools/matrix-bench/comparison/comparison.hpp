// The builds of each case set against the baseline: medians with their
// confidence intervals, and a relative speed where the U test supports one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ratio_interval.hpp"
#include "stability.hpp"
#include "statistics.hpp"
#include "suite_run.hpp"

namespace matrix_bench {

inline constexpr double significance_level = 0.05;

// How a build's kernel times relate to the baseline's in one case.
enum class Relation {
    baseline,           // it is the baseline
    differs,            // the U test finds a difference: `ratio` is meaningful
    not_significant,    // it does not
    never_significant,  // the sample sizes cannot reach the level at all
    not_measured,       // one of the two failed, was not verified, or has no usable times
};

struct BuildFigures {
    CaseResult result;
    std::optional<double> kernel_median;
    std::optional<MedianInterval> kernel_interval;
    std::optional<double> wall_median;
    std::optional<double> throughput;
    Relation relation = Relation::not_measured;
    std::optional<double> ratio;    // baseline median / this median: above 1 is faster
    std::optional<double> p_value;  // of the two-sided U test against the baseline
    Spread spread;                  // of the kernel times: judged from 3 runs on
    // The kernel interval's half-width over the median; none below 6 runs.
    std::optional<double> half_width;
    bool precision_reached = false;  // half_width within the result's precision
    // The ratio with its 95 % interval, for error bars and the geometric mean.
    std::optional<RatioEstimate> ratio_estimate;
};

struct CaseComparison {
    Program program{};
    std::int32_t n = 0;
    std::vector<BuildFigures> builds;  // in build order; builds without a result are absent
};

// Over the cases where both builds succeeded and were verified, significant
// or not; `interval` is missing when some case's runs give no interval.
struct GeometricMean {
    std::string build;
    double ratio = 0;
    int cases = 0;
    std::optional<RatioEstimate> interval;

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
Comparison compare_builds(const std::vector<std::string>& builds,
                          const std::vector<CaseResult>& results);

const char* relation_name(Relation relation);

}  // namespace matrix_bench
