// A componentwise error bound for an inverse computed in single precision,
// judged against the inverse computed in double precision.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "row_expectation.hpp"

namespace matrix_bench {

// c in the bound c·n·u·(|X||A||X|)(i, j). Correct single-precision
// inversions measured on generated inputs (the exact loops; g++ and clang++
// builds with fused multiply-adds or -ffast-math; n = 1 to 512) use at most
// a third of the bound with c = 1, at n = 2; c = 2 doubles that margin and
// still catches a change of about 0.01 % in a typical element.
inline constexpr double inverse_bound_constant = 2.0;

// The inverse of `a` in double precision (X) with |A| and |X|, ready for
// the bound.
struct DoubleInverse {
    std::int32_t n = 0;
    std::vector<double> inverse;
    std::vector<double> abs_a;
    std::vector<double> abs_inverse;
};

// Gauss-Jordan elimination with partial pivoting in double precision;
// nothing when a pivot is exactly zero.
std::optional<DoubleInverse> invert_in_double(std::int32_t n, std::span<const float> a);

// Row i of X, each element bounded by c·n·(u·(|X||A||X|)(i, j) + 2⁻¹⁴⁹)
// (u = 2⁻²⁴; the second term allows for underflow); unbounded where that
// exceeds the float range.
void expect_inverse_row(const DoubleInverse& x, std::int64_t i, RowExpectation& row,
                        double constant = inverse_bound_constant);

}  // namespace matrix_bench
