// What each run's setup is varied by: paddings and directory names within
// their ranges, drawn anew for each run, and the environment a run gets.
#include "setup_variation.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace matrix_bench;

namespace {

TEST(RunSetup, DrawsVaryWithinTheirRanges) {
    SetupVariation variation(7);
    std::set<int> paddings;
    std::set<int> lengths;
    for (int run = 0; run < 200; ++run) {
        const RunSetup setup = variation.draw("build-0");
        EXPECT_GE(setup.environment_padding, 0);
        EXPECT_LE(setup.environment_padding, largest_padding);
        EXPECT_GE(setup.directory_name_length, 8);  // "build-0-"
        EXPECT_LE(setup.directory_name_length, 8 + largest_name_padding);
        paddings.insert(setup.environment_padding);
        lengths.insert(setup.directory_name_length);
        EXPECT_EQ(directory_name("build-0", setup).size(),
                  static_cast<std::size_t>(setup.directory_name_length));
    }
    EXPECT_GT(paddings.size(), 150u);
    EXPECT_GT(lengths.size(), 40u);
    // The same seed draws the same setups.
    SetupVariation again(7);
    SetupVariation same(7);
    EXPECT_EQ(again.draw("b").environment_padding, same.draw("b").environment_padding);
}

TEST(RunSetup, EnvironmentHoldsThePaddingAndTheDirectory) {
    const RunSetup setup{5, 12};
    EXPECT_EQ(directory_name("build-1", setup), "build-1-xxxx");
    EXPECT_EQ(setup_environment(setup, "/tmp/s/build-1-xxxx"),
              (std::vector<std::string>{"MATRIX_BENCH_PADDING=xxxxx", "PWD=/tmp/s/build-1-xxxx"}));
}

}  // namespace
