// Writes the results files of a run or a comparison into one directory:
// results.md, results.csv, results.json, and the plots when gnuplot is there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "result_set.hpp"

// Returns notes for the user (for instance how to get gnuplot). Throws
// std::runtime_error when a file cannot be written.
std::vector<std::string> write_reports(const ResultSet& results,
                                       const std::filesystem::path& directory);
