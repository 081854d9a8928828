// The memory a case may count on: MemAvailable, bounded by the headroom of
// each control group's limit.
#include "memory_available.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

using namespace matrix_bench;

namespace {

// The file's kB are units of 1024 bytes. MemFree does not stand in for MemAvailable, and text
// without that field gives no value, not zero.
TEST(MemoryAvailable, MemAvailableIsReadInBytes) {
    EXPECT_EQ(parse_mem_available("MemTotal:       24000000 kB\n"
                                  "MemFree:         1000000 kB\n"
                                  "MemAvailable:   22424112 kB\n"),
              std::uint64_t{22424112} * 1024);
    EXPECT_EQ(parse_mem_available("MemTotal: 24000000 kB\n"), std::nullopt);
}

TEST(MemoryAvailable, HeadroomUnderALimit) {
    struct Case {
        const char* limit;
        const char* usage;
        std::optional<std::uint64_t> headroom;
    };
    // Headroom is the limit less the usage: 1073741824 - 73741824 = 1000000000. No limit gives no
    // value, while usage above the limit gives 0, where an unsigned subtraction would wrap to a
    // huge figure. The v1 limit is a valid number, 2^63 - 4096, so it has to be recognised by its
    // size.
    const Case cases[] = {
        {"1073741824\n", "73741824\n", 1000000000},
        {"max\n", "73741824\n", std::nullopt},                    // cgroup v2: no limit
        {"9223372036854771712\n", "4217491456\n", std::nullopt},  // cgroup v1: no limit
        {"1000\n", "2000\n", 0},                                  // over it already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(headroom(c.limit, c.usage), c.headroom);
    }
}

TEST(MemoryAvailable, TheVariableForTestsTakesPrecedence) {
    ::setenv(memory_available_variable, "12345", 1);
    // The value is taken first and the variable removed before any ASSERT can return, so that no
    // later test inherits the 12345.
    const auto lowered = memory_available();
    ::unsetenv(memory_available_variable);
    ASSERT_TRUE(lowered);
    EXPECT_EQ(lowered->bytes, 12345u);
    EXPECT_EQ(lowered->source, memory_available_variable);
#if defined(__linux__)
    const auto measured = memory_available();
    ASSERT_TRUE(measured);
    EXPECT_GT(measured->bytes, 0u);
#endif
}

}  // namespace
