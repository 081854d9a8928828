// A dense-product that computes on two threads, each the i-k-j loops over
// half of the rows: the very result, but not on one CPU.
#include <thread>

#include "two_operand_run.hpp"

namespace {

void product_rows(std::int64_t n, std::int64_t first, std::int64_t last, const float* a,
                  const float* b, float* c) {
    for (std::int64_t i = first; i < last; ++i)
        for (std::int64_t k = 0; k < n; ++k)
            for (std::int64_t j = 0; j < n; ++j) c[i * n + j] += b[k * n + j] * a[i * n + k];
}

}  // namespace

int main() {
    return run_two_operand_program(
        [](std::int32_t n, const MatrixValues& a, const MatrixValues& b, MatrixValues& c) {
            const std::int64_t half = n / 2;
            std::thread upper(product_rows, n, 0, half, a.data(), b.data(), c.data());
            product_rows(n, half, n, a.data(), b.data(), c.data());
            upper.join();
        });
}
