/*
 * Accumulates one row of a·b in double precision together with the sum of its terms' magnitudes,
 * then turns those magnitudes in place into bounds. A row depends on no other row of the product.
 */
#include "product_bound.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "single_precision.hpp"

namespace matrix_bench {

namespace {

void accumulate_terms(double* __restrict exact, double* __restrict magnitude,
                      const float* __restrict b_row, double x, std::int64_t n) {
    for (std::int64_t j = 0; j < n; ++j) {
        const double term = static_cast<double>(b_row[j]) * x;  // exact: floats have 24 bits
        exact[j] += term;
        magnitude[j] += std::fabs(term);
    }
}

}  // namespace

void expect_product_row(std::int32_t n, std::span<const float> a, std::span<const float> b,
                        std::int64_t i, RowExpectation& row) {
    const std::int64_t size = n;
    row.expected.assign(size, 0.0);
    std::vector<double>& magnitude = row.bound;
    magnitude.assign(size, 0.0);
    for (std::int64_t k = 0; k < size; ++k)
        accumulate_terms(row.expected.data(), magnitude.data(), b.data() + k * size,
                         a[i * size + k], size);

    // Meaningful only while n is below 2²⁴; for n = 4 it is about 4 · 2⁻²⁴, or 2.4e-7.
    const double gamma = size * unit_roundoff / (1 - size * unit_roundoff);
    const double underflow_slack = 2.0 * static_cast<double>(size) * 0x1p-149;
    const double float_max = std::numeric_limits<float>::max();
    // A NaN magnitude comes with a NaN expected value, which is judged by kind, so its NaN bound
    // goes unused.
    for (double& bound : magnitude)
        bound = bound > float_max / 2 ? INFINITY : gamma * bound + underflow_slack;
}

}  // namespace matrix_bench
