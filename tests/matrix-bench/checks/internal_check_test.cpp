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
    MATRIX_BENCH_CHECK(held.has_value());
}

TEST(InternalCheckDeathTest, NamesConditionFileAndLineAndAborts) {
    const std::optional<int> empty;
    EXPECT_DEATH(
        checked(empty),
        "internal check failed: optional holds a value at .*internal_check_test.cpp:[0-9]+");
    EXPECT_DEATH(
        MATRIX_BENCH_CHECK(empty.has_value()),
        "internal check failed: empty.has_value\\(\\) at .*internal_check_test.cpp:[0-9]+");
}

}  // namespace
