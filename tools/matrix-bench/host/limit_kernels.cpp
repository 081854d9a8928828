#include "limit_kernels.hpp"

// Compiled on its own at -O3 whatever the build type (host/CMakeLists.txt):
// it measures the machine, not the build. Left out of the sanitizers'
// instrumentation for the same reason.
#if defined(__GNUC__) || defined(__clang__)
#define MATRIX_UNINSTRUMENTED __attribute__((no_sanitize("address", "undefined")))
#define MATRIX_ONE_PASS MATRIX_UNINSTRUMENTED __attribute__((noinline))
#else
#define MATRIX_UNINSTRUMENTED
#define MATRIX_ONE_PASS
#endif
#if defined(__GNUC__) && !defined(__clang__)
#undef MATRIX_ONE_PASS
#define MATRIX_ONE_PASS MATRIX_UNINSTRUMENTED __attribute__((noipa))
#endif

namespace matrix_bench::limit_kernels {

namespace {

// The lanes of the widest vector the compiler was told to use, and the
// chains of each operation: enough to cover a multiply's latency (3 to 4
// cycles) on two ports, few enough to leave the chains of both operations
// in registers (32 vector registers with AVX-512, 16 otherwise).
#if defined(__AVX512F__)
constexpr std::size_t lanes = 16;
constexpr std::size_t chains = 10;
#elif defined(__AVX__)
constexpr std::size_t lanes = 8;
constexpr std::size_t chains = 6;
#else
constexpr std::size_t lanes = 4;
constexpr std::size_t chains = 6;
#endif
constexpr std::size_t width = lanes * chains;
// Eight vectors of partial sums in the read loop.
constexpr std::size_t block = 8 * lanes;

}  // namespace

const std::size_t flops_per_round = 2 * width;
const std::size_t read_block = block;

MATRIX_UNINSTRUMENTED float multiply_add_rounds(long rounds, float factor) {
    float product[width];
    float total[width];
    for (std::size_t j = 0; j < width; ++j) {
        product[j] = 1.0f + static_cast<float>(j) * 1e-3f;
        total[j] = static_cast<float>(j);
    }
    for (long round = 0; round < rounds; ++round) {
#pragma GCC unroll 64
        for (std::size_t j = 0; j < width; ++j) {
            product[j] = product[j] * factor;
            total[j] = total[j] + product[j];
        }
    }
    float result = 0;
    for (std::size_t j = 0; j < width; ++j) result = result + product[j] + total[j];
    return result;
}

namespace {

// One pass each, kept out of line and out of interprocedural analysis: the
// compiler would otherwise fold repeated passes into one (the addition's
// are all alike) or turn the loops round (the update's passes would add
// in a register).
MATRIX_ONE_PASS void add_pass(const float* __restrict x, const float* __restrict y,
                              float* __restrict sum, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) sum[i] = x[i] + y[i];
}

// Eight vectors of partial sums side by side: each add waits only on its
// own chain, so the loads bind, not the add's latency.
MATRIX_ONE_PASS void read_pass(const float* __restrict x, std::size_t length,
                               float* __restrict partial) {
    for (std::size_t i = 0; i < length; i += block)
#pragma GCC unroll 128
        for (std::size_t j = 0; j < block; ++j) partial[j] = partial[j] + x[i + j];
}

MATRIX_ONE_PASS void update_pass(float* __restrict x, std::size_t length, float step) {
    for (std::size_t i = 0; i < length; ++i) x[i] = x[i] + step;
}

}  // namespace

void add_streams(const float* x, const float* y, float* sum, std::size_t length, long passes) {
    for (long pass = 0; pass < passes; ++pass) add_pass(x, y, sum, length);
}

float read_stream(const float* x, std::size_t length, long passes) {
    float partial[block] = {};
    for (long pass = 0; pass < passes; ++pass) read_pass(x, length, partial);
    float result = 0;
    for (float value : partial) result = result + value;
    return result;
}

void update_stream(float* x, std::size_t length, float step, long passes) {
    for (long pass = 0; pass < passes; ++pass) update_pass(x, length, step);
}

}  // namespace matrix_bench::limit_kernels
