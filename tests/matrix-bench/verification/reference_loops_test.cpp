// matrix-bench's reference loops against the programs' kernels, bit for bit.
#include "reference_loops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "elementwise_add.hpp"
#include "gauss_jordan_inverse.hpp"
#include "input_generation.hpp"
#include "product_ikj.hpp"
#include "test_support.hpp"
#include "ulp_distance.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The reference loops must give the kernels' bits on every input, the
// awkward ones first: pivot ties, -0 factors, NaN and infinite elements.
TEST(ReferenceLoops, MatchTheKernelsBitForBit) {
    const auto expect_same = [](const MatrixValues& reference, const MatrixValues& kernel) {
        ASSERT_EQ(reference.size(), kernel.size());
        for (std::size_t i = 0; i < kernel.size(); ++i)
            ASSERT_TRUE(same_result(reference[i], kernel[i]))
                << "element " << i << ": " << reference[i] << " vs " << kernel[i];
    };
    struct Input {
        std::int32_t n;
        MatrixValues a, b;
    };
    std::vector<Input> inputs = {
        {1, {1e-11f}, {3.0f}},
        {1, {1e-13f}, {3.0f}},                // singular
        {2, {1, 2, 2, 4}, {-0.0f, 1, 2, 3}},  // singular at column 1
        {2, {1, 5, -1, 7}, {1, 0, 0, 1}},     // equal magnitudes: no swap
        {2, {-2, 0, 0, 1}, {1, 2, 3, 4}},     // a -0 factor leaves the -0 of its row alone
        {3, {2, -0.0f, 1, 0, 3, 1, 1, 1, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {2, {nan, 1, 1, 2}, {infinity, 0, 0, 1}},  // a NaN never wins the pivot
        {2, {1, infinity, 0, 1}, {1, 0, 0, 1}},
    };
    for (std::int32_t n : {5, 33})
        for (InputKind kind : {InputKind::uniform, InputKind::dominant, InputKind::special})
            inputs.push_back({n, generate_matrix(n, kind, 7, 0), generate_matrix(n, kind, 7, 1)});

    for (const Input& input : inputs) {
        SCOPED_TRACE(::testing::Message() << "n = " << input.n << ", a[0] = " << input.a[0]);
        expect_same(reference_sum(input.a, input.b), [&] {
            MatrixValues c(input.a.size());
            elementwise_add(static_cast<std::int64_t>(c.size()), input.a.data(), input.b.data(),
                            c.data());
            return c;
        }());
        expect_same(reference_product(input.n, input.a, input.b), [&] {
            MatrixValues c(input.a.size(), 0.0f);
            product_ikj(input.n, input.a.data(), input.b.data(), c.data());
            return c;
        }());
        MatrixValues inverse;
        const bool inverted = gauss_jordan_inverse(input.n, input.a, inverse);
        const std::optional<MatrixValues> reference = reference_inverse(input.n, input.a);
        ASSERT_EQ(reference.has_value(), inverted);
        if (inverted) {
            expect_same(*reference, inverse);
        }
    }
}

}  // namespace
