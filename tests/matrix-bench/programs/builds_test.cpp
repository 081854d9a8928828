// Builds named on the command line, and the order they run in each round.
#include "builds.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace matrix_bench;

namespace {

// Two builds go A B, B A, B A, A B: over four rounds each is first twice
// and a linear drift weighs on both alike.
TEST(Builds, RoundOrderAlternatesInMirroredPairs) {
    using Order = std::vector<std::size_t>;
    EXPECT_EQ(round_order(2, 0), (Order{0, 1}));
    EXPECT_EQ(round_order(2, 1), (Order{1, 0}));
    EXPECT_EQ(round_order(2, 2), (Order{1, 0}));
    EXPECT_EQ(round_order(2, 3), (Order{0, 1}));
    EXPECT_EQ(round_order(3, 0), (Order{0, 1, 2}));
    EXPECT_EQ(round_order(3, 1), (Order{2, 1, 0}));
    EXPECT_EQ(round_order(3, 2), (Order{1, 2, 0}));
    EXPECT_EQ(round_order(3, 3), (Order{0, 2, 1}));
    EXPECT_EQ(round_order(1, 5), (Order{0}));
    // Over a whole cycle every build holds every place equally often.
    for (std::size_t count : {2u, 3u, 4u}) {
        std::vector<std::vector<int>> places(count, std::vector<int>(count, 0));
        for (int round = 0; round < static_cast<int>(2 * count); ++round) {
            const Order order = round_order(count, round);
            for (std::size_t place = 0; place < count; ++place) ++places[order[place]][place];
        }
        for (const auto& build : places)
            for (int times : build) EXPECT_EQ(times, 2) << count;
    }
}

TEST(Builds, ParseNameAndDirectory) {
    struct Case {
        std::string text, name, directory;
    };
    const Case cases[] = {
        {"fast=/opt/fast/bin", "fast", "/opt/fast/bin"},
        {"/opt/clang-build", "clang-build", "/opt/clang-build"},
        {"/opt/clang-build/", "clang-build", "/opt/clang-build/"},
        {"/opt/a=b/bin", "a=b", "/opt/a=b/bin"},  // '=' inside a path
        {"x=y=z", "x", "y=z"},
        // A build tree's bin/ is named after the tree.
        {"build/bin", "build", "build/bin"},
        {"../clang/bin/", "clang", "../clang/bin/"},
        {"/bin", "bin", "/bin"},  // not followed to /usr/bin
        {".", std::filesystem::current_path().filename().string(), "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Build build = parse_build(c.text);
        EXPECT_EQ(build.name, c.name);
        EXPECT_EQ(build.directory, c.directory);
    }
}

}  // namespace
