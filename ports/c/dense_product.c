/* dense-product: M3 = M1 * M2, in i-k-j order. */
#include <stdlib.h>

#include "matrix_run.h"

/* Accumulates into c, so c must hold zeros on entry; main gets it that way from read_two_operands,
   before the clock starts. */
static void product_ikj(int64_t n, const float *restrict a, const float *restrict b,
                        float *restrict c) {
    for (int64_t i = 0; i < n; ++i) {
        for (int64_t k = 0; k < n; ++k) {
            /* Fixed for the whole inner loop, which then walks b and c along rows, at consecutive
               addresses. */
            const float x = a[i * n + k];
            for (int64_t j = 0; j < n; ++j) c[i * n + j] = (b[k * n + j] * x) + c[i * n + j];
        }
    }
}

int main(void) {
    const two_operands m = read_two_operands();

    const struct timespec start = read_clock();
    product_ikj(m.a.n, m.a.values, m.b.values, m.c.values);
    const struct timespec end = read_clock();

    return finish_run(m.c, elapsed_ms(start, end));
}
