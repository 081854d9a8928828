// The timing line a program prints, as a suite run reads it.
#include "suite_run.hpp"

#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
