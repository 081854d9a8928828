// Runs without -o each get a directory of their own, results/latest points
// at the newest, and a directory with results is not written over unasked.
#include "run_directory.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

using namespace matrix_bench;
using namespace test_support;

namespace {

TEST(RunDirectory, EachRunGetsItsOwnEvenInOneSecond) {
    const ScratchDir dir;
    const auto start = std::chrono::system_clock::from_time_t(1797579000);  // 2026-12-18 07:30 UTC
    EXPECT_EQ(run_directory_name(start), "2026-12-18T07-30-00");
    const fs::path parent = dir / "results";
    const fs::path first = create_run_directory(parent, start);
    const fs::path second = create_run_directory(parent, start);
    EXPECT_EQ(first, parent / "2026-12-18T07-30-00");
    EXPECT_EQ(second, parent / "2026-12-18T07-30-00-2");
    EXPECT_TRUE(fs::is_directory(second));

    EXPECT_EQ(point_latest_at(first), std::nullopt);
    EXPECT_EQ(fs::read_symlink(parent / "latest"), "2026-12-18T07-30-00");
    EXPECT_EQ(point_latest_at(second), std::nullopt);
    EXPECT_EQ(fs::read_symlink(parent / "latest"), "2026-12-18T07-30-00-2");
    // A directory of that name is not replaced, and says so.
    fs::remove(parent / "latest");
    fs::create_directories(parent / "latest" / "kept");
    EXPECT_NE(point_latest_at(second), std::nullopt);
    EXPECT_TRUE(fs::exists(parent / "latest" / "kept"));
}

TEST(RunDirectory, EarlierResultsAreNamed) {
    const ScratchDir dir;
    EXPECT_EQ(earlier_results_problem(dir.path()), std::nullopt);
    write_file(dir / "results.json", "{}");
    const auto problem = earlier_results_problem(dir.path());
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->rfind(dir.path().string() + " holds the results of an earlier run", 0), 0u);
    EXPECT_NE(problem->find("--force"), std::string::npos);
}

}  // namespace
