// The timing line a program prints, and what went wrong with a run, as a
// suite run reads them.
#include "suite_run.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace matrix_bench;

namespace {

// The timing line as the programs print it, and lines whose time no run can take.
TEST(TimingLine, ParsedOnlyWhenItHoldsATime) {
    const struct {
        const char* line;
        std::optional<double> ms;
    } cases[] = {
        {"{\"execution_time_ms\": 1.5}\n", 1.5},
        {"{\"execution_time_ms\": 0}\n", 0.0},
        {"{\"execution_time_ms\": 2.5e-05}\n", 2.5e-05},
        {"{\"execution_time_ms\": 1.5}", std::nullopt},
        {"{\"execution_time_ms\": -1.5}\n", std::nullopt},
        {"{\"execution_time_ms\": 1e+999}\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::optional<double> parsed;
        EXPECT_NO_THROW(parsed = parse_timing_line(c.line));
        EXPECT_EQ(parsed, c.ms);
    }
}

// Each way a run goes wrong gives its kind; the first that applies wins (a
// run that timed out was also killed by a signal).
TEST(RunFailure, KindOfEachWayARunGoesWrong) {
    const auto child = [](int exit_status, int signal, std::string out, std::string err = "") {
        ChildRun run;
        run.exit_status = exit_status;
        run.signal = signal;
        run.out = std::move(out);
        run.err = std::move(err);
        return run;
    };
    const std::string timing = "{\"execution_time_ms\": 1.5}\n";
    ChildRun timed_out = child(-1, 9, "");
    timed_out.timed_out = true;
    ChildRun flooded = child(-1, 9, std::string(100, 'x'));
    flooded.output_overflowed = true;
    const struct {
        const char* what;
        ChildRun run;
        std::optional<FailureKind> kind;
        std::string text;
    } cases[] = {
        {"success", child(0, 0, timing), std::nullopt, ""},
        {"timeout", timed_out, FailureKind::timed_out, "timed out after 2.5 s"},
        {"flood", flooded, FailureKind::output_overflow, "printed more than 1 MiB"},
        {"not executable", child(127, 0, ""), FailureKind::not_executable, "could not be executed"},
        {"signal", child(-1, 11, ""), FailureKind::killed_by_signal, "killed by signal 11"},
        {"exit status", child(1, 0, timing), FailureKind::exit_status, "exit status 1"},
        {"standard error", child(0, 0, timing, "warning\n"), FailureKind::unexpected_standard_error,
         "unexpected standard error"},
        {"no timing line", child(0, 0, "hello\n"), FailureKind::unexpected_output,
         "unexpected output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<RunFailure> failure = run_failure(c.run, 2.5);
        ASSERT_EQ(failure.has_value(), c.kind.has_value());
        if (!failure) continue;
        EXPECT_EQ(failure->kind, *c.kind);
        EXPECT_EQ(failure->text, c.text);
    }
}

}  // namespace
