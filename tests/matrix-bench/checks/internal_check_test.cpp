// Internal checks name what failed and where, and stop the program.
#include "internal_check.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace matrix_bench;

namespace {

TEST(InternalCheck, PassesValuesThrough) {
    const std::optional<int> held = 7;
    EXPECT_EQ(checked(held), 7);
    EXPECT_EQ(&checked(held), &*held);  // no copy of the value
    EXPECT_EQ(checked(std::optional<std::string>("moved")), "moved");
}

TEST(InternalCheckDeathTest, NamesFileAndLineAndAborts) {
    const std::optional<int> empty;
    EXPECT_DEATH(
        checked(empty),
        "internal check failed: optional holds a value at .*internal_check_test.cpp:[0-9]+");
}

}  // namespace
