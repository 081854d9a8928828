// The whole of `matrix-bench run`: refuse what would stop the run before
// its first case, claim the output directory, record the machine and watch
// its CPU, measure the suite with its results rewritten after each case's
// occasion, then print the table and write every report.
#pragma once

#include <filesystem>

#include "run_settings.hpp"

namespace matrix_bench {

// Exit statuses: 0 every case succeeded, 1 a case failed or computed a wrong
// result, 2 bad builds or a run refused before its first case, 128 + the
// signal that interrupted it. `own_directory` as for run_settings.
int run_command(const RunOptions& options, const std::filesystem::path& own_directory);

}  // namespace matrix_bench
