// What a case will cost: the memory of its arrays and its verification, and
// its time as a range.
#include "case_estimate.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

namespace {

constexpr std::uint64_t mib = 1 << 20;

TEST(CaseEstimate, MemoryOfTheArrays) {
    // n = 1024: one matrix is 4 MiB.
    EXPECT_EQ(program_memory_bytes(Program::dense_product, 1024),
              12 * mib + program_overhead_bytes);
    EXPECT_EQ(program_memory_bytes(Program::dense_addition, 1024),
              12 * mib + program_overhead_bytes);
    EXPECT_EQ(program_memory_bytes(Program::gauss_jordan, 1024), 16 * mib + program_overhead_bytes);
    EXPECT_EQ(verification_memory_bytes(Program::dense_product, 1024), 16 * mib);
    // A large product is verified on 64 rows: no whole exact result.
    EXPECT_EQ(verification_memory_bytes(Program::dense_product, 4096), 193 * mib);
    // The input, the exact and the given result, and five double matrices.
    EXPECT_EQ(verification_memory_bytes(Program::gauss_jordan, 1024), 52 * mib);
    // The largest side: 64-bit arithmetic, 24 GiB of arrays.
    EXPECT_EQ(program_memory_bytes(Program::dense_product, 46340) - program_overhead_bytes,
              std::uint64_t{12} * 46340 * 46340);
    EXPECT_EQ(describe_memory(std::uint64_t{12} * 46340 * 46340), "24.0 GiB");
    EXPECT_EQ(describe_memory(100 * mib), "100.0 MiB");
}

TEST(CaseEstimate, TimeGrowsWithTheWorkAndSlowsBeyondTheCaches) {
    for (const Program program : all_programs) {
        SCOPED_TRACE(std::string(program_name(program)));
        const TimeRange small = program_run_seconds(program, 512);
        const TimeRange large = program_run_seconds(program, 8192);
        EXPECT_LT(small.low, small.high);
        EXPECT_LT(small.high, large.low);
    }
    // 8192 runs from memory: more than the 4096 times the work of 512 at
    // the slow end.
    const TimeRange small = program_run_seconds(Program::dense_product, 512);
    const TimeRange large = program_run_seconds(Program::dense_product, 8192);
    EXPECT_GT(large.high / small.high, 4096.0 * 2);
}

TEST(CaseEstimate, CaseTimeFollowsTheStopRule) {
    StopRule fixed;
    fixed.runs = 10;
    const TimeRange run = program_run_seconds(Program::dense_product, 2048);
    const TimeRange one_build = case_seconds(Program::dense_product, 2048, 1, fixed);
    // Two warm-ups and ten measured runs at least, the inputs and verification on top.
    EXPECT_GT(one_build.low, 12 * run.low);
    EXPECT_GT(one_build.high, 12 * run.high);
    const TimeRange two_builds = case_seconds(Program::dense_product, 2048, 2, fixed);
    EXPECT_GT(two_builds.high, 1.9 * one_build.high);

    StopRule limited;  // at most the time limit and one run more, or three runs
    limited.max_seconds = 4;
    const TimeRange capped = case_seconds(Program::dense_product, 256, 1, limited);
    EXPECT_LT(capped.high, 4 + 6 * program_run_seconds(Program::dense_product, 256).high + 1);
}

TEST(CaseEstimate, DurationsReadAsPeopleSayThem) {
    EXPECT_EQ(describe_seconds(0.2), "under 1 s");
    EXPECT_EQ(describe_seconds(40), "40 s");
    EXPECT_EQ(describe_seconds(720), "12 min");
    EXPECT_EQ(describe_seconds(9000), "2.5 h");
    EXPECT_EQ(describe_range({720, 9000}), "12 min to 2.5 h");
    EXPECT_EQ(describe_range({40, 40.2}), "40 s");
}

}  // namespace
