// The table a run prints in a terminal: the columns that answer its
// question (program, n, kernel time with its ± %, throughput, the verdict,
// and with several builds the ratio and its verdict), narrow enough for a
// terminal (about 100 columns for one build, 130 for two), and at most
// three lines under it, each under 120 characters: whether every result is
// exact, why rows carry the imprecision mark, and where the rest is; and a
// line for each failure whose reason its cell has no room for, saying it
// whole. The table's cells are comparison_table's, in their brief forms;
// the whole table, with every column and note, is comparison_markdown's.
#pragma once

#include <string>

#include "comparison.hpp"

namespace matrix_bench {

// `whole_table_at`: where the whole table is to be read ("results.md, or
// run --wide"), said on the summary line.
std::string terminal_table(const Comparison& comparison, const std::string& whole_table_at);

// The lines under the table without the table, for a run whose per-case
// table is too long for a terminal (a ladder of sizes over many builds):
// the summary, each failure's reason and where the ladder left builds out.
std::string terminal_summary(const Comparison& comparison, const std::string& whole_table_at);

// The summary of the verdicts: "all 18 results exact", or "16 of 18 results
// exact; 1 within bound, 1 failed".
std::string verdict_summary(const Comparison& comparison);

// What follows the summary where a ratio carries the mark ≠ (" (≠: not
// the same work)"), or "": the terminal has no room for results.md's
// footnote.
std::string other_work_note(const Comparison& comparison);

}  // namespace matrix_bench
