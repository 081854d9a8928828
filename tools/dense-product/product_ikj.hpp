#pragma once

#include <cstdint>

#include "alias_hints.hpp"

// c += a * b for n-by-n row-major matrices, in i-k-j order: each c[i][j]
// accumulates b[k][j] * a[i][k] in ascending k, every product and sum rounded
// on its own. c is zero on entry; the three arrays must not overlap.
void product_ikj(std::int32_t n, const float* MATRIX_RESTRICT a, const float* MATRIX_RESTRICT b,
                 float* MATRIX_RESTRICT c);
