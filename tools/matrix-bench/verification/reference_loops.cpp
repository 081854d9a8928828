// Built with the project's strict flags (no contraction into fused
// multiply-adds, no reassociation), so that the compiler may vectorize these
// loops without changing a single bit of their results.
#include "reference_loops.hpp"

#include <algorithm>
#include <cmath>

namespace matrix_bench {

namespace {

constexpr float singular_threshold = 1e-12f;  // the float nearest 1e-12

void divide_row(float* __restrict row, float pivot, std::int64_t width) {
    for (std::int64_t c = 0; c < width; ++c) row[c] = row[c] / pivot;
}

void subtract_scaled_row(float* __restrict row, const float* __restrict pivot_row, float factor,
                         std::int64_t width) {
    for (std::int64_t c = 0; c < width; ++c) row[c] = row[c] - (pivot_row[c] * factor);
}

void accumulate_scaled_row(float* __restrict c_row, const float* __restrict b_row, float x,
                           std::int64_t n) {
    for (std::int64_t j = 0; j < n; ++j) c_row[j] = (b_row[j] * x) + c_row[j];
}

}  // namespace

MatrixValues reference_sum(std::span<const float> a, std::span<const float> b) {
    MatrixValues c(a.size());
    for (std::size_t index = 0; index < a.size(); ++index) c[index] = a[index] + b[index];
    return c;
}

MatrixValues reference_product(std::int32_t n, std::span<const float> a, std::span<const float> b) {
    const std::int64_t size = n;
    MatrixValues c(static_cast<std::size_t>(size * size), 0.0f);
    for (std::int64_t i = 0; i < size; ++i)
        for (std::int64_t k = 0; k < size; ++k)
            accumulate_scaled_row(c.data() + i * size, b.data() + k * size, a[i * size + k], size);
    return c;
}

MatrixValues reference_product_rows(std::int32_t n, std::span<const float> a,
                                    std::span<const float> b, std::span<const std::int64_t> rows) {
    const std::int64_t size = n;
    MatrixValues c(static_cast<std::size_t>(static_cast<std::int64_t>(rows.size()) * size), 0.0f);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::int64_t i = rows[r];
        for (std::int64_t k = 0; k < size; ++k)
            accumulate_scaled_row(c.data() + static_cast<std::int64_t>(r) * size,
                                  b.data() + k * size, a[i * size + k], size);
    }
    return c;
}

std::optional<MatrixValues> reference_inverse(std::int32_t n, std::span<const float> a) {
    const std::int64_t size = n;
    const std::int64_t width = 2 * size;
    MatrixValues augmented(static_cast<std::size_t>(size * width), 0.0f);
    const auto row = [&](std::int64_t r) { return augmented.data() + r * width; };
    for (std::int64_t r = 0; r < size; ++r) {
        std::copy_n(a.data() + r * size, size, row(r));
        row(r)[size + r] = 1.0f;
    }

    for (std::int64_t i = 0; i < size; ++i) {
        // Strictly greater: equal magnitudes keep the upper row, and a NaN
        // never replaces the candidate.
        float best = std::fabs(row(i)[i]);
        std::int64_t pivot = i;
        for (std::int64_t r = i + 1; r < size; ++r) {
            if (std::fabs(row(r)[i]) > best) {
                best = std::fabs(row(r)[i]);
                pivot = r;
            }
        }
        if (best <= singular_threshold) return std::nullopt;  // a NaN best goes on
        if (pivot != i) std::swap_ranges(row(i), row(i) + width, row(pivot));

        divide_row(row(i), row(i)[i], width);

        // Every other row over the full width, the columns left of i too;
        // a factor of +0 or -0 leaves its row alone, a NaN factor does not.
        for (std::int64_t r = 0; r < size; ++r) {
            if (r == i) continue;
            const float factor = row(r)[i];
            if (factor == 0.0f) continue;
            subtract_scaled_row(row(r), row(i), factor, width);
        }
    }

    MatrixValues inverse(static_cast<std::size_t>(size * size));
    for (std::int64_t r = 0; r < size; ++r)
        std::copy_n(row(r) + size, size, inverse.data() + r * size);
    return inverse;
}

}  // namespace matrix_bench
