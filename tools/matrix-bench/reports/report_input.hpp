// What every report writer is given, and the one form a writer takes: a new
// output format is a writer of this form in a file of its own and one row in
// the table of report files (results_files.hpp).
#pragma once

#include <map>
#include <string>

#include "comparison.hpp"
#include "result_set.hpp"

namespace matrix_bench {

// The results and their comparison against the baseline, computed once for
// all the writers.
struct ReportInput {
    const ResultSet& results;
    const Comparison& comparison;
};

// A report that is one file: its whole text.
using ReportWriter = std::string (*)(const ReportInput& input);

// File name -> text, for a report made of several files.
using ReportFiles = std::map<std::string, std::string>;
using ReportFilesWriter = ReportFiles (*)(const ReportInput& input);

}  // namespace matrix_bench
