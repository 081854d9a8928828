/*
 * Pins the text of the timing line, the conversion to milliseconds and the guard's exit statuses
 * on fixed inputs, so no result depends on a real clock.
 */
#include "timed_run.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

TEST(TimedRun, TimingLineUsesTheStreamsDefaultNumberFormat) {
    // The default format keeps six significant digits and turns to an exponent below 1e-4 and from
    // 1e6 up, hence 2e+06 and 123.457.
    const struct {
        double ms;
        const char* line;
    } cases[] = {
        {1.5, "{\"execution_time_ms\": 1.5}\n"},
        {2.0, "{\"execution_time_ms\": 2}\n"},
        {0.0, "{\"execution_time_ms\": 0}\n"},
        {2.5e-05, "{\"execution_time_ms\": 2.5e-05}\n"},
        {2e6, "{\"execution_time_ms\": 2e+06}\n"},
        {123.4567891, "{\"execution_time_ms\": 123.457}\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        write_timing_line(out, c.ms);
        EXPECT_EQ(out.str(), c.line);
    }
}

TEST(TimedRun, ElapsedTimeIsNanosecondsOverAMillion) {
    const ClockReading start{};
    EXPECT_EQ(elapsed_ms(start, start + std::chrono::nanoseconds(1'500'000)), 1.5);
    EXPECT_EQ(elapsed_ms(start, start), 0.0);
    EXPECT_EQ(elapsed_ms(start, start + std::chrono::nanoseconds(25)), 2.5e-05);
    // The count is signed, so an end before the start gives a negative time.
    EXPECT_EQ(elapsed_ms(start + std::chrono::nanoseconds(7), start), -7e-06);
}

TEST(TimedRun, GuardTurnsEveryStandardExceptionIntoStatusOne) {
    EXPECT_EQ(run_guarded([] { return exit_success; }), 0);
    EXPECT_EQ(run_guarded([]() -> int { throw std::runtime_error("x"); }), 1);
    // std::bad_alloc is no std::runtime_error, so this shows that the guard catches by the common
    // base class.
    EXPECT_EQ(run_guarded([]() -> int { throw std::bad_alloc(); }), 1);
}

}  // namespace
