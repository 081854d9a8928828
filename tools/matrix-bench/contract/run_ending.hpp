// How a run of a program ended, and whether it kept its side of the
// contract on success, in the words both `run` and `conform` use.
#pragma once

#include <optional>
#include <string>

#include "child_process.hpp"
#include "failure_kind.hpp"

namespace matrix_bench {

// How the process ended, the first that applies (a run that timed out was
// also killed by a signal).
enum class RunEnding {
    exited,            // by itself, with an exit status
    timed_out,         // killed at the time limit
    output_overflow,   // killed for printing more than output_limit_bytes
    not_executable,    // exit status 127: the executable could not be started
    killed_by_signal,  // by a signal that matrix-bench did not send
};

RunEnding run_ending(const ChildRun& run);

// The ending in words: "timed out after 600 s", "printed more than 1 MiB",
// "could not be executed (exit status 127)", "killed by signal 11", or for
// a run that exited, "exit status 1". `timeout_seconds` is the time limit
// the run had, when it had one.
std::string ending_words(const ChildRun& run, std::optional<double> timeout_seconds);

// The rule a run that should succeed breaks by printing on standard error,
// with the start of what it printed: `standard error not empty on success:
// "warning: something\n"`.
std::string error_output_on_success(const std::string& err);

// What went wrong with a run that should have succeeded (exit status 0,
// nothing on standard error, one timing line), or nothing when it went right.
struct RunFailure {
    FailureKind kind;
    std::string text;
};
std::optional<RunFailure> run_failure(const ChildRun& run, std::optional<double> timeout_seconds);

}  // namespace matrix_bench
