#pragma once

#include <cstdint>

#include "matrix_file.hpp"

// Pivot magnitudes at or below this (the float nearest 1e-12) mean singular.
inline constexpr float SINGULAR_THRESHOLD = 1e-12f;

// Inverts the n-by-n matrix `a` by Gauss-Jordan elimination with partial
// pivoting on an n-by-2n augmented matrix. Returns true with the inverse in
// `out` (which must be empty), or false, leaving `out` empty, when a pivot
// column's best magnitude is at most SINGULAR_THRESHOLD.
bool gauss_jordan_inverse(std::int32_t n, const MatrixValues& a, MatrixValues& out);
