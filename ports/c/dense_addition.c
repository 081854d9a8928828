/* dense-addition: M3 = M1 + M2. */
#include <stdlib.h>

#include "matrix_run.h"

static void elementwise_add(int64_t count, const float *restrict a, const float *restrict b,
                            float *restrict c) {
    for (int64_t index = 0; index < count; ++index) c[index] = a[index] + b[index];
}

int main(void) {
    const matrix a = read_matrix("M1.dat");
    const matrix b = read_matrix("M2.dat");
    if (a.n != b.n) fail();
    const matrix c = zero_matrix(a.n);

    const struct timespec start = read_clock();
    elementwise_add((int64_t)a.n * a.n, a.values, b.values, c.values);
    const struct timespec end = read_clock();

    return finish_run(c, elapsed_ms(start, end));
}
