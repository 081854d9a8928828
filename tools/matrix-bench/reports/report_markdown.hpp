// The comparison as Markdown: the table printed after a run and the
// results.md file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "comparison.hpp"
#include "report_input.hpp"

namespace matrix_bench {

// What a failed run printed, as ("standard error", text) and ("standard
// output", text), for the streams that held anything.
std::vector<std::pair<std::string, std::string>> failure_outputs(const CaseResult& result);

// The table of builds (comparison_table.hpp) with its notes, and what the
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
