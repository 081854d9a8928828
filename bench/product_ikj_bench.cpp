// Throughput of the i-k-j product: 2 n^3 flops.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "matrix_file.hpp"
#include "product_ikj.hpp"

namespace {

void BM_product_ikj(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::size_t count = static_cast<std::size_t>(n) * n;
    std::mt19937 random(2);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    MatrixValues a(count), b(count), c(count);
    for (float& x : a) x = value(random);
    for (float& x : b) x = value(random);

    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration starts from zeros, as a program's result array does, not from the
        // previous product. The fill also brings in c's pages while the clock is stopped.
        std::fill(c.begin(), c.end(), 0.0f);
        state.ResumeTiming();
        product_ikj(n, a.data(), b.data(), c.data());
        benchmark::DoNotOptimize(c.data());
    }
    // Starting with 2.0 keeps the whole product in double; n = 2048 gives about 1.7e10, beyond
    // int32.
    const double flops = 2.0 * n * n * n;
    // The counter holds one iteration's work; the flag multiplies it by the iterations and divides
    // by the time.
    state.counters["GFLOP"] =
        benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_product_ikj)
    ->ArgName("n")
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond);
