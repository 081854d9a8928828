// What a ratio is called with an equivalence margin of ±3 %: a difference
// within the margin is never faster or slower, however narrow its interval,
// and one beyond it only with the interval clear of ±1.5 %.
#include "speed_call.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

namespace {

TEST(SpeedCall, ByTheIntervalAndTheMargin) {
    const struct {
        const char* what;
        RatioEstimate ratio;
        SpeedCall call;
    } cases[] = {
        {"interval within ±3 %", {1.01, 0.985, 1.025, 0}, SpeedCall::same},
        {"1 % faster, narrow: still the same", {1.01, 1.005, 1.015, 0}, SpeedCall::same},
        {"1 % faster, interval past the margin", {1.01, 0.99, 1.035, 0}, SpeedCall::undecided},
        {"2 % faster, clear of 1 but within the margin",
         {1.02, 1.005, 1.04, 0},
         SpeedCall::undecided},
        {"6 % faster", {1.06, 1.04, 1.08, 0}, SpeedCall::faster},
        {"8 % slower", {0.92, 0.90, 0.94, 0}, SpeedCall::slower},
        {"6 % faster, interval reaching 1", {1.06, 0.99, 1.13, 0}, SpeedCall::undecided},
        // Clear of 1 but not of 1.015: a run beside it may well find the same.
        {"4 % faster, interval from +0.3 %", {1.043, 1.003, 1.084, 0}, SpeedCall::undecided},
        {"4 % slower, interval to -0.5 %", {0.96, 0.92, 0.995, 0}, SpeedCall::undecided},
        {"4 % faster, interval from +2 %", {1.04, 1.02, 1.06, 0}, SpeedCall::faster},
        {"4 % slower, interval to -2 %", {0.96, 0.94, 0.98, 0}, SpeedCall::slower},
    };
    for (const auto& c : cases) EXPECT_EQ(call_speed(c.ratio, 0.03), c.call) << c.what;
    // The margin is symmetric in log space: 1 / 1.03 is the lower edge.
    EXPECT_EQ(call_speed({1.0, 1 / 1.03, 1.03, 0}, 0.03), SpeedCall::same);
}

TEST(SpeedCall, NamesRoundTrip) {
    for (SpeedCall call :
         {SpeedCall::faster, SpeedCall::slower, SpeedCall::same, SpeedCall::undecided})
        EXPECT_EQ(speed_call_named(speed_call_name(call)), call);
    EXPECT_FALSE(speed_call_named("differs"));
}

}  // namespace
