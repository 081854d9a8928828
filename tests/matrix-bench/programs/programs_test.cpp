#include "programs.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace matrix_bench;

// Each program's row gives its counts; the throughput and the estimate's
// bound are read from it. At n = 100: the inversion's 100 pivots each
// update 99 rows over 200 columns with two operations.
TEST(Programs, WorkAndBoundsComeFromEachProgramsRow) {
    struct Row {
        Program program;
        double flops, counted, upper_bound;
        const char* unit;
    };
    const Row rows[] = {
        {Program::gauss_jordan, 100 * 99 * 200 * 2.0, 100 * 99 * 200 * 2.0, 4e6, "GFLOP/s"},
        {Program::dense_product, 2e6, 2e6, 2e6, "GFLOP/s"},
        {Program::dense_addition, 1e4, 3 * 4e4, 1e4, "GB/s"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(program_name(row.program)));
        EXPECT_DOUBLE_EQ(program_facts(row.program).flops.at(100), row.flops);
        EXPECT_DOUBLE_EQ(counted_work(row.program, 100), row.counted);
        EXPECT_DOUBLE_EQ(flops_upper_bound(row.program, 100), row.upper_bound);
        EXPECT_GE(flops_upper_bound(row.program, 1), program_facts(row.program).flops.at(1));
        EXPECT_EQ(throughput_unit(row.program), row.unit);
        // 1 ms for the counted work: the work itself, per millisecond.
        EXPECT_DOUBLE_EQ(throughput(row.program, 100, 1.0), row.counted * 1e-6);
    }
}

TEST(Programs, NamesAndInputsRoundTrip) {
    for (const Program program : all_programs) {
        SCOPED_TRACE(std::string(program_name(program)));
        EXPECT_EQ(program_named(program_name(program)), program);
        EXPECT_EQ(input_files(program).size(), program_facts(program).input_count());
    }
    EXPECT_EQ(input_files(Program::gauss_jordan), std::vector<std::string>{"T.dat"});
    EXPECT_EQ(input_files(Program::dense_addition), (std::vector<std::string>{"M1.dat", "M2.dat"}));
    EXPECT_FALSE(program_named("dense-products"));
}

}  // namespace
