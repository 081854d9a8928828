/*
 * Inverts a matrix by reducing [a | I] to [I | inverse] in one working buffer. For each column it
 * picks the largest pivot on or below the diagonal, swaps that row up, divides it by the pivot and
 * clears the column in the other rows through the two row helpers. The result is copied to out
 * only after the last column, so a singular input leaves out as it came.
 */
#include "gauss_jordan_inverse.hpp"

#include <algorithm>
#include <cmath>

#include "alias_hints.hpp"

namespace {

// The row operations take distinct, non-overlapping rows; saying so lets the
// compiler vectorize them without runtime overlap checks.

void divide_row(float* MATRIX_RESTRICT row, float pivot, std::int64_t width) {
    for (std::int64_t c = 0; c < width; ++c) row[c] = row[c] / pivot;
}

void subtract_scaled_row(float* MATRIX_RESTRICT row, const float* MATRIX_RESTRICT pivot_row,
                         float factor, std::int64_t width) {
    for (std::int64_t c = 0; c < width; ++c) row[c] = row[c] - pivot_row[c] * factor;
}

}  // namespace

bool gauss_jordan_inverse(std::int32_t n, const MatrixValues& a, MatrixValues& out) {
    const std::int64_t size = n;
    const std::int64_t width = 2 * size;
    MatrixValues augmented(static_cast<std::size_t>(size * width));
    auto row = [&](std::int64_t r) { return augmented.data() + r * width; };

    for (std::int64_t r = 0; r < size; ++r) {
        std::copy_n(a.data() + r * size, size, row(r));
        row(r)[size + r] = 1.0f;
    }

    for (std::int64_t i = 0; i < size; ++i) {
        // Strictly greater: ties keep the upper row and a NaN never wins.
        float best = std::fabs(row(i)[i]);
        std::int64_t pivot = i;
        for (std::int64_t r = i + 1; r < size; ++r) {
            const float magnitude = std::fabs(row(r)[i]);
            if (magnitude > best) {
                best = magnitude;
                pivot = r;
            }
        }
        if (best <= SINGULAR_THRESHOLD) return false;  // a NaN best carries on
        if (pivot != i) std::swap_ranges(row(i), row(i) + width, row(pivot));

        // The pivot is passed by value: row(i)[i] itself turns into 1 during the division, and the
        // columns after it still need the old value.
        divide_row(row(i), row(i)[i], width);

        for (std::int64_t r = 0; r < size; ++r) {
            if (r == i) continue;
            // Copied first, since the subtraction overwrites row(r)[i] while later columns still
            // need the factor.
            const float factor = row(r)[i];
            if (factor == 0.0f) continue;  // also -0
            subtract_scaled_row(row(r), row(i), factor, width);
        }
    }

    out.resize(static_cast<std::size_t>(size * size));
    for (std::int64_t r = 0; r < size; ++r) std::copy_n(row(r) + size, size, out.data() + r * size);
    return true;
}
