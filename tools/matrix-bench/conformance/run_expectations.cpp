/*
 * Turns an observed run into a list of broken rules, empty when it kept them all. failure_problems
 * and success_problems both look at how the run ended and at what became of M3.dat; the former
 * also checks both output streams. Problems are gathered, not stopped at the first, so one run can
 * report several. The policy names convert in both directions between text and PolicyExpectation.
 */
#include "run_expectations.hpp"

#include <fmt/format.h>

#include "missing_input.hpp"
#include "output_excerpt.hpp"
#include "run_ending.hpp"

namespace matrix_bench {

// The match is exact, capitals included; any other text, the empty one too, gives nothing.
std::optional<PolicyExpectation> policy_expectation_named(std::string_view name) {
    if (name == "report") return PolicyExpectation::report;
    if (name == "quiet") return PolicyExpectation::quiet;
    if (name == "either") return PolicyExpectation::either;
    return std::nullopt;
}

std::string_view policy_expectation_name(PolicyExpectation policy) {
    switch (policy) {
        case PolicyExpectation::report:
            return "report";
        case PolicyExpectation::quiet:
            return "quiet";
        case PolicyExpectation::either:
            return "either";
    }
    // Each enumerator returned above; this serves only a value outside them.
    return "either";
}

std::optional<std::string> abnormal_end(const ObservedRun& run) {
    if (run_ending(run.child) == RunEnding::exited) return std::nullopt;
    return ending_words(run.child, run.timeout_seconds);
}

// The ending is looked at first, because the exit status is judged only for a run that exited by
// itself.
std::optional<std::string> success_ending_problem(const ObservedRun& run) {
    if (const auto ending = abnormal_end(run)) return ending;
    if (run.child.exit_status == 0) return std::nullopt;
    return fmt::format("exit status {} on valid inputs, expected 0", run.child.exit_status);
}

namespace {

// Silence and the exact message are the only texts that can pass; message and policy decide which
// of them does. For a missing input, "report" wants the message, "quiet" wants silence and
// "either" takes both.
std::optional<std::string> error_stream_problem(const std::string& err, ErrorMessage message,
                                                PolicyExpectation policy) {
    const bool silent = err.empty();
    const bool reported = err == missing_input_message;
    if (message == ErrorMessage::none || policy == PolicyExpectation::quiet) {
        if (silent) return std::nullopt;
        return message == ErrorMessage::none
                   ? "standard error not empty after a failure: " + quoted_excerpt(err)
                   : "the quiet policy says nothing on a missing input, but standard error "
                     "holds " +
                         quoted_excerpt(err);
    }
    if (reported) return std::nullopt;
    // An input that may count as missing can pass in silence even under the report policy.
    if (silent && (message == ErrorMessage::maybe_missing || policy == PolicyExpectation::either))
        return std::nullopt;
    const std::string message_text = quoted_excerpt(std::string(missing_input_message));
    if (silent)
        return fmt::format(
            "the report policy writes {} on standard error for a missing input, "
            "but standard error is empty",
            message_text);
    // Left for text that is not exactly the message, such as the message with a further line after
    // it.
    return fmt::format("standard error is neither empty nor exactly {}: {}", message_text,
                       quoted_excerpt(err));
}

}  // namespace

std::vector<std::string> failure_problems(const ObservedRun& run, ErrorMessage message,
                                          PolicyExpectation policy) {
    std::vector<std::string> problems;
    // A run that did not exit by itself is reported for that alone, without a second problem about
    // its exit status.
    if (const auto ending = abnormal_end(run))
        problems.push_back(*ending);
    else if (run.child.exit_status != 1)
        problems.push_back(
            fmt::format("exit status {} after a failure, expected 1", run.child.exit_status));
    if (!run.child.out.empty())
        problems.push_back("standard output not empty after a failure: " +
                           quoted_excerpt(run.child.out));
    if (const auto problem = error_stream_problem(run.child.err, message, policy))
        problems.push_back(*problem);
    if (run.output == OutputChange::created)
        problems.push_back(
            fmt::format("a failed run created M3.dat ({} bytes)", run.output_bytes.size()));
    // Built in place: from a temporary, g++ 12 gives a false -Warray-bounds.
    if (run.output == OutputChange::changed)
        problems.emplace_back("a failed run changed the existing M3.dat");
    return problems;
}

// An M3.dat from before the run that is left as it was counts as not written, just like none at
// all.
std::vector<std::string> success_problems(const ObservedRun& run, std::int32_t n) {
    std::vector<std::string> problems;
    if (const auto problem = success_ending_problem(run)) problems.push_back(*problem);
    // Widened before multiplying: n = 32768 gives 4 + 2^32 bytes, more than 32 bits hold. For n =
    // 3 the length is 4 + 36 = 40.
    const std::size_t length = 4 + 4 * static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    // Built in place: from a temporary, g++ 12 gives a false -Warray-bounds.
    if (run.output != OutputChange::created && run.output != OutputChange::changed)
        problems.emplace_back("no M3.dat written");
    else if (run.output_bytes.size() != length)
        problems.push_back(fmt::format("M3.dat is {} bytes, expected 4 + 4·{}² = {}",
                                       run.output_bytes.size(), n, length));
    return problems;
}

// Looks at standard error alone, so the caller must pass a run that failed on a missing input: a
// silent success would also read as the quiet policy.
std::string policy_seen(const ObservedRun& run) {
    if (run.child.err == missing_input_message) return "the report policy's message";
    if (run.child.err.empty()) return "the quiet policy's silence";
    return "neither policy";
}

}  // namespace matrix_bench
