// Bandwidth of the addition kernel beside std::memcpy of one matrix, the
// machine's reference rate. Rates count every byte read and written.
#include <benchmark/benchmark.h>

#include <cstring>

#include "elementwise_add.hpp"
#include "matrix_file.hpp"

namespace {

std::int64_t side_length(const benchmark::State& state) { return state.range(0); }

void BM_elementwise_add(benchmark::State& state) {
    const std::int64_t count = side_length(state) * side_length(state);
    // c is sized but not filled: where large arrays are mapped, its pages arrive with the first
    // iteration's writes, inside the timed loop.
    MatrixValues a(count, 1.5f), b(count, 2.25f), c(count);
    for (auto _ : state) {
        elementwise_add(count, a.data(), b.data(), c.data());
        benchmark::DoNotOptimize(c.data());
        // Makes the compiler treat c's stores as observed, so repeating the same addition cannot
        // be optimised away.
        benchmark::ClobberMemory();
    }
    // Two arrays read and one written: n = 1024 gives 3 * 1048576 * 4 = 12582912 bytes per
    // iteration.
    state.SetBytesProcessed(state.iterations() * 3 * count * std::int64_t{sizeof(float)});
}

void BM_memcpy_reference(benchmark::State& state) {
    const std::int64_t count = side_length(state) * side_length(state);
    MatrixValues source(count, 1.5f), destination(count);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), count * sizeof(float));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    // One array read and one written, so at equal time per iteration the addition reports 1.5
    // times this rate.
    state.SetBytesProcessed(state.iterations() * 2 * count * std::int64_t{sizeof(float)});
}

}  // namespace

BENCHMARK(BM_elementwise_add)->ArgName("n")->Arg(1024)->Arg(4096)->Arg(8192);
BENCHMARK(BM_memcpy_reference)->ArgName("n")->Arg(1024)->Arg(4096)->Arg(8192);
