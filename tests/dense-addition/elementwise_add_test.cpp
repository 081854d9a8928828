#include "elementwise_add.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "test_support.hpp"

namespace {

using namespace test_support;

TEST(ElementwiseAdd, EachElementIsOneSinglePrecisionSum) {
    constexpr float max = std::numeric_limits<float>::max();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan_a = float_from_bits(0x7FC0000A);
    const float nan_b = float_from_bits(0x7FC0000B);
    const struct {
        float a, b, sum;
    } cases[] = {
        {1.0f, 2.0f, 3.0f},
        {0.1f, 0.2f, 0.3f},  // rounds once, in single precision: 0x3E99999A
        {1.0f, 1e-8f, 1.0f},
        {3.5f, -3.5f, 0.0f},    // x + (-x) is +0
        {-0.0f, 0.0f, 0.0f},    // -0 + +0 is +0
        {-0.0f, -0.0f, -0.0f},  // only two negative zeros stay negative
        {max, max, inf},
        {inf, -inf, float_from_bits(0xFFC00000)},
        {nan_a, 1.0f, nan_a},  // a NaN's payload passes through
        {1.0f, nan_b, nan_b},
        {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min(),
         2 * std::numeric_limits<float>::denorm_min()},  // subnormals are not flushed
    };
    // Long enough for the vectorized body and its remainder to both see every case.
    constexpr std::size_t copies = 37;
    const std::size_t count = copies * std::size(cases);
    std::vector<float> a(count), b(count), expected(count), sum(count, 42.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& c = cases[i % std::size(cases)];
        a[i] = c.a;
        b[i] = c.b;
        expected[i] = c.sum;
    }
    elementwise_add(static_cast<std::int64_t>(a.size()), a.data(), b.data(), sum.data());
    for (std::size_t i = 0; i < sum.size(); ++i)
        EXPECT_EQ(bits_of(sum[i]), bits_of(expected[i]))
            << "case " << i % std::size(cases) << " at index " << i;
}

}  // namespace
