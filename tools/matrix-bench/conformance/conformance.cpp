/*
 * Plans and drives the checks of the chosen programs. conform_problems looks for what would stop
 * them and gathers each problem found, so that one call reports them together. check_conformance
 * then takes the programs in turn: a first run, a note to the user on how long the rest should
 * take, and the groups of result, time and failure checks. These share one ProgramUnderTest per
 * program, which carries the first run and the count of timeouts from step to step.
 */
#include "conformance.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include "input_cases.hpp"
#include "interrupts.hpp"
#include "program_under_test.hpp"

namespace matrix_bench {

namespace fs = std::filesystem;

fs::path executable_of(const ConformSettings& settings, Program program) {
    return settings.directory / (std::string(program_name(program)) + settings.suffix);
}

std::vector<std::string> conform_problems(const ConformSettings& settings) {
    std::vector<std::string> problems;
    std::error_code error;
    if (!fs::is_directory(settings.directory, error))
        problems.push_back(settings.directory.string() + " is not a directory");
    else
        for (Program program : settings.programs) {
            const fs::path executable = executable_of(settings, program);
            // A directory usually has its execute bit set and would pass access(), so it is ruled
            // out separately.
            if (::access(executable.c_str(), X_OK) != 0 || fs::is_directory(executable, error))
                problems.push_back("no executable " + executable.string() +
                                   " (check some programs alone with -p)");
        }
    if (settings.emulator && ::access(settings.emulator->c_str(), X_OK) != 0)
        problems.push_back("no executable emulator " + settings.emulator->string());
    if (!fs::is_directory(settings.scratch_parent, error))
        problems.push_back("scratch directory " + settings.scratch_parent.string() +
                           " does not exist");
    return problems;
}

namespace {

// The runs the checks of one program make after the first one.
std::size_t runs_after_first(Program program) {
    // A few of growing size for the time, one more of the first size, the stalled input.
    std::size_t runs = 5;
    // applies_to gives a bool that adds 0 or 1: gauss-jordan, with its one input, comes to 5 + 8 +
    // 11 = 24.
    for (const ResultCase& c : result_cases()) runs += applies_to(c.applies, program);
    for (const FailureCase& c : failure_cases()) runs += applies_to(c.applies, program);
    return runs;
}

// Needs first_run to be filled. 24 runs of 50 ms count as 1.2 s, to which the stall and one second
// are added.
std::string duration_note(const ProgramUnderTest& program) {
    const double run_ms = program.first_run->run.child.wall_ms;
    const std::size_t runs = runs_after_first(program.program);
    // The stall, and about a second for the runs sized to take 150 ms and
    // to grow the CPU time by 400 ms.
    const double seconds =
        runs * run_ms / 1e3 + std::chrono::duration<double>(input_stall).count() + 1.0;
    return fmt::format("{}: its first run took {:.0f} ms; about {} runs more, about {:.0f} s{}",
                       program_name(program.program), run_ms, runs, std::max(1.0, seconds),
                       program.timeouts > 0 ? " (it reached the time limit)" : "");
}

}  // namespace

std::vector<CheckResult> check_conformance(const ConformSettings& settings) {
    std::vector<CheckResult> results;
    for (Program program : settings.programs) {
        // Asked between programs: an interrupt keeps the results gathered so far and starts no
        // further program.
        if (interrupted()) break;
        ProgramUnderTest under_test;
        under_test.program = program;
        under_test.executable = executable_of(settings, program);
        under_test.settings = &settings;
        under_test.platform = executable_platform(under_test.executable);
        // Has to come before duration_note, which reads the first run's wall time.
        results.push_back(first_run_check(under_test));
        settings.note(duration_note(under_test));
        for (auto group : {result_checks, time_checks, failure_checks})
            for (CheckResult& result : group(under_test)) results.push_back(std::move(result));
    }
    return results;
}

}  // namespace matrix_bench
