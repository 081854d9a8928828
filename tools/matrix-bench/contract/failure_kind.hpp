// Every way a build's case can fail, in one list. The kind is for scripts and
// tests to compare (its name goes into results.json and results.csv); the
// text beside it, made where the failure is found, is for people to read.
#pragma once

#include <optional>
#include <string_view>

namespace matrix_bench {

enum class FailureKind {
    none,                       // every run succeeded
    timed_out,                  // "timed out after 600 s"
    output_overflow,            // "printed more than 1 MiB"
    not_executable,             // "could not be executed"
    killed_by_signal,           // "killed by signal 11"
    exit_status,                // "exit status 1"
    unexpected_standard_error,  // anything on standard error
    unexpected_output,          // standard output other than the timing line
    inputs_changed,             // an input changed while the builds ran
    inputs_changed_by_program,  // the build's own copy of an input changed
    no_room,                    // the scratch space cannot hold the case
    case_setup,                 // scratch directory or inputs could not be made
    refused_memory,             // "needs 24.0 GiB of memory, 22.8 GiB available"
    refused_time,               // one run estimated far beyond the timeout
    unknown,                    // read from a saved file that does not say
};

// Whether the program did it (and `conform` may tell why), rather than the
// machine, the scratch space or matrix-bench refusing the case; unknown
// counts as the program's.
bool failed_by_the_program(FailureKind kind);

// "timed_out", "exit_status", ...; "none" for FailureKind::none.
std::string_view failure_kind_name(FailureKind kind);

// The kind of a name failure_kind_name gives; nothing for any other text.
std::optional<FailureKind> failure_kind_named(std::string_view name);

}  // namespace matrix_bench
