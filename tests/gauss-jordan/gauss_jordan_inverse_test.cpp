#include "gauss_jordan_inverse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "test_support.hpp"

namespace {

using namespace test_support;

// The inverse, or nothing when the kernel judges the matrix singular.
std::optional<MatrixValues> inverse_of(std::int32_t n, const MatrixValues& a) {
    MatrixValues out;
    if (!gauss_jordan_inverse(n, a, out)) {
        EXPECT_TRUE(out.empty());
        return std::nullopt;
    }
    EXPECT_EQ(out.size(), a.size());
    return out;
}

void expect_same_bits(const MatrixValues& actual, const MatrixValues& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(bits_of(actual[i]), bits_of(expected[i]))
            << "index " << i << ": " << actual[i] << " vs " << expected[i];
}

MatrixValues identity(std::int32_t n) {
    MatrixValues m(static_cast<std::size_t>(n) * n, 0.0f);
    for (std::int32_t i = 0; i < n; ++i) m[i * n + i] = 1.0f;
    return m;
}

TEST(GaussJordanInverse, SingleElementAroundTheThreshold) {
    const float above_threshold = std::nextafter(SINGULAR_THRESHOLD, 1.0f);
    const struct {
        float value;
        std::optional<float> inverse;
    } cases[] = {
        {4.0f, 0.25f},
        {3.0f, 1.0f / 3.0f},
        {-1e-11f, 1.0f / -1e-11f},
        {above_threshold, 1.0f / above_threshold},
        {SINGULAR_THRESHOLD, std::nullopt},
        {-SINGULAR_THRESHOLD, std::nullopt},
        {1e-13f, std::nullopt},
        {0.0f, std::nullopt},
        {-0.0f, std::nullopt},
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()},
    };
    EXPECT_EQ(bits_of(SINGULAR_THRESHOLD), bits_of(9.99999996e-13f));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto inverse = inverse_of(1, {c.value});
        ASSERT_EQ(inverse.has_value(), c.inverse.has_value());
        if (!inverse) continue;
        if (std::isnan(*c.inverse))
            EXPECT_TRUE(std::isnan((*inverse)[0]));
        else
            EXPECT_EQ(bits_of((*inverse)[0]), bits_of(*c.inverse));
    }
}

TEST(GaussJordanInverse, SmallMatricesWorkedByHand) {
    const struct {
        const char* description;
        std::int32_t n;
        MatrixValues a;
        std::optional<MatrixValues> inverse;
    } cases[] = {
        {"identity", 3, identity(3), identity(3)},
        {"diagonal", 2, {2, 0, 0, 4}, MatrixValues{0.5f, 0, 0, 0.25f}},
        {"needs a swap", 2, {0, 1, 1, 0}, MatrixValues{0, 1, 1, 0}},
        {"singular at column 1", 2, {1, 2, 2, 4}, std::nullopt},
        {"singular at column 0", 2, {0, 1, 1e-13f, 1}, std::nullopt},
        // Equal magnitudes keep the upper row; pivoting on -1 would give
        // -0.39999998 at (0, 1) instead of -0.4.
        {"tie keeps the upper row", 2, {1, 2, -1, 3}, MatrixValues{0.6f, -0.4f, 0.2f, 0.2f}},
        // After column 0, row 0 is (1, -0 | -0.5, -0). At column 1 its factor is
        // -0, so it stays as it is; updating it would turn its -0 into +0.
        {"factor -0 skips the row", 2, {-2, 0, 0, 1}, MatrixValues{-0.5f, -0.0f, 0, 1}},
        // The best pivot of column 1 lies above the diagonal, but rows above
        // are never searched: the pivot is 1e-13, so singular.
        {"rows above are not searched", 2, {1, 1, 1, 1 + 1e-13f}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const auto inverse = inverse_of(c.n, c.a);
        ASSERT_EQ(inverse.has_value(), c.inverse.has_value());
        if (inverse) expect_same_bits(*inverse, *c.inverse);
    }
}

TEST(GaussJordanInverse, LargeIdentityAndPermutationInvertExactly) {
    for (std::int32_t n : {17, 40}) {
        SCOPED_TRACE(n);
        expect_same_bits(*inverse_of(n, identity(n)), identity(n));
        // A cyclic shift: every column needs a swap; its inverse is its transpose.
        MatrixValues shift(n * n, 0.0f), transpose(n * n, 0.0f);
        for (std::int32_t r = 0; r < n; ++r) {
            shift[r * n + (r + 1) % n] = 1.0f;
            transpose[((r + 1) % n) * n + r] = 1.0f;
        }
        expect_same_bits(*inverse_of(n, shift), transpose);
    }
}

TEST(GaussJordanInverse, RandomWellConditionedMatrixTimesItsInverseIsNearTheIdentity) {
    const std::int32_t n = 300;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    MatrixValues a(n * n);
    for (float& x : a) x = value(random);
    // Entries below the diagonal are larger than the diagonal in places, so
    // rows are swapped; the matrix stays well conditioned.
    for (std::int32_t i = 0; i < n; ++i) a[i * n + i] += i % 2 == 0 ? 20.0f : 0.5f;
    const auto inverse = inverse_of(n, a);
    ASSERT_TRUE(inverse);

    double worst = 0;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            double sum = 0;
            for (std::int32_t k = 0; k < n; ++k)
                sum += double(a[i * n + k]) * double((*inverse)[k * n + j]);
            worst = std::max(worst, std::fabs(sum - (i == j ? 1.0 : 0.0)));
        }
    EXPECT_LT(worst, 1e-4);
}

}  // namespace
