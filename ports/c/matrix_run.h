/* The frame the three programs share: reading and writing matrix files,
 * the monotonic clock, the timing line, and the one way to fail. */
#ifndef MATRIX_RUN_H
#define MATRIX_RUN_H

#include <stdint.h>
#include <time.h>

/* A square matrix of side n, row-major: element (r, c) at values[r * n + c]. */
typedef struct {
    int32_t n;
    float *values;
} matrix;

/* Ends the run with exit status 1 and nothing on standard output. */
_Noreturn void fail(void);

/* Reads the matrix file at path. A file that cannot be opened ends the run
 * with "Error: File not found"; a damaged one, or one too large for memory,
 * ends it silently. */
matrix read_matrix(const char *path);

/* An n-by-n matrix of zeros whose pages have all been written, so that a
 * kernel writing it meets no page faults. Ends the run if memory is short. */
matrix zero_matrix(int32_t n);

/* The inputs of dense-product and dense-addition, and c, the zeroed result. */
typedef struct {
    matrix a, b, c;
} two_operands;

/* Reads M1.dat, then M2.dat, then gives c from zero_matrix. Operands of
 * different sides end the run silently, before c is allocated. */
two_operands read_two_operands(void);

/* Memory for count floats, aligned for the widest vector loads, on huge
 * pages where it is large and the system has them; not zeroed, never NULL. */
float *allocate_floats(int64_t count);

struct timespec read_clock(void);
double elapsed_ms(struct timespec start, struct timespec end);

/* The end of every successful run: the result to M3.dat, then the timing
 * line to standard output. Returns the exit status, 0. */
int finish_run(matrix result, double ms);

#endif
