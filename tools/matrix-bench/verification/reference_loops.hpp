// The three programs' loops, written out again as plain scalar loops in
// strict IEEE single precision, so that matrix-bench knows the exact result
// of any input without running the kernels' code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "matrix_file.hpp"

namespace matrix_bench {

// a + b, element by element.
MatrixValues reference_sum(std::span<const float> a, std::span<const float> b);

// a·b in i-k-j order: every element starts at +0 and accumulates
// (b(k, j) * a(i, k)) + c(i, j) in ascending k, rounded at each step.
MatrixValues reference_product(std::int32_t n, std::span<const float> a, std::span<const float> b);

// The given rows of a·b, each as reference_product computes it (a row of
// the i-k-j loop depends on that row of a and on b only), one after another.
MatrixValues reference_product_rows(std::int32_t n, std::span<const float> a,
                                    std::span<const float> b, std::span<const std::int64_t> rows);

// The inverse by Gauss-Jordan elimination on the n-by-2n augmented matrix
// with partial pivoting; nothing when a pivot's magnitude is at most the
// float nearest 1e-12 (the input is singular).
std::optional<MatrixValues> reference_inverse(std::int32_t n, std::span<const float> a);

}  // namespace matrix_bench
