// What a run must show, as problems in words that name the broken rule; no
// problem means the run kept the contract.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observed_run.hpp"

namespace matrix_bench {

// The missing-input policy a port is checked against: the report policy's
// message, the quiet policy's silence, or either of them.
enum class PolicyExpectation { report, quiet, either };

std::optional<PolicyExpectation> policy_expectation_named(std::string_view name);
std::string_view policy_expectation_name(PolicyExpectation policy);

// What standard error may hold after a failure.
enum class ErrorMessage {
    none,          // nothing
    missing,       // the policy's message for an input that cannot be opened
    maybe_missing  // nothing, or that message (an input that is a directory)
};

// A failure: exit status 1, nothing on standard output, standard error as
// `message` and the policy say, "M3.dat" neither created nor changed.
std::vector<std::string> failure_problems(const ObservedRun& run, ErrorMessage message,
                                          PolicyExpectation policy);

// A success: exit status 0 and "M3.dat" of exactly 4 + 4·n² bytes. The
// timing line and the result's values are judged on their own.
std::vector<std::string> success_problems(const ObservedRun& run, std::int32_t n);

// Which policy the standard error of a failed run with a missing input
// shows, for the information of a check made without --policy.
std::string policy_seen(const ObservedRun& run);

// Why the run did not end in time or did not end by itself, if so, in
// run_ending's words.
std::optional<std::string> abnormal_end(const ObservedRun& run);

// Why a run on valid inputs did not end as a success must, if so: in
// abnormal_end's words, or an exit status other than 0.
std::optional<std::string> success_ending_problem(const ObservedRun& run);

}  // namespace matrix_bench
