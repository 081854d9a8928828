// The error bound of a single-precision dot product, element by element.
#pragma once

#include <cstdint>
#include <span>

#include "row_expectation.hpp"

namespace matrix_bench {

// Row i of a·b in double precision, each element bounded by
// γₙ·Σₖ|a(i, k)·b(k, j)| (γₙ = nu/(1 − nu), u = 2⁻²⁴) plus one smallest
// subnormal per operation for underflow; unbounded where single-precision
// partial sums may overflow.
void expect_product_row(std::int32_t n, std::span<const float> a, std::span<const float> b,
                        std::int64_t i, RowExpectation& row);

}  // namespace matrix_bench
