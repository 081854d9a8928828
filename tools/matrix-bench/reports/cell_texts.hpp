// What the tables' cells say, shared by the table of builds and the machines
// view, and the rule of the imprecision mark.
#pragma once

#include <string>

#include "comparison.hpp"

namespace matrix_bench {

// "exact", "within bound (3 elements, 2 ulp)", "wrong (...)", "FAILED: ...".
std::string verdict_text(const CaseResult& result);

// The kernel median ("1.234"); only for figures that have a median.
std::string kernel_text(const BuildFigures& figures);
// "1.20–1.30", "10–10 (75.0 %)" where the interval falls short of the
// level, or "-".
std::string interval_text(const BuildFigures& figures);
// "44.5 GFLOP/s", "72.7 GB/s", or "-" for a result without a verified time.
std::string throughput_text(const BuildFigures& figures);
// The precision reached, in % of the median ("3.41"), or "-" below 6 runs.
std::string half_width_text(const BuildFigures& figures);

// Below this a ratio called slower is printed turned over, as how many
// times as long the build takes: "1,330× slower" reads where "0.000752×
// slower" does not; results.json keeps the ratio itself.
inline constexpr double turned_over_below = 0.1;

// "1.23× faster", "0.441× slower", "1,330× slower" (a ratio of 0.000752).
std::string factor_text(double ratio, SpeedCall call);

// "1.23× faster (1.20–1.30)" followed by `extra` inside the parentheses,
// the interval turned over with its ratio ("1,330× slower (1,200–1,470)");
// ratios as ratio_figure prints them.
std::string ratio_text(double ratio, SpeedCall call, const RatioEstimate& interval,
                       const std::string& extra);

// A geometric mean with its call and interval: "1.43× faster (1.34–1.53,
// 2 cases)", "n/a (...)" without an interval.
std::string mean_text(const GeometricMean& mean);
// The same without the count of cases where it has an interval.
std::string short_mean_text(const GeometricMean& mean);

// The cell against the baseline: "baseline", "1.23× faster (1.20–1.30)",
// "0.998× same (0.990–1.01)", "1,330× slower (1,260–1,400)", "n/a"
// (no interval) or "-"; ratios as ratio_figure prints them.
std::string relation_text(const BuildFigures& figures);

// Whether a row's cells say what answer_reached found (the rule of
// precision_reached too): with one build its median, with several its
// ratio, so the baseline's rows and rows without a ratio never do; nor
// does a row of a run that asked for no precision (-r N).
bool carries_judgement(const BuildFigures& figures, bool several);
// Whether a row carries the mark: it carries a judgement, and its figures
// fall short of what was asked.
bool imprecise(const BuildFigures& figures, bool several);

}  // namespace matrix_bench
