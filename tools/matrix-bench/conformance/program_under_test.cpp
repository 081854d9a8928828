/*
 * Starts a program under test and turns what its runs did into check results. run_program counts
 * the runs that timed out in the ProgramUnderTest it is given, and given_up reads that count. A
 * check therefore asks given_up first, and ends either in not_run or, after its run, in judged.
 */
#include "program_under_test.hpp"

#include <fmt/format.h>

#include "conformance.hpp"

namespace matrix_bench {

bool given_up(const ProgramUnderTest& program) {
    return program.timeouts >= timeouts_before_giving_up;
}

ObservedRun run_program(ProgramUnderTest& program, const std::filesystem::path& directory,
                        const std::vector<std::string>& arguments) {
    // The settings pointer starts out null and is followed here unchecked, so it must be set
    // before the first run.
    const ConformSettings& settings = *program.settings;
    std::vector<std::string> emulated;
    if (settings.emulator) {
        // The emulator starts in the run's directory: it needs the whole path.
        emulated.push_back(std::filesystem::absolute(program.executable).string());
        emulated.insert(emulated.end(), arguments.begin(), arguments.end());
    }
    ObservedRun run =
        settings.emulator
            ? observe_run(*settings.emulator, directory, settings.timeout_seconds, emulated)
            : observe_run(program.executable, directory, settings.timeout_seconds, arguments);
    // With a limit of 2, the second timed-out run makes given_up true for the checks that follow.
    program.timeouts += run.child.timed_out;
    return run;
}

std::filesystem::path scratch_parent(const ProgramUnderTest& program) {
    return program.settings->scratch_parent;
}

CheckResult judged(const ProgramUnderTest& program, std::string_view check, std::string expected,
                   const std::vector<std::string>& problems, const ObservedRun* run) {
    CheckResult result;
    result.check = check;
    result.program = program.program;
    result.expected = std::move(expected);
    // The outcome stays at CheckResult's default here, which must therefore mean passed.
    if (problems.empty()) return result;
    result.outcome = CheckResult::Outcome::failed;
    // Problems "a" and "b" read "a; b", followed by the run's description in brackets.
    result.happened = fmt::format("{}", fmt::join(problems, "; "));
    if (run) result.happened += " [" + describe_run(*run) + "]";
    return result;
}

CheckResult not_run(const ProgramUnderTest& program, std::string_view check, std::string expected) {
    CheckResult result;
    result.check = check;
    result.program = program.program;
    result.expected = std::move(expected);
    result.outcome = CheckResult::Outcome::not_run;
    result.happened = fmt::format("not run: {} runs reached the time limit of {:g} s",
                                  program.timeouts, program.settings->timeout_seconds);
    return result;
}

}  // namespace matrix_bench
