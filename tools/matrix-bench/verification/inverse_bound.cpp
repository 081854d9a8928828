/*
 * Computes an inverse in double precision and derives from it the error bounds for a
 * single-precision one. invert_in_double does the cubic work once per matrix and stores |A| and
 * |X| beside the inverse; expect_inverse_row then only reads these, at quadratic cost for each row
 * asked for. Both rest on add_scaled_row, whose two rows must not overlap.
 */
#include "inverse_bound.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "single_precision.hpp"

namespace matrix_bench {

namespace {

// The pivot comes by value: it is itself an element of the row, and a reference to it would become
// 1 partway through the loop.
void divide_row(double* __restrict row, double pivot, std::int64_t width) {
    for (std::int64_t c = 0; c < width; ++c) row[c] /= pivot;
}

// row += scale · other, over `width` elements.
void add_scaled_row(double* __restrict row, const double* __restrict other, double scale,
                    std::int64_t width) {
    for (std::int64_t c = 0; c < width; ++c) row[c] += other[c] * scale;
}

std::vector<double> absolute_values(std::span<const double> values) {
    std::vector<double> result(values.size());
    std::transform(values.begin(), values.end(), result.begin(),
                   [](double v) { return std::fabs(v); });
    return result;
}

}  // namespace

std::optional<DoubleInverse> invert_in_double(std::int32_t n, std::span<const float> a) {
    const std::int64_t size = n;
    const std::int64_t width = 2 * size;
    std::vector<double> augmented(static_cast<std::size_t>(size * width), 0.0);
    const auto row = [&](std::int64_t r) { return augmented.data() + r * width; };
    for (std::int64_t r = 0; r < size; ++r) {
        std::copy_n(a.data() + r * size, size, row(r));
        row(r)[size + r] = 1.0;
    }

    for (std::int64_t i = 0; i < size; ++i) {
        // A NaN on the diagonal stays the pivot, since no comparison with it is true, and it
        // passes the zero test below as well.
        double best = std::fabs(row(i)[i]);
        std::int64_t pivot = i;
        for (std::int64_t r = i + 1; r < size; ++r) {
            if (std::fabs(row(r)[i]) > best) {
                best = std::fabs(row(r)[i]);
                pivot = r;
            }
        }
        if (best == 0) return std::nullopt;
        // Swapping the identity half along with the left one carries the row exchanges over, so
        // the right half ends as the inverse with nothing to reorder.
        if (pivot != i) std::swap_ranges(row(i), row(i) + width, row(pivot));
        // The full width, as the single-precision loops do, so that
        // infinities and NaNs spread to the same places.
        divide_row(row(i), row(i)[i], width);
        // Rows above i are cleared too, so no back substitution is needed. Skipping a zero factor
        // keeps an infinity in row i from becoming a NaN through 0·∞.
        for (std::int64_t r = 0; r < size; ++r) {
            const double factor = row(r)[i];
            if (r != i && factor != 0) add_scaled_row(row(r), row(i), -factor, width);
        }
    }

    DoubleInverse result;
    result.n = n;
    result.inverse.resize(static_cast<std::size_t>(size * size));
    for (std::int64_t r = 0; r < size; ++r)
        std::copy_n(row(r) + size, size, result.inverse.data() + r * size);
    result.abs_inverse = absolute_values(result.inverse);
    result.abs_a.resize(a.size());
    std::transform(a.begin(), a.end(), result.abs_a.begin(),
                   [](float v) { return std::fabs(static_cast<double>(v)); });
    return result;
}

void expect_inverse_row(const DoubleInverse& x, std::int64_t i, RowExpectation& row,
                        double constant) {
    const std::int64_t size = x.n;
    row.expected.assign(x.inverse.begin() + i * size, x.inverse.begin() + (i + 1) * size);

    // (|X||A|)(i, :), then times |X|: two vector-matrix products.
    std::vector<double> left(size, 0.0);
    for (std::int64_t m = 0; m < size; ++m)
        add_scaled_row(left.data(), x.abs_a.data() + m * size, x.abs_inverse[i * size + m], size);
    row.bound.assign(size, 0.0);
    for (std::int64_t k = 0; k < size; ++k)
        add_scaled_row(row.bound.data(), x.abs_inverse.data() + k * size, left[k], size);

    // For n = 1, a = 2 and a constant of 2, |X||A||X| is 0.5 · 2 · 0.5 = 0.5, which gives a bound
    // of about 2 · 2⁻²⁴ · 0.5, or 6e-8.
    const double scale = constant * static_cast<double>(size);
    const double float_max = std::numeric_limits<float>::max();
    for (double& bound : row.bound) {
        bound = scale * (unit_roundoff * bound + 0x1p-149);
        if (!(bound <= float_max / 2)) bound = INFINITY;  // also a NaN from 0·∞
    }
}

}  // namespace matrix_bench
