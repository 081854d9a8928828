// Writes the results files of a run or a comparison into one directory, from
// one table of report files: results.md, results.csv, results.json, report.html and the
// plots, drawn when gnuplot is there. A new output format is a writer in a
// file of its own (report_input.hpp gives its form) and one row in
// report_files() or report_file_groups().
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "report_input.hpp"
#include "result_set.hpp"

namespace matrix_bench {

// A report that is one file.
struct ReportFile {
    const char* name;
    ReportWriter write;
};

// A report made of several files, written once the run has ended. `finish`,
// when there is one, runs in the directory afterwards (gnuplot drawing the
// plots) and returns notes for the user.
struct ReportFileGroup {
    const char* what;
    ReportFilesWriter write;
    std::vector<std::string> (*finish)(const std::filesystem::path& directory);
};

std::span<const ReportFile> report_files();
std::span<const ReportFileGroup> report_file_groups();

// Every file is replaced whole (write_file_atomically): a crash or kill -9
// while writing leaves the previous version, never a part.

// The builds of every case set against the first, as the reports show them.
Comparison comparison_of(const ResultSet& results);

// Every report. Returns notes for the user (for instance how to get
// gnuplot). Throws std::runtime_error when a file cannot be written.
std::vector<std::string> write_reports(const ReportInput& input,
                                       const std::filesystem::path& directory);

// The one-file reports alone, without the plots: what a run rewrites after
// each case's occasion, so that a run cut short leaves them current.
// Throws like write_reports.
void write_results_files(const ReportInput& input, const std::filesystem::path& directory);

}  // namespace matrix_bench
