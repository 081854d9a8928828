/*
 * Multiplies row-major matrices by adding scaled rows of b into rows of c, so the innermost loop
 * walks both with stride one.
 */
#include "product_ikj.hpp"

void product_ikj(std::int32_t n, const float* MATRIX_RESTRICT a, const float* MATRIX_RESTRICT b,
                 float* MATRIX_RESTRICT c) {
    // 64-bit, because i * size + k would overflow 32 bits from n = 46341 on.
    const std::int64_t size = n;
    for (std::int64_t i = 0; i < size; ++i) {
        for (std::int64_t k = 0; k < size; ++k) {
            const float x = a[i * size + k];
            for (std::int64_t j = 0; j < size; ++j)
                c[i * size + j] = (b[k * size + j] * x) + c[i * size + j];
        }
    }
}
