// Builds named on the command line, and the order they run in each round.
#include "builds.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace matrix_bench;

namespace {

TEST(Builds, RoundOrderRotates) {
    EXPECT_EQ(round_order(3, 0), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(round_order(3, 1), (std::vector<std::size_t>{1, 2, 0}));
    EXPECT_EQ(round_order(3, 2), (std::vector<std::size_t>{2, 0, 1}));
    EXPECT_EQ(round_order(3, 3), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(round_order(1, 5), (std::vector<std::size_t>{0}));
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
