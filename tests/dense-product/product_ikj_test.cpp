/*
 * Pins down the arithmetic of product_ikj, not just its approximate values. The product helper
 * runs the kernel on a fresh zeroed result, and expect_same_bits compares bit patterns where
 * signed zeros, NaN payloads or exact rounding matter. Small hand-built matrices, repeated over
 * several sizes, isolate one floating-point rule at a time. Two larger seeded random matrices then
 * check whole sums, one against exact integers and one against an error bound.
 */
#include "product_ikj.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "test_support.hpp"

namespace {

using namespace test_support;

constexpr float inf = std::numeric_limits<float>::infinity();

std::vector<float> product(std::int32_t n, const std::vector<float>& a,
                           const std::vector<float>& b) {
    // The zero fill is the +0 each sum starts from, which the signed-zero expectations rely on.
    std::vector<float> c(static_cast<std::size_t>(n) * n, 0.0f);
    product_ikj(n, a.data(), b.data(), c.data());
    return c;
}

std::vector<float> identity(std::int32_t n) {
    std::vector<float> m(static_cast<std::size_t>(n) * n, 0.0f);
    for (std::int32_t i = 0; i < n; ++i) m[i * n + i] = 1.0f;
    return m;
}

// Compares representations because == would accept -0 for +0 and reject a NaN against itself. The
// size assertion leaves this helper before the loop could index past the shorter vector; the
// calling test carries on.
void expect_same_bits(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(bits_of(actual[i]), bits_of(expected[i]))
            << "index " << i << ": " << actual[i] << " vs " << expected[i];
}

// Sizes that leave the vectorized loop a remainder and sizes that don't.
const std::int32_t sizes[] = {1, 3, 16, 19, 37};

TEST(ProductIkj, SingleElementIsOneProduct) {
    expect_same_bits(product(1, {1.1f}, {3.3f}), {1.1f * 3.3f});
    expect_same_bits(product(1, {-0.0f}, {2.0f}), {0.0f});  // -0 + +0 start value
}

TEST(ProductIkj, IdentityKeepsFiniteValuesAndTurnsNegativeZeroPositive) {
    for (std::int32_t n : sizes) {
        SCOPED_TRACE(n);
        std::vector<float> b(static_cast<std::size_t>(n) * n);
        // Every fifth element is -0, starting at index 0, so even the 1 by 1 case holds one.
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = i % 5 == 0 ? -0.0f : 0.37f * (i + 1);
        std::vector<float> expected = b;
        // The comparison is true for -0 as well, so both zeros become +0: the sum starts at +0,
        // and +0 + -0 is +0.
        for (float& value : expected) value = value == 0.0f ? 0.0f : value;
        expect_same_bits(product(n, identity(n), b), expected);
        expect_same_bits(product(n, b, identity(n)), expected);
        expect_same_bits(product(n, b, std::vector<float>(b.size(), 0.0f)),
                         std::vector<float>(b.size(), 0.0f));
    }
}

TEST(ProductIkj, InfinityTimesTheIdentitysZerosIsNaN) {
    for (std::int32_t n : sizes) {
        // A 1 by 1 identity has no off-diagonal zero to multiply the infinity.
        if (n < 2) continue;
        SCOPED_TRACE(n);
        // For n = 3 the infinity sits at row 1, column 2. Row 1 of the result takes it times 1,
        // while rows 0 and 2 take it times 0, which is NaN.
        const std::int32_t k = n / 2, j = n - 1;
        std::vector<float> b(static_cast<std::size_t>(n) * n, 2.0f);
        b[k * n + j] = inf;
        const std::vector<float> c = product(n, identity(n), b);
        for (std::int32_t i = 0; i < n; ++i) {
            if (i == k)
                EXPECT_EQ(c[i * n + j], inf);
            else
                EXPECT_TRUE(std::isnan(c[i * n + j])) << "row " << i;
            EXPECT_EQ(c[i * n + 0], 2.0f) << "other columns stay finite";
        }
    }
}

// No sum or partial sum exceeds 45 * 81 = 3645 in magnitude, far below 2^24, so single precision
// holds each one exactly and a bitwise match is fair.
TEST(ProductIkj, IntegerMatricesMatchExactSums) {
    const std::int32_t n = 45;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> digit(-9, 9);
    std::vector<float> a(n * n), b(n * n);
    for (float& value : a) value = static_cast<float>(digit(random));
    for (float& value : b) value = static_cast<float>(digit(random));
    std::vector<float> expected(n * n);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            long long sum = 0;
            for (std::int32_t k = 0; k < n; ++k)
                sum += static_cast<long long>(a[i * n + k]) * static_cast<long long>(b[k * n + j]);
            expected[i * n + j] = static_cast<float>(sum);
        }
    expect_same_bits(product(n, a, b), expected);
}

TEST(ProductIkj, RandomMatrixIsWithinTheSinglePrecisionErrorBound) {
    const std::int32_t n = 300;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> a(n * n), b(n * n);
    for (float& x : a) x = value(random);
    for (float& x : b) x = value(random);
    const std::vector<float> c = product(n, a, b);

    // |fl(sum) - sum| <= gamma_n * sum |a||b|, gamma_n = n u / (1 - n u), u = 2^-24.
    const double u = std::ldexp(1.0, -24);
    // About 1.79e-5 for n = 300.
    const double gamma = n * u / (1 - n * u);
    double worst_ratio = 0;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            double exact = 0, magnitude = 0;
            for (std::int32_t k = 0; k < n; ++k) {
                // A product of two 24-bit significands fits in a double's 53 bits, so only the
                // additions round here, far more finely than the float sums under test.
                exact += double(a[i * n + k]) * double(b[k * n + j]);
                magnitude += std::fabs(double(a[i * n + k]) * double(b[k * n + j]));
            }
            // Keeps the largest error as a fraction of its own element's bound, so one element
            // over the bound fails the test.
            worst_ratio =
                std::max(worst_ratio, std::fabs(c[i * n + j] - exact) / (gamma * magnitude));
        }
    EXPECT_LE(worst_ratio, 1.0);
    EXPECT_GT(worst_ratio, 0.0) << "single-precision rounding should be visible";
}

TEST(ProductIkj, ProductsAreRoundedBeforeTheyAreAdded) {
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 rounds to 1 + 2^-11; added to -(1 + 2^-11)
    // that gives exactly 0, where a fused multiply-add would keep 2^-24.
    for (std::int32_t n : sizes) {
        // The two terms of each sum need columns 0 and 1 of a and rows 0 and 1 of b.
        if (n < 2) continue;
        SCOPED_TRACE(n);
        const float x = 1.0f + std::ldexp(1.0f, -12);
        std::vector<float> a(n * n, 0.0f), b(n * n, 0.0f);
        for (std::int32_t i = 0; i < n; ++i) {
            a[i * n + 0] = 1.0f;
            a[i * n + 1] = x;
        }
        for (std::int32_t j = 0; j < n; ++j) {
            // The k = 0 term must be the negative one: it is already in c when x * x arrives, so a
            // fused step would add the unrounded square to it. With the rows exchanged, the square
            // would be rounded on being stored and both methods would give 0.
            b[0 * n + j] = -(1.0f + std::ldexp(1.0f, -11));
            b[1 * n + j] = x;
        }
        expect_same_bits(product(n, a, b), std::vector<float>(n * n, 0.0f));
    }
}

TEST(ProductIkj, ANaNsPayloadPassesThroughTheSum) {
    const float nan = float_from_bits(0x7FC00123);
    for (std::int32_t n : sizes) {
        if (n < 2) continue;
        SCOPED_TRACE(n);
        std::vector<float> a(n * n, 0.0f), b(n * n, 0.0f);
        // Column 1 of a selects row 1 of b, so each result element receives the NaN exactly once,
        // at k = 1; for n above 2, later terms must then leave it intact.
        for (std::int32_t i = 0; i < n; ++i) a[i * n + 1] = 1.0f;
        for (std::int32_t j = 0; j < n; ++j) b[1 * n + j] = nan;
        // Every other product is 0 * 0 = +0, and NaN + 0 keeps the payload.
        expect_same_bits(product(n, a, b), std::vector<float>(n * n, nan));
    }
}

}  // namespace
