// Where a run's results go, so that no run replaces another's without a
// word: without -o each run gets a directory of its own under results/,
// named by its start, with the link results/latest to the newest; a
// directory given with -o that holds results already is refused unless
// the user says to replace them.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace matrix_bench {

// "2026-12-18T07-30-00": the time in UTC, without colons, which some file
// systems refuse.
std::string run_directory_name(std::chrono::system_clock::time_point start);

// Creates a new directory under `parent` (created too) named by `start`,
// with "-2", "-3", ... appended when another run took that name in the same
// second. Throws std::filesystem::filesystem_error.
std::filesystem::path create_run_directory(const std::filesystem::path& parent,
                                           std::chrono::system_clock::time_point start);

// Points the link parent/latest at `run` (a directory in `parent`),
// replacing the link in one rename. Nothing when done, else why not.
std::optional<std::string> point_latest_at(const std::filesystem::path& run);

// Nothing when `directory` holds no results.json; otherwise the refusal,
// which says how to go on.
std::optional<std::string> earlier_results_problem(const std::filesystem::path& directory);

}  // namespace matrix_bench
