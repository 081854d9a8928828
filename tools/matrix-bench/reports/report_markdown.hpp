// The comparison as Markdown: the table printed after a run and the
// results.md file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "comparison.hpp"
#include "markdown_table.hpp"
#include "report_input.hpp"

namespace matrix_bench {

// Follows the kernel median (one build) or the ratio (several builds) of a
// case that did not reach the precision asked for (see imprecise()).
inline constexpr const char* imprecise_mark = "!";

// Follows a ratio where either result is within bound but not exact: the
// two builds did not do the same work.
inline constexpr const char* other_work_mark = "≠";

// "exact", "within bound (3 elements, 2 ulp)", "wrong (...)", "FAILED: ...".
std::string verdict_text(const CaseResult& result);

// Whether a row's cells say what answer_reached found (the rule of
// precision_reached too): with one build its median, with several its
// ratio, so the baseline's rows and rows without a ratio never do; nor
// does a row of a run that asked for no precision (-r N).
bool carries_judgement(const BuildFigures& figures, bool several);
// Whether a row carries the mark: it carries a judgement, and its figures
// fall short of what was asked.
bool imprecise(const BuildFigures& figures, bool several);

// The table's cells and footnotes, shared by every report that shows it.
struct ComparisonTable {
    std::vector<std::string> header;
    TableRows rows;
    // What each row shows: a build's figures in one case (pointing into the
    // comparison given), or nothing for a geometric-mean row.
    std::vector<const BuildFigures*> row_figures;
    std::string notes;  // lines, each ending in a line feed
};

ComparisonTable comparison_table(const Comparison& comparison);

// The kernel median with the imprecision mark where `marked` ("1.234 !");
// only for figures that have a median.
std::string kernel_text(const BuildFigures& figures, bool marked);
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

// A geometric mean with its verdict and interval: "1.43× faster
// (1.34–1.53, 2 cases)", "n/a (...)" without an interval.
std::string mean_text(const GeometricMean& mean);

// The cell against the baseline: "baseline", "1.23× faster (1.20–1.30)",
// "0.998× same (0.990–1.01)", "1,330× slower (1,260–1,400)", "n/a"
// (no interval) or "-"; ratios as ratio_figure prints them.
std::string relation_text(const BuildFigures& figures);

// What a failed run printed, as ("standard error", text) and ("standard
// output", text), for the streams that held anything.
std::vector<std::pair<std::string, std::string>> failure_outputs(const CaseResult& result);

// The table with a row per build and case, a geometric-mean row per build
// when there are several, the footnotes that its cells need, and what the
// failed programs printed.
std::string comparison_markdown(const Comparison& comparison);

// "load 0.12 0.30 0.25, governor performance, boost off, ...".
std::string system_text(const SystemState& state);

// Why a run's results are incomplete: "interrupted by SIGINT; 2 of 6 cases
// finished", or "... so far, the run has not ended".
std::string incompleteness_text(const ResultSet& results);

// results.md: heading, machine, builds, notes, then the table.
std::string results_markdown(const ReportInput& input);

}  // namespace matrix_bench
