// The comparison as Markdown: the table printed after a run and the
// results.md file.
#pragma once

#include <string>

#include "comparison.hpp"
#include "report_input.hpp"

namespace matrix_bench {

// Follows the kernel median of a noisy case in the table.
inline constexpr const char* noisy_mark = "!";

// "exact", "within bound (3 elements, 2 ulp)", "wrong (...)", "FAILED: ...".
std::string verdict_text(const CaseResult& result);

// The cell against the baseline: "baseline", "1.234×", "~", "n/a" or "-".
std::string relation_text(const BuildFigures& figures);

// The table with a row per build and case, a geometric-mean row per build
// when there are several, and the footnotes that its cells need.
std::string comparison_markdown(const Comparison& comparison);

// results.md: heading, machine, builds, notes, then the table.
std::string results_markdown(const ReportInput& input);

}  // namespace matrix_bench
