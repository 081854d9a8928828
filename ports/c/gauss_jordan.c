/* gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
 * partial pivoting on an n-by-2n augmented matrix. */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "matrix_run.h"

/* Pivot magnitudes at or below this (the float nearest 1e-12) mean singular. */
static const float singular_threshold = 1e-12f;

/* The row operations take distinct rows; restrict lets the compiler
 * vectorise them without checking for overlap at run time. */

static void divide_row(float *restrict row, float pivot, int64_t width) {
    for (int64_t c = 0; c < width; ++c) row[c] = row[c] / pivot;
}

static void subtract_scaled_row(float *restrict row, const float *restrict pivot_row, float factor,
                                int64_t width) {
    for (int64_t c = 0; c < width; ++c) row[c] = row[c] - pivot_row[c] * factor;
}

static void swap_rows(float *restrict first, float *restrict second, int64_t width) {
    for (int64_t c = 0; c < width; ++c) {
        const float kept = first[c];
        first[c] = second[c];
        second[c] = kept;
    }
}

/* Returns the inverse (n*n floats), or NULL when a pivot column's best
 * magnitude is at most singular_threshold. The augmented matrix lives and
 * dies inside the call. */
static float *gauss_jordan_inverse(int64_t n, const float *a) {
    const int64_t width = 2 * n;
    float *augmented = allocate_floats(n * width);
    memset(augmented, 0, (size_t)(n * width) * sizeof(float));

    for (int64_t r = 0; r < n; ++r) {
        float *row = augmented + r * width;
        memcpy(row, a + r * n, (size_t)n * sizeof(float));
        row[n + r] = 1.0f;
    }

    for (int64_t i = 0; i < n; ++i) {
        /* Strictly greater: ties keep the upper row and a NaN never wins. */
        float best = fabsf(augmented[i * width + i]);
        int64_t pivot = i;
        for (int64_t r = i + 1; r < n; ++r) {
            const float magnitude = fabsf(augmented[r * width + i]);
            if (magnitude > best) {
                best = magnitude;
                pivot = r;
            }
        }
        if (best <= singular_threshold) { /* a NaN best carries on */
            free(augmented);
            return NULL;
        }
        float *pivot_row = augmented + i * width;
        if (pivot != i) swap_rows(pivot_row, augmented + pivot * width, width);

        divide_row(pivot_row, pivot_row[i], width);

        for (int64_t r = 0; r < n; ++r) {
            if (r == i) continue;
            float *row = augmented + r * width;
            const float factor = row[i];
            if (factor == 0.0f) continue; /* also -0; a NaN factor is applied */
            subtract_scaled_row(row, pivot_row, factor, width);
        }
    }

    float *inverse = allocate_floats(n * n);
    for (int64_t r = 0; r < n; ++r)
        memcpy(inverse + r * n, augmented + r * width + n, (size_t)n * sizeof(float));
    free(augmented);
    return inverse;
}

int main(void) {
    const matrix t = read_matrix("T.dat");

    const struct timespec start = read_clock();
    float *inverse = gauss_jordan_inverse(t.n, t.values);
    const struct timespec end = read_clock();

    if (inverse == NULL) fail();
    return finish_run((matrix){t.n, inverse}, elapsed_ms(start, end));
}
