// The results of `matrix-bench run` as a table, Markdown, CSV, JSON and plots.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "run_context.hpp"
#include "suite_run.hpp"

// The results table, Markdown syntax with aligned columns, readable as text.
std::string results_table(const std::vector<CaseResult>& results);

// Writes results.md, results.csv and results.json into `directory`, and a
// throughput plot per program that ran at several sizes when gnuplot is
// available. Returns notes for the user (for instance how to get gnuplot).
std::vector<std::string> write_reports(const std::vector<CaseResult>& results,
                                       const RunContext& context,
                                       const std::filesystem::path& directory);
