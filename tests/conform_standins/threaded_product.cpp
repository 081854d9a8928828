// A dense-product that computes on THREAD_COUNT threads (a build-time
// choice), each the i-k-j loops over its share of the rows: the very
// result, but not on one CPU.
#include <thread>
#include <vector>

#include "two_operand_run.hpp"

namespace {

constexpr std::int64_t thread_count = THREAD_COUNT;
static_assert(thread_count >= 2);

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
            std::vector<std::thread> helpers;
            for (std::int64_t part = 1; part < thread_count; ++part)
                helpers.emplace_back(product_rows, n, n * part / thread_count,
                                     n * (part + 1) / thread_count, a.data(), b.data(), c.data());
            product_rows(n, 0, n / thread_count, a.data(), b.data(), c.data());
            for (std::thread& helper : helpers) helper.join();
        });
}
