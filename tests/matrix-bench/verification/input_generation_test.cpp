// Generated inputs: the same seed gives the same bytes on every machine, and
// each kind of input has its shape.
#include "input_generation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;

std::string bytes_of(const MatrixValues& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
}

TEST(InputGeneration, SameSeedSameBytesAndOperandsDiffer) {
    for (InputKind kind : {InputKind::uniform, InputKind::dominant, InputKind::special}) {
        SCOPED_TRACE(input_kind_name(kind));
        const MatrixValues first = generate_matrix(20, kind, 5, 0);
        EXPECT_EQ(bytes_of(first), bytes_of(generate_matrix(20, kind, 5, 0)));
        EXPECT_NE(bytes_of(first), bytes_of(generate_matrix(20, kind, 6, 0)));
        EXPECT_NE(bytes_of(first), bytes_of(generate_matrix(20, kind, 5, 1)));
    }
    // A golden record, taken once: the values depend on std::mt19937_64's
    // standard sequence alone, so they must be the same on every machine and
    // with every standard library; a change here changes every generated file.
    const MatrixValues pinned = generate_matrix(2, InputKind::uniform, 1, 0);
    const std::uint32_t golden[] = {0xBF0F0E50, 0x3F61ED6C, 0xBEDB25E0, 0xBF0BB050};
    for (std::size_t i = 0; i < pinned.size(); ++i) EXPECT_EQ(bits_of(pinned[i]), golden[i]);
}

TEST(InputGeneration, KindsHaveTheirShape) {
    const std::int32_t n = 64;
    const MatrixValues uniform = generate_matrix(n, InputKind::uniform, 1, 0);
    for (float v : uniform) ASSERT_TRUE(v >= -1.0f && v < 1.0f) << v;

    const MatrixValues dominant = generate_matrix(n, InputKind::dominant, 1, 0);
    for (std::int32_t r = 0; r < n; ++r) {
        double off_diagonal = 0;
        for (std::int32_t c = 0; c < n; ++c)
            if (c != r) off_diagonal += std::fabs(dominant[r * n + c]);
        EXPECT_GT(std::fabs(dominant[r * n + r]), off_diagonal) << "row " << r;
    }

    const MatrixValues identity = generate_matrix(n, InputKind::identity, 1, 0);
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            EXPECT_EQ(bits_of(identity[r * n + c]), bits_of(r == c ? 1.0f : 0.0f));

    const MatrixValues special = generate_matrix(n, InputKind::special, 1, 0);
    const auto has = [&](auto predicate) {
        return std::any_of(special.begin(), special.end(), predicate);
    };
    EXPECT_TRUE(has([](float v) { return std::isinf(v) && v > 0; }));
    EXPECT_TRUE(has([](float v) { return std::isinf(v) && v < 0; }));
    EXPECT_TRUE(has([](float v) { return std::isnan(v); }));
    EXPECT_TRUE(has([](float v) { return v == 0 && std::signbit(v); }));
    EXPECT_TRUE(has([](float v) { return std::fpclassify(v) == FP_SUBNORMAL; }));
}

}  // namespace
