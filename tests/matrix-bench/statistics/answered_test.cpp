// One estimate answers where its interval is within the precision, or, a
// ratio, where it is called faster or slower; a ratio called the same is
// answered only by its interval.
#include "answered.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

namespace {

TEST(Answered, ByTheIntervalOrTheCall) {
    const struct {
        const char* what;
        double half_width;
        std::optional<SpeedCall> call;
        bool answered;
    } cases[] = {
        {"median within the precision", 0.008, std::nullopt, true},
        {"median at the precision", 0.01, std::nullopt, true},
        {"median short of it", 0.012, std::nullopt, false},
        {"narrow ratio, undecided", 0.008, SpeedCall::undecided, true},
        {"wide ratio, faster", 0.05, SpeedCall::faster, true},
        {"wide ratio, slower", 0.05, SpeedCall::slower, true},
        {"wide ratio, the same", 0.02, SpeedCall::same, false},
        {"wide ratio, undecided", 0.05, SpeedCall::undecided, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answered(c.half_width, 0.01, c.call), c.answered) << c.what;
}

}  // namespace
