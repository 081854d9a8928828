// How a run ended, in the words `run` and `conform` share, and the failure
// kind `run` gives each way a run that should succeed goes wrong.
#include "run_ending.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace matrix_bench;

namespace {

// Sets only the fields given here; the timed_out and output_overflowed flags are for the caller to
// add. The empty default for standard error matters, since a run that exits with 0 and prints
// there counts as failed.
ChildRun child(int exit_status, int signal, std::string out, std::string err = "") {
    ChildRun run;
    run.exit_status = exit_status;
    run.signal = signal;
    run.out = std::move(out);
    run.err = std::move(err);
    return run;
}

// The first way that applies wins: a run that timed out or printed too
// much was also killed by a signal.
TEST(RunFailure, KindAndWordsOfEachWayARunGoesWrong) {
    const std::string timing = "{\"execution_time_ms\": 1.5}\n";
    ChildRun timed_out = child(-1, 9, "");
    timed_out.timed_out = true;
    // 100 bytes are far below the 1 MiB in the expected text: the flag decides, not the size of
    // what was kept.
    ChildRun flooded = child(-1, 9, std::string(100, 'x'));
    flooded.output_overflowed = true;
    const struct {
        const char* what;
        ChildRun run;
        // An ending of exited does not yet mean success: the last three rows exited too, and are
        // told apart by exit status, standard error and standard output, in `kind`.
        RunEnding ending;
        std::optional<FailureKind> kind;
        std::string text;
    } cases[] = {
        {"success", child(0, 0, timing), RunEnding::exited, std::nullopt, ""},
        {"timeout", timed_out, RunEnding::timed_out, FailureKind::timed_out,
         "timed out after 2.5 s"},
        {"flood", flooded, RunEnding::output_overflow, FailureKind::output_overflow,
         "printed more than 1 MiB"},
        {"not executable", child(127, 0, ""), RunEnding::not_executable,
         FailureKind::not_executable, "could not be executed (exit status 127)"},
        {"signal", child(-1, 11, ""), RunEnding::killed_by_signal, FailureKind::killed_by_signal,
         "killed by signal 11"},
        {"exit status", child(1, 0, timing), RunEnding::exited, FailureKind::exit_status,
         "exit status 1"},
        {"standard error", child(0, 0, timing, "warning\n"), RunEnding::exited,
         FailureKind::unexpected_standard_error,
         "standard error not empty on success: \"warning\\n\""},
        {"no timing line", child(0, 0, "hello\n"), RunEnding::exited,
         FailureKind::unexpected_output,
         "unexpected output: standard output is not {\"execution_time_ms\": <number>}: "
         "\"hello\\n\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run_ending(c.run), c.ending);
        const std::optional<RunFailure> failure = run_failure(c.run, 2.5);
        // Both are set or neither, which the dereference of c.kind below relies on.
        ASSERT_EQ(failure.has_value(), c.kind.has_value());
        if (!failure) continue;
        EXPECT_EQ(failure->kind, *c.kind);
        EXPECT_EQ(failure->text, c.text);
        // A run that exited with 0 can still fail for what it printed; its text is then not about
        // the ending, so ending_words is compared only for the others.
        if (c.ending != RunEnding::exited || c.run.exit_status != 0) {
            EXPECT_EQ(ending_words(c.run, 2.5), c.text);
        }
    }
}

}  // namespace
