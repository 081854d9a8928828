// Reading and writing one matrix file of 256 MiB (n = 8192) in a scratch
// directory. The file stays in the page cache, so these time the calls and
// the kernel's copies, not the disk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "matrix_file.hpp"
#include "scratch_directory.hpp"

using namespace matrix_bench;

namespace {

std::int32_t side_length(const benchmark::State& state) {
    return static_cast<std::int32_t>(state.range(0));
}

std::int64_t file_bytes(std::int32_t n) {
    return std::int64_t{sizeof n} + element_count(n) * std::int64_t{sizeof(float)};
}

MatrixValues sample_values(std::int32_t n) {
    MatrixValues values(static_cast<std::size_t>(element_count(n)));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 1000) * 0.5f;
    return values;
}

void BM_write_matrix(benchmark::State& state) {
    const std::int32_t n = side_length(state);
    const ScratchDirectory scratch;
    const std::string path = (scratch / "M3.dat").string();
    const MatrixValues values = sample_values(n);
    for (auto _ : state) write_matrix(path.c_str(), n, values);
    state.SetBytesProcessed(state.iterations() * file_bytes(n));
}

// As the programs read: into a fresh, empty array, so the time includes
// allocating it and bringing in its pages (zeroing it too, off Linux).
void BM_read_matrix(benchmark::State& state) {
    const std::int32_t n = side_length(state);
    const ScratchDirectory scratch;
    const std::string path = (scratch / "M1.dat").string();
    write_matrix(path.c_str(), n, sample_values(n));
    for (auto _ : state) {
        std::int32_t read_n = 0;
        MatrixValues values;
        read_matrix(path.c_str(), read_n, values, MissingInputPolicy::quiet);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(state.iterations() * file_bytes(n));
}

// The file transfer alone: the array already has its n*n elements, so the
// reader's resize allocates nothing.
void BM_read_matrix_into_held_array(benchmark::State& state) {
    const std::int32_t n = side_length(state);
    const ScratchDirectory scratch;
    const std::string path = (scratch / "M1.dat").string();
    write_matrix(path.c_str(), n, sample_values(n));
    MatrixValues values(static_cast<std::size_t>(element_count(n)));
    for (auto _ : state) {
        std::int32_t read_n = 0;
        read_matrix(path.c_str(), read_n, values, MissingInputPolicy::quiet);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * file_bytes(n));
}

}  // namespace

BENCHMARK(BM_write_matrix)->ArgName("n")->Arg(8192)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_matrix)->ArgName("n")->Arg(8192)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_matrix_into_held_array)
    ->ArgName("n")
    ->Arg(8192)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
