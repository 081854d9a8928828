// Runs that must succeed with the exact result of the loops.
#include <fmt/format.h>

#include <bit>
#include <cstring>

#include "input_cases.hpp"
#include "program_under_test.hpp"
#include "scratch_directory.hpp"
#include "verification.hpp"

namespace matrix_bench {

namespace {

std::string expected_text(const ResultCase& c) {
    return fmt::format("{}: exit status 0, M3.dat of 4 + 4·n² bytes holding {}", c.inputs,
                       c.every_bit ? "every bit of the loops' result, NaN payloads included"
                                   : "the loops' exact result (verify's verdict exact)");
}

// The first element whose bits differ, in words; nothing when all agree.
// The loops ran here: where they made this host's default NaN, the program
// makes its own platform's (the inputs hold neither as a NaN of their own).
std::optional<std::string> bit_difference(const ExpectedResult& expected, const std::string& bytes,
                                          const ExecutablePlatform& platform) {
    // Bits are compared, not floats: as floats a NaN would differ from itself, and -0 would pass
    // for +0.
    const std::uint32_t host_nan = host_default_nan();
    for (std::size_t i = 0; i < expected.exact.size(); ++i) {
        std::uint32_t got = 0;
        // Element i takes the 4 bytes from offset 4 + 4·i, so for n = 2 the last one, i = 3, ends
        // at byte 20. The test keeps the copy below within the bytes read.
        if (4 + 4 * i + 4 > bytes.size()) return "M3.dat ends early";
        std::memcpy(&got, bytes.data() + 4 + 4 * i, 4);
        auto want = std::bit_cast<std::uint32_t>(expected.exact[i]);
        const bool default_nan = want == host_nan;
        // Only the host's exact default NaN pattern is exchanged. A NaN with any other payload has
        // to come through as the loops gave it.
        if (default_nan) want = platform.default_nan;
        if (got != want)
            return fmt::format(
                "not every bit through: element {} (row {}, column {}) is {:08X}, the loops "
                "give {:08X}{}",
                i, i / expected.n, i % expected.n, got, want,
                default_nan ? fmt::format(" ({}'s default NaN)", platform.name) : "");
    }
    return std::nullopt;
}

// A result within the bound is still a problem here: only the exact verdict gives none.
std::optional<std::string> verdict_problem(const Verdict& verdict) {
    switch (verdict.outcome) {
        case Verdict::Outcome::exact:
            return std::nullopt;
        case Verdict::Outcome::within_bound:
            return "not the same arithmetic (fused multiply-add, a library call or another "
                   "order of operations?), so its time is not of the same work: " +
                   describe_verdict(verdict);
        case Verdict::Outcome::wrong:
            return "wrong result: " + describe_verdict(verdict);
        case Verdict::Outcome::unchecked:
            return "no result to judge: " + describe_verdict(verdict);
    }
    return std::nullopt;
}

CheckResult result_check(ProgramUnderTest& program, const ResultCase& c) {
    // Declared first so that the directory outlives the run and the judging, which reads M3.dat
    // from it.
    const ScratchDirectory directory(scratch_parent(program));
    const std::int32_t n = c.write(program.program, directory.path());
    // Worked out from the inputs before the program starts, so nothing the run does to the
    // directory can alter what it is compared with.
    const ExpectedResult expected = expect_result(program.program, directory.path());
    const ObservedRun run = run_program(program, directory.path(), c.arguments);
    std::vector<std::string> problems = success_problems(run, n);
    // The values are looked at only once the run ended well and M3.dat has the right length, so a
    // failed run is not also reported for its contents.
    if (problems.empty()) {
        const auto problem = c.every_bit
                                 ? bit_difference(expected, run.output_bytes, program.platform)
                                 : verdict_problem(judge_result(expected, directory / "M3.dat"));
        if (problem) problems.push_back(*problem);
    }
    return judged(program, c.check, expected_text(c), problems, &run);
}

}  // namespace

std::vector<CheckResult> result_checks(ProgramUnderTest& program) {
    std::vector<CheckResult> results;
    for (const ResultCase& c : result_cases()) {
        if (!applies_to(c.applies, program.program)) continue;
        // Asked anew for each case, since result_check may add a timeout. Once the limit is
        // reached, the remaining cases that apply still get a result each, marked as not run.
        results.push_back(given_up(program) ? not_run(program, c.check, expected_text(c))
                                            : result_check(program, c));
    }
    return results;
}

}  // namespace matrix_bench
