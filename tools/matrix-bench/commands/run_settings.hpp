// `matrix-bench run`'s options as the command line gives them, and the run
// they ask for: the suite's settings, the CPU request, and what would keep
// the run from starting.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cpu_choice.hpp"
#include "programs.hpp"
#include "suite_run.hpp"

namespace matrix_bench {

// Measured seconds per case and build when neither -r nor --max-time is
// given. On a machine so busy that no default case reached ±1 %, a 5 s limit
// gave whole default runs of 55.6 to 62 s: 45 s of measured runs and 10 to
// 16 s for the warm-ups, inputs, verification and reports. 4 s keeps even
// that case near a minute; on a quiet machine steady cases stop far sooner.
inline constexpr double default_max_seconds = 4;

struct RunOptions {
    std::vector<std::string> programs;  // none: all
    std::vector<std::int32_t> sizes{default_side_lengths.begin(), default_side_lengths.end()};
    std::optional<int> repetitions;  // none: run until the precision or the time limit
    double precision_percent = 100 * StopRule{}.precision;
    int min_runs = StopRule{}.min_runs;
    std::uint64_t seed = 1;
    std::vector<std::string> builds;                        // NAME=DIR or DIR
    std::optional<std::filesystem::path> output_directory;  // none: a new one under results/
    bool force = false;                                     // replace the results in -o DIR
    bool ignore_estimates = false;
    double timeout_seconds = default_timeout_seconds;
    std::optional<double> max_seconds;
    std::optional<double> run_limit_seconds;  // none: every build at every size
    std::filesystem::path scratch_parent;     // empty: $TMPDIR or /tmp
    std::string cpu = "auto";                 // auto, none or a CPU number
    int occasions = StopRule{}.occasions;
    double margin_percent = 100 * StopRule{}.margin;
    bool wide = false;  // the whole table in the terminal, as in results.md
};

struct RunSettings {
    SuiteSettings suite;
    CpuRequest cpu;
    // For the user before anything runs: a build tree measured from its
    // bin/, options that undo each other.
    std::vector<std::string> notes;
};

// The run the options ask for; `own_directory` holds the programs measured
// when no -b is given. The options' names and values have been checked by
// the command line.
RunSettings run_settings(const RunOptions& options, const std::filesystem::path& own_directory);

// What would stop the run before its first case, one message each with what
// to do: the builds' problems, a missing scratch directory, a CPU that
// cannot be pinned.
std::vector<std::string> run_problems(const SuiteSettings& settings);

}  // namespace matrix_bench
