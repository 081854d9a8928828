/*
 * Sorts a finished run into one ending and derives from it both the words for a message and the
 * kind of failure. The order of precedence lives in run_ending alone; ending_words and run_failure
 * both switch on its answer, so text and kind cannot disagree. For a run that exited, run_failure
 * goes on to the exit status, then standard error, then the timing line, and reports the first
 * rule broken.
 */
#include "run_ending.hpp"

#include <fmt/format.h>

#include "internal_check.hpp"
#include "output_excerpt.hpp"
#include "timing_line.hpp"

namespace matrix_bench {

RunEnding run_ending(const ChildRun& run) {
    // The flags come ahead of the signal, so that a run stopped at a limit is not put down to a
    // signal from elsewhere.
    if (run.timed_out) return RunEnding::timed_out;
    if (run.output_overflowed) return RunEnding::output_overflow;
    if (run.exit_status == 127) return RunEnding::not_executable;
    if (run.signal != 0) return RunEnding::killed_by_signal;
    return RunEnding::exited;
}

std::string ending_words(const ChildRun& run, std::optional<double> timeout_seconds) {
    switch (run_ending(run)) {
        case RunEnding::timed_out:
            // Only a run with a time limit can time out.
            return fmt::format("timed out after {} s", checked(timeout_seconds));
        case RunEnding::output_overflow:
            return fmt::format("printed more than {}", output_limit_words);
        case RunEnding::not_executable:
            return "could not be executed (exit status 127)";
        case RunEnding::killed_by_signal:
            return fmt::format("killed by signal {}", run.signal);
        case RunEnding::exited:
            break;
    }
    return fmt::format("exit status {}", run.exit_status);
}

std::string error_output_on_success(const std::string& err) {
    return "standard error not empty on success: " + quoted_excerpt(err);
}

std::optional<RunFailure> run_failure(const ChildRun& run, std::optional<double> timeout_seconds) {
    using enum FailureKind;
    const auto failure = [&](FailureKind kind) {
        return RunFailure{kind, ending_words(run, timeout_seconds)};
    };
    switch (run_ending(run)) {
        case RunEnding::timed_out:
            return failure(timed_out);
        case RunEnding::output_overflow:
            return failure(output_overflow);
        case RunEnding::not_executable:
            return failure(not_executable);
        case RunEnding::killed_by_signal:
            return failure(killed_by_signal);
        case RunEnding::exited:
            break;
    }
    // Tested before standard error: a program that fails with a message is reported as "exit
    // status 1", not for having printed the message.
    if (run.exit_status != 0) return failure(exit_status);
    if (!run.err.empty())
        return RunFailure{unexpected_standard_error, error_output_on_success(run.err)};
    // The reading's problem text is filled in just when its line is unset, so it can be quoted
    // here.
    if (const TimingLineReading reading = read_timing_line(run.out); !reading.line)
        return RunFailure{unexpected_output, "unexpected output: " + reading.problem};
    return std::nullopt;
}

}  // namespace matrix_bench
