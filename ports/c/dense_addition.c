/* dense-addition: M3 = M1 + M2. */
#include <stdlib.h>

#include "matrix_run.h"

/* Adds two matrices as flat arrays of n * n floats; restrict promises that c overlaps neither
   operand. */
static void elementwise_add(int64_t count, const float *restrict a, const float *restrict b,
                            float *restrict c) {
    for (int64_t index = 0; index < count; ++index) c[index] = a[index] + b[index];
}

int main(void) {
    const two_operands m = read_two_operands();

    const struct timespec start = read_clock();
    /* Widened before multiplying: n = 50000 gives 2500000000, beyond int32_t. */
    elementwise_add((int64_t)m.a.n * m.a.n, m.a.values, m.b.values, m.c.values);
    const struct timespec end = read_clock();

    return finish_run(m.c, elapsed_ms(start, end));
}
