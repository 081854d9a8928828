// How a failed or a successful run is judged: each broken rule gives a
// problem that names it, and a run that keeps the contract gives none.
#include "run_expectations.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "missing_input.hpp"

using namespace matrix_bench;

namespace {

// With the defaults this is a failure that keeps every rule: exit status 1, both streams empty and
// no M3.dat touched. Each case departs from it in as few places as it can, so that a problem found
// belongs to that departure.
ObservedRun failed_run(std::string out = "", std::string err = "",
                       OutputChange output = OutputChange::none) {
    ObservedRun run;
    run.child.exit_status = 1;
    run.child.out = std::move(out);
    run.child.err = std::move(err);
    run.output = output;
    return run;
}

// Puts a bar after each problem; an empty list gives an empty string. It serves both for searching
// and for the text shown when an expectation fails.
std::string joined(const std::vector<std::string>& problems) {
    return std::accumulate(problems.begin(), problems.end(), std::string(),
                           [](std::string all, const std::string& one) { return all + one + "|"; });
}

TEST(FailureProblems, EachBrokenRuleIsNamed) {
    // The exact text a report must have; any other text on standard error is a problem even where
    // a message is allowed.
    const std::string message(missing_input_message);
    ObservedRun exit_zero = failed_run();
    exit_zero.child.exit_status = 0;
    // A run stopped at its limit also carries a signal and an exit status of -1. The table expects
    // one problem for it, the timeout, and not a second one for the signal or the status.
    ObservedRun hung = failed_run();
    hung.child.timed_out = true;
    hung.timeout_seconds = 10;
    hung.child.exit_status = -1;
    hung.child.signal = 9;
    const struct {
        const char* what;
        ObservedRun run;
        // Whether an input is missing: with none, any text on standard error is a problem whatever
        // the policy; with missing, the policy decides; with maybe_missing, silence is accepted
        // even under the report policy, while the quiet policy still refuses the message.
        ErrorMessage message;
        // Under either, both silence and the exact message pass for a missing input, but other
        // text does not.
        PolicyExpectation policy;
        std::string problem;  // a part of the only problem; empty: none
    } cases[] = {
        {"silent failure", failed_run(), ErrorMessage::none, PolicyExpectation::either, ""},
        {"exit 0", exit_zero, ErrorMessage::none, PolicyExpectation::either,
         "exit status 0 after a failure"},
        {"hang", hung, ErrorMessage::none, PolicyExpectation::either, "timed out after 10 s"},
        {"stdout", failed_run("oops\n"), ErrorMessage::none, PolicyExpectation::either,
         "standard output not empty after a failure"},
        {"stderr", failed_run("", "oops\n"), ErrorMessage::none, PolicyExpectation::either,
         "standard error not empty after a failure"},
        {"created", failed_run("", "", OutputChange::created), ErrorMessage::none,
         PolicyExpectation::either, "created M3.dat"},
        {"changed", failed_run("", "", OutputChange::changed), ErrorMessage::none,
         PolicyExpectation::either, "changed the existing M3.dat"},
        {"left alone", failed_run("", "", OutputChange::left_alone), ErrorMessage::none,
         PolicyExpectation::either, ""},
        // A damaged input is no missing one: the message is not allowed.
        {"message on damage", failed_run("", message), ErrorMessage::none,
         PolicyExpectation::report, "standard error not empty"},
        {"report keeps report", failed_run("", message), ErrorMessage::missing,
         PolicyExpectation::report, ""},
        {"report silent", failed_run(), ErrorMessage::missing, PolicyExpectation::report,
         "the report policy writes"},
        {"report other text", failed_run("", "File not found\n"), ErrorMessage::missing,
         PolicyExpectation::report, "neither empty nor exactly"},
        {"quiet keeps quiet", failed_run(), ErrorMessage::missing, PolicyExpectation::quiet, ""},
        {"quiet reports", failed_run("", message), ErrorMessage::missing, PolicyExpectation::quiet,
         "the quiet policy says nothing"},
        {"either: report", failed_run("", message), ErrorMessage::missing,
         PolicyExpectation::either, ""},
        {"either: quiet", failed_run(), ErrorMessage::missing, PolicyExpectation::either, ""},
        {"either: other text", failed_run("", "Error: no T.dat\n"), ErrorMessage::missing,
         PolicyExpectation::either, "neither empty nor exactly"},
        {"directory, report: silent", failed_run(), ErrorMessage::maybe_missing,
         PolicyExpectation::report, ""},
        {"directory, quiet: message", failed_run("", message), ErrorMessage::maybe_missing,
         PolicyExpectation::quiet, "the quiet policy says nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> problems = failure_problems(c.run, c.message, c.policy);
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
        } else {
            // Exactly one problem, so a broken rule must not set off another rule's complaint as
            // well. The assertion stops the test here because the next line reads the first entry.
            ASSERT_EQ(problems.size(), 1u) << joined(problems);
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
    }
}

// The run is changed step by step and keeps its earlier faults, so the later checks search the
// joined problems for one text and do not count them.
TEST(SuccessProblems, ExitZeroAndAnOutputOfExactlyItsSize) {
    ObservedRun run;
    run.child.exit_status = 0;
    run.output = OutputChange::created;
    // For n = 3 the size expected is 4 + 4 * 9 = 40 bytes. Only the length matters here, as the
    // filler x passes; one byte more gives the 41 named below.
    run.output_bytes = std::string(4 + 4 * 9, 'x');
    EXPECT_TRUE(success_problems(run, 3).empty());
    run.output_bytes += "y";
    EXPECT_NE(joined(success_problems(run, 3)).find("M3.dat is 41 bytes, expected"),
              std::string::npos);
    run.output = OutputChange::none;
    EXPECT_NE(joined(success_problems(run, 3)).find("no M3.dat written"), std::string::npos);
    // The output is still marked as not written at this point; the exit status has to be named all
    // the same.
    run.child.exit_status = 1;
    EXPECT_NE(joined(success_problems(run, 3)).find("exit status 1 on valid inputs"),
              std::string::npos);
}

TEST(PolicyExpectation, NamesRoundTrip) {
    // Each name is turned into its value and back. The lookup gives an optional, which is empty
    // for a name it does not know, so it is dereferenced only for the three known names.
    for (const char* name : {"report", "quiet", "either"})
        EXPECT_EQ(policy_expectation_name(*policy_expectation_named(name)), name);
    EXPECT_FALSE(policy_expectation_named("loud"));
}

}  // namespace
