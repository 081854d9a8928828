// The timing line, as `conform` reads it (read_timing_line) and as `run`
// reads it (run_failure of a run that exited with 0): one table, both
// readings, the same words for a line that neither accepts.
#include "timing_line.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "run_ending.hpp"

using namespace matrix_bench;

namespace {

ChildRun printing(const std::string& out) {
    ChildRun run;
    run.exit_status = 0;
    run.out = out;
    return run;
}

std::string line_with(const std::string& number) {
    return "{\"execution_time_ms\": " + number + "}\n";
}

TEST(TimingLine, AnyNonNegativeJsonNumberAndNothingElse) {
    const struct {
        std::string out;
        std::optional<double> ms;
        std::string problem;  // a part of it
    } cases[] = {
        // The C++ programs' form, and the forms of other languages' runtimes
        // (Java's Double.toString, C#'s default ToString, Python's repr).
        {line_with("1.5"), 1.5, ""},
        {line_with("2.5e-05"), 2.5e-05, ""},
        {line_with("1.0E-4"), 1.0e-4, ""},
        {line_with("1E-05"), 1e-05, ""},
        {line_with("3e+02"), 300.0, ""},
        {line_with("3E+2"), 300.0, ""},
        {line_with("12"), 12.0, ""},
        {line_with("0.5"), 0.5, ""},
        {line_with("12.345678901"), 12.345678901, ""},
        {line_with("0"), 0.0, ""},
        // -0 is zero: a runtime may print it for a clock that did not move.
        {line_with("-0"), 0.0, ""},
        {line_with("-0.0"), 0.0, ""},
        // Not JSON numbers.
        {line_with("1."), std::nullopt, "the time \"1.\" is not a JSON number"},
        {line_with(".5"), std::nullopt, "not a JSON number"},
        {line_with("+1"), std::nullopt, "not a JSON number"},
        {line_with("01"), std::nullopt, "not a JSON number"},
        {line_with("1e"), std::nullopt, "not a JSON number"},
        {line_with("NaN"), std::nullopt, "not a JSON number"},
        {line_with("Infinity"), std::nullopt, "not a JSON number"},
        {line_with("inf"), std::nullopt, "not a JSON number"},
        {line_with("\"1.5\""), std::nullopt, "not a JSON number"},
        {line_with("1.5 "), std::nullopt, "the time \"1.5 \" is not a JSON number"},
        // JSON numbers that are no time.
        {line_with("-1"), std::nullopt, "the time -1 is negative"},
        {line_with("-1.5e-3"), std::nullopt, "negative"},
        {line_with("1e999"), std::nullopt, "out of range"},
        // Not the line.
        {"", std::nullopt, "nothing on standard output"},
        {"{\"execution_time_ms\": 1.5}", std::nullopt, "does not end in a line feed"},
        {"{\"execution_time_ms\": 1.5}\r\n", std::nullopt, "a carriage return and a line feed"},
        {"{\"execution_time_ms\": 1.5} \n", std::nullopt,
         "is not {\"execution_time_ms\": <number>}"},
        {"{\"execution_time_ms\": 1.5}\ndone\n", std::nullopt, "2 lines on standard output"},
        {"{\"time_ms\": 1.5}\n", std::nullopt, "is not {\"execution_time_ms\": <number>}"},
        {"{\"execution_time_ms\":1.5}\n", std::nullopt, "is not {\"execution_time_ms\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const TimingLineReading reading = read_timing_line(c.out);
        const std::optional<RunFailure> failure = run_failure(printing(c.out), 10);
        if (c.ms) {
            ASSERT_TRUE(reading.line) << reading.problem;
            EXPECT_EQ(reading.line->ms, *c.ms);
            EXPECT_FALSE(std::signbit(reading.line->ms));
            EXPECT_FALSE(failure) << failure->text;
        } else {
            EXPECT_FALSE(reading.line);
            EXPECT_NE(reading.problem.find(c.problem), std::string::npos) << reading.problem;
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->kind, FailureKind::unexpected_output);
            EXPECT_EQ(failure->text, "unexpected output: " + reading.problem);
        }
    }
}

TEST(TimingLine, NoteOnlyWhereTheNumberDiffersFromSixSignificantDigits) {
    const struct {
        std::string number;
        double ms;
        std::string shown;  // what the C++ programs print; empty: no note
    } cases[] = {
        {"1.5", 1.5, ""},           {"2e+06", 2e6, ""},
        {"2.5e-05", 2.5e-05, ""},   {"12.345678901", 12.345678901, "12.3457"},
        {"2000000", 2e6, "2e+06"},  {"1.50", 1.5, "1.5"},
        {"1.0E-4", 1e-4, "0.0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const auto note = number_format_note({c.ms, c.number});
        if (c.shown.empty()) {
            EXPECT_FALSE(note) << *note;
        } else {
            ASSERT_TRUE(note);
            EXPECT_NE(note->find("print " + c.shown + " "), std::string::npos) << *note;
        }
    }
}

}  // namespace
