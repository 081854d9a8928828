#pragma once

#include <cstdint>

// c += a * b for n-by-n row-major matrices, in i-k-j order: each c[i][j]
// accumulates b[k][j] * a[i][k] in ascending k, every product and sum rounded
// on its own. c is zero on entry; the three arrays must not overlap.
void product_ikj(std::int32_t n, const float* __restrict a, const float* __restrict b,
                 float* __restrict c);
