// Runs that must fail cleanly: damaged or missing inputs, a singular
// matrix, an output that cannot be written.
#include <fmt/format.h>

#include <fstream>

#include "conformance.hpp"
#include "input_cases.hpp"
#include "missing_input.hpp"
#include "output_excerpt.hpp"
#include "program_under_test.hpp"
#include "scratch_directory.hpp"

namespace matrix_bench {

namespace {

// A failed run that used more memory than this allocated for data it
// never had.
constexpr long largest_failure_kib = 1024 * 1024;

// Puts into words what standard error may hold, given the case and the policy asked for.
std::string error_text(ErrorMessage message, PolicyExpectation policy) {
    if (message == ErrorMessage::none) return "nothing on standard error";
    const std::string report =
        quoted_excerpt(std::string(missing_input_message)) + " on standard error";
    // Under the quiet policy maybe_missing goes on to the switch, since silence is then the one
    // thing allowed.
    if (message == ErrorMessage::maybe_missing && policy != PolicyExpectation::quiet)
        return "nothing or " + report;
    switch (policy) {
        case PolicyExpectation::report:
            return report + " (report policy)";
        case PolicyExpectation::quiet:
            return "nothing on standard error (quiet policy)";
        case PolicyExpectation::either:
            return report + " (report policy) or nothing (quiet policy)";
    }
    return "";
}

// Serves the checks that run and those that are skipped, so both state the same expectation.
std::string expected_text(const FailureCase& c, Program program, PolicyExpectation policy) {
    return fmt::format("{}: exit status 1, nothing on standard output, {}, {}",
                       inputs_text(c.inputs, program), error_text(c.message, policy),
                       c.existing_output ? "the existing M3.dat left byte for byte as it was"
                                         : "M3.dat neither created nor changed");
}

// Must follow the case's own writer. A case that makes M3.dat a directory has to leave
// existing_output false, because a directory cannot be opened for writing here.
void place_sentinel(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << sentinel_output;
}

// Makes one failing run in a directory of its own: inputs first, then the sentinel, then the
// program, so that the run finds both in place.
CheckResult failure_check(ProgramUnderTest& program, const FailureCase& c) {
    const PolicyExpectation policy = program.settings->policy;
    const ScratchDirectory directory(scratch_parent(program));
    c.write(program.program, directory.path());
    if (c.existing_output) place_sentinel(directory / "M3.dat");
    const ObservedRun run = run_program(program, directory.path());
    // Collects problems instead of stopping at the first, so a wrong exit status and too much
    // memory are reported together.
    std::vector<std::string> problems = failure_problems(run, c.message, policy);
    // Exactly 1 GiB still passes. A peak of 2097152 KiB is reported as 2048 MiB.
    if (run.child.peak_resident_kib > largest_failure_kib)
        problems.push_back(
            fmt::format("used {} MiB of memory on a failure: it allocated for "
                        "data the file does not hold",
                        run.child.peak_resident_kib / 1024));
    CheckResult result =
        judged(program, c.check, expected_text(c, program.program, policy), problems, &run);
    // Without --policy either one passes; say which one the program keeps.
    if (c.message == ErrorMessage::missing && policy == PolicyExpectation::either &&
        result.outcome == CheckResult::Outcome::passed)
        result.information.push_back("saw " + policy_seen(run));
    return result;
}

}  // namespace

// Gives one result per case that applies, in the order of failure_cases.
std::vector<CheckResult> failure_checks(ProgramUnderTest& program) {
    std::vector<CheckResult> results;
    for (const FailureCase& c : failure_cases()) {
        if (!applies_to(c.applies, program.program)) continue;
        // Asked again before each case: once the program is given up, the remaining cases still
        // get their rows, marked as not run and with the expectation filled in.
        results.push_back(given_up(program)
                              ? not_run(program, c.check,
                                        expected_text(c, program.program, program.settings->policy))
                              : failure_check(program, c));
    }
    return results;
}

}  // namespace matrix_bench
