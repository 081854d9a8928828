// One program of the directory under test while its checks run: where it
// is, what the checks learnt of it so far, and the runs it timed out.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check_result.hpp"
#include "executable_platform.hpp"
#include "observed_run.hpp"
#include "programs.hpp"
#include "run_expectations.hpp"
#include "thread_use.hpp"

namespace matrix_bench {

struct ConformSettings;

// The first run on the default inputs, that later checks compare with.
struct FirstRun {
    std::int32_t n = 0;
    ObservedRun run;
    std::optional<double> kernel_ms;   // when it printed a timing line
    std::optional<ThreadUse> threads;  // none where they could not be read
};

struct ProgramUnderTest {
    Program program{};
    std::filesystem::path executable;
    ExecutablePlatform platform;  // whose default NaN the results hold
    const ConformSettings* settings = nullptr;
    int timeouts = 0;
    std::optional<FirstRun> first_run;
};

// After this many runs that reached the time limit, the program's other
// checks are not run: a port that hangs fails in bounded time.
inline constexpr int timeouts_before_giving_up = 2;

bool given_up(const ProgramUnderTest& program);

// Runs the program in `directory`, counting a run that timed out.
ObservedRun run_program(ProgramUnderTest& program, const std::filesystem::path& directory,
                        const std::vector<std::string>& arguments = {});

// Where each check makes its scratch directory: the settings' --scratch parent.
std::filesystem::path scratch_parent(const ProgramUnderTest& program);

// The check's result: passed without problems, failed with them (and with
// what the run did, when there was one).
CheckResult judged(const ProgramUnderTest& program, std::string_view check, std::string expected,
                   const std::vector<std::string>& problems, const ObservedRun* run);

CheckResult not_run(const ProgramUnderTest& program, std::string_view check, std::string expected);

// The checks of each group. The first run's check comes first: the time
// checks compare with that run. The failures come last, so that a port
// that hangs on them still has every other check made.
CheckResult first_run_check(ProgramUnderTest& program);
std::vector<CheckResult> result_checks(ProgramUnderTest& program);
std::vector<CheckResult> failure_checks(ProgramUnderTest& program);
std::vector<CheckResult> time_checks(ProgramUnderTest& program);

// How long the time checks' last input stalls before its last bytes: long
// enough to stand clear of a busy machine's noise in a run's time, and short
// enough for a time limit of one second.
inline constexpr std::chrono::milliseconds input_stall{500};

}  // namespace matrix_bench
