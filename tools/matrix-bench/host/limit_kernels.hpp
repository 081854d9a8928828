// The loops that measure the machine's limits (machine_limits.hpp): plain
// single-precision loops that the compiler vectorizes, one per limit. Each
// returns a value drawn from its work, so that the work cannot be dropped.
#pragma once

#include <cstddef>

namespace matrix_bench::limit_kernels {

// `rounds` rounds of independent chains of multiplies and of adds, as many
// of each as the vector registers hold side by side: the latency of one
// chain never binds, only how many multiplies and adds the core issues a
// cycle. Each round does `flops_per_round` operations.
extern const std::size_t flops_per_round;
float multiply_add_rounds(long rounds, float factor);

// `passes` passes over arrays of `length` floats each, the loop over the
// passes inside, so that a short pass costs no call.
// sum = x + y: two streams read, one written.
void add_streams(const float* x, const float* y, float* sum, std::size_t length, long passes);
// A sum of every element of x: one stream read only. `length` is a
// multiple of read_block.
extern const std::size_t read_block;
float read_stream(const float* x, std::size_t length, long passes);
// x = x + step: one stream read and written back.
void update_stream(float* x, std::size_t length, float step, long passes);

}  // namespace matrix_bench::limit_kernels
