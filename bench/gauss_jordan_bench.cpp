// Throughput of the inversion kernel: two flops for every updated entry of
// the elimination, (n - 1) rows of 2n entries for each of the n columns.
#include <benchmark/benchmark.h>

#include <random>

#include "gauss_jordan_inverse.hpp"

namespace {

void BM_gauss_jordan_inverse(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    MatrixValues a(static_cast<std::size_t>(n) * n);
    for (float& x : a) x = value(random);
    for (std::int32_t i = 0; i < n; ++i) a[i * n + i] += static_cast<float>(n);

    for (auto _ : state) {
        MatrixValues inverse;
        if (!gauss_jordan_inverse(n, a, inverse)) state.SkipWithError("singular");
        benchmark::DoNotOptimize(inverse.data());
    }
    const double flops = 2.0 * n * (n - 1.0) * 2.0 * n;
    state.counters["GFLOP"] =
        benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_gauss_jordan_inverse)
    ->ArgName("n")
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
