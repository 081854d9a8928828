// The figures that matrix-bench run reports of a program are the program's
// own, whatever matrix-bench holds while it runs it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "test_support.hpp"

namespace {

using namespace test_support;

const fs::path matrix_bench = fs::path(PROGRAM_DIR) / "matrix-bench";

// n = 2048 goes first, so that matrix-bench has held that case's matrices
// before it runs n = 64; a run forked from matrix-bench would report its
// high-water mark instead of the program's.
TEST(ProgramFigures, PeakMemoryIsTheProgramsOwnBesideALargeCase) {
    ScratchDir dir;
    RunOptions options;
    options.arguments = {"generate", "-p", "dense-addition", "-n", "64", "-d", "alone"};
    fs::create_directory(dir / "alone");
    ASSERT_EQ(run_program(matrix_bench, dir.path(), options).exit_status, 0);
    const ProgramRun alone = run_program(fs::path(PROGRAM_DIR) / "dense-addition", dir / "alone");
    ASSERT_EQ(alone.exit_status, 0) << alone.err;

    options.arguments = {
        "run", "-p", "dense-addition", "-n", "2048,64", "-r", "2", "--occasions", "1", "-o", "out"};
    const ProgramRun run = run_program(matrix_bench, dir.path(), options);
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    const auto results = nlohmann::json::parse(read_file(dir / "out" / "results.json"));
    bool found = false;
    for (const auto& entry : results["results"]) {
        if (entry["n"] != 64) continue;
        found = true;
        EXPECT_NEAR(entry["peak_resident_mib"].get<double>(), alone.peak_resident_kib / 1024.0,
                    1.0);
    }
    EXPECT_TRUE(found);
}

}  // namespace
