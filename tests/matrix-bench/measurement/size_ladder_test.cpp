/*
 * Checks how a build's result at one size decides whether a larger size is run. Hand-made results
 * go to predicted_run_seconds, which scales them up, and to ladder_stop, which sets such a
 * prediction against a limit and words the reason for stopping. No program is started.
 */
#include "size_ladder.hpp"

#include <gtest/gtest.h>

namespace {

using namespace matrix_bench;

CaseResult measured_at(Program program, std::int32_t n, double kernel_ms, double wall_ms) {
    CaseResult result;
    result.program = program;
    result.n = n;
    // A run slowed by load beside the fastest, which the prediction takes.
    result.runs.push_back({kernel_ms * 1.5, wall_ms * 1.5, 0, 0, std::nullopt});
    result.runs.push_back({kernel_ms, wall_ms, 0, 1, std::nullopt});
    return result;
}

// The kernel time grows with the program's work, the rest of the wall time
// (start and files) stays: the product's 8 times from n = 256 to 512, the
// addition's 4 times.
TEST(SizeLadder, PredictsFromTheKernelsWorkAndKeepsTheStart) {
    EXPECT_DOUBLE_EQ(*predicted_run_seconds(measured_at(Program::dense_product, 256, 10, 60), 512),
                     (50 + 80) / 1e3);
    EXPECT_DOUBLE_EQ(*predicted_run_seconds(measured_at(Program::dense_addition, 256, 10, 60), 512),
                     (50 + 40) / 1e3);
    // Without runs there is nothing to scale from, so the prediction is empty and must not be
    // dereferenced.
    EXPECT_FALSE(predicted_run_seconds(CaseResult{}, 512));
}

TEST(SizeLadder, StopsWhereTheNextRunWouldPassTheLimit) {
    CaseResult timed_out;
    timed_out.program = Program::dense_product;
    timed_out.n = 1024;
    timed_out.failure_kind = FailureKind::timed_out;
    timed_out.failure = "timed out after 600 s";
    // Keeps the timeout's failure text and changes only the kind, so the last case shows that the
    // kind decides.
    CaseResult crashed = timed_out;
    crashed.failure_kind = FailureKind::killed_by_signal;
    CaseResult left_out;
    // Has no runs, and its 40 s is below the 100 s limit used later: the reason is passed on word
    // for word, not judged again.
    left_out.not_measured = "not measured above n = 128: a run would take about 40 s";
    struct Case {
        const char* what;
        CaseResult smaller;
        std::int32_t n;
        // In seconds, though the measured times are in milliseconds.
        double limit;
        // Empty where the climb goes on.
        std::optional<std::string> stop;
    };
    // The 7.5 s, for example, is 1200 - 900 = 300 ms of start plus 900 ms times 8 for the doubled
    // n.
    const Case cases[] = {
        {"within the limit", measured_at(Program::dense_product, 256, 10, 60), 512, 0.2, {}},
        {"beyond it", measured_at(Program::dense_product, 256, 10, 60), 512, 0.1,
         "not measured above n = 256: a run would take about 130 ms (limit 100 ms)"},
        {"far beyond it", measured_at(Program::gauss_jordan, 1024, 2000, 2100), 4096, 10,
         "not measured above n = 1024: a run would take about 2 min (limit 10 s)"},
        {"a longer run than predicted ends the climb",
         measured_at(Program::dense_product, 512, 900, 1200), 1024, 1,
         "not measured above n = 512: a run would take about 7.5 s (limit 1 s)"},
        {"left out below: left out with the same reason", left_out, 512, 100,
         left_out.not_measured},
        {"timed out below", timed_out, 2048, 100,
         "not measured above n = 1024: its run there timed out"},
        {"another failure says nothing of the time", crashed, 2048, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ladder_stop(c.smaller, c.n, c.limit), c.stop);
    }
}

}  // namespace
