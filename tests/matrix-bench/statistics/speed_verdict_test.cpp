// The verdict on a ratio with an equivalence margin of ±3 %: a difference
// within the margin is never faster or slower, however narrow its interval,
// and one beyond it only with the interval clear of ±1.5 %.
#include "speed_verdict.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

namespace {

TEST(SpeedVerdict, ByTheIntervalAndTheMargin) {
    const struct {
        const char* what;
        RatioEstimate ratio;
        SpeedVerdict verdict;
    } cases[] = {
        {"interval within ±3 %", {1.01, 0.985, 1.025, 0}, SpeedVerdict::same},
        {"1 % faster, narrow: still the same", {1.01, 1.005, 1.015, 0}, SpeedVerdict::same},
        {"1 % faster, interval past the margin", {1.01, 0.99, 1.035, 0}, SpeedVerdict::undecided},
        {"2 % faster, clear of 1 but within the margin",
         {1.02, 1.005, 1.04, 0},
         SpeedVerdict::undecided},
        {"6 % faster", {1.06, 1.04, 1.08, 0}, SpeedVerdict::faster},
        {"8 % slower", {0.92, 0.90, 0.94, 0}, SpeedVerdict::slower},
        {"6 % faster, interval reaching 1", {1.06, 0.99, 1.13, 0}, SpeedVerdict::undecided},
        // Clear of 1 but not of 1.015: a run beside it may well find the same.
        {"4 % faster, interval from +0.3 %", {1.043, 1.003, 1.084, 0}, SpeedVerdict::undecided},
        {"4 % slower, interval to -0.5 %", {0.96, 0.92, 0.995, 0}, SpeedVerdict::undecided},
        {"4 % faster, interval from +2 %", {1.04, 1.02, 1.06, 0}, SpeedVerdict::faster},
        {"4 % slower, interval to -2 %", {0.96, 0.94, 0.98, 0}, SpeedVerdict::slower},
    };
    for (const auto& c : cases) EXPECT_EQ(judge_speed(c.ratio, 0.03), c.verdict) << c.what;
    // The margin is symmetric in log space: 1 / 1.03 is the lower edge.
    EXPECT_EQ(judge_speed({1.0, 1 / 1.03, 1.03, 0}, 0.03), SpeedVerdict::same);
}

TEST(SpeedVerdict, NamesRoundTrip) {
    for (SpeedVerdict verdict :
         {SpeedVerdict::faster, SpeedVerdict::slower, SpeedVerdict::same, SpeedVerdict::undecided})
        EXPECT_EQ(speed_verdict_named(speed_verdict_name(verdict)), verdict);
    EXPECT_FALSE(speed_verdict_named("differs"));
}

}  // namespace
