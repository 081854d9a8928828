// The distance in units in the last place between two floats.
#include "ulp_distance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(UlpDistance, CountsFloatsOnTheOrderedLine) {
    const float min_subnormal = std::numeric_limits<float>::denorm_min();
    const float max = std::numeric_limits<float>::max();
    struct Case {
        float a, b;
        std::uint64_t distance;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0},
        {1.0f, std::nextafter(1.0f, 2.0f), 1},
        {1.0f, std::nextafter(1.0f, 0.0f), 1},          // across a binade
        {-min_subnormal, min_subnormal, 2},             // across zero
        {0.0f, -0.0f, 0},                               // one point
        {-1.0f, 1.0f, 2 * std::uint64_t{0x3F80'0000}},  // 0x3F800000 steps each side
        {-max, max, 2 * std::uint64_t{0x7F7F'FFFF}},    // the widest finite gap
        {infinity, infinity, 0},
        {infinity, max, infinite_ulp_difference},  // infinity against finite
        {infinity, -infinity, infinite_ulp_difference},
        {nan, 1.0f, infinite_ulp_difference},  // NaN against a number
        {nan, infinity, infinite_ulp_difference},
        {nan, std::bit_cast<float>(0xFFC0'0001u), 0},  // NaNs of other payloads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(ulp_distance(c.a, c.b), c.distance);
        EXPECT_EQ(ulp_distance(c.b, c.a), c.distance);
    }
    EXPECT_TRUE(same_result(nan, std::bit_cast<float>(0x7FC0'1234u)));
    EXPECT_FALSE(same_result(0.0f, -0.0f));
    EXPECT_FALSE(same_result(nan, infinity));
}

}  // namespace
