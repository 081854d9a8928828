// Writes the results files of a run or a comparison into one directory:
// results.md, results.csv, results.json, and the plots when gnuplot is there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "result_set.hpp"

namespace matrix_bench {

// Every file is replaced whole (write_file_atomically): a crash or kill -9
// while writing leaves the previous version, never a part.

// Returns notes for the user (for instance how to get gnuplot). Throws
// std::runtime_error when a file cannot be written.
std::vector<std::string> write_reports(const ResultSet& results,
                                       const std::filesystem::path& directory);

// results.md, results.csv and results.json only, without the plots: quick
// enough to rewrite after every case of a run. Throws like write_reports.
void write_results_files(const ResultSet& results, const std::filesystem::path& directory);

}  // namespace matrix_bench
