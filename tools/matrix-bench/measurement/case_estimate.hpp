// What a case will cost before it starts: the memory of the program's arrays
// and of matrix-bench's own verification, and the time of its runs, its
// inputs and its verification as a range from a fast machine with the data
// in its caches to a slow one running from main memory.
#pragma once

#include <cstdint>
#include <string>

#include "programs.hpp"
#include "stop_rule.hpp"

namespace matrix_bench {

// Address space a program takes beyond its arrays: code, libraries, stack
// and the allocator's own, with room to spare.
inline constexpr std::uint64_t program_overhead_bytes = std::uint64_t{64} << 20;

// Bytes of the matrices a program holds at its peak, plus its overhead:
// three matrices for the product and the addition, four for the inversion
// (input, result and the augmented matrix of twice the width).
std::uint64_t program_memory_bytes(Program program, std::int32_t n);

// Bytes matrix-bench holds while it verifies a result: the inputs, the exact
// result (of the sampled rows only for a large product) and the program's
// result, and for the inversion the bound's double-precision inverse as well.
std::uint64_t verification_memory_bytes(Program program, std::int32_t n);

// A span of seconds, low (fast machine, warm caches) to high.
struct TimeRange {
    double low = 0;
    double high = 0;
};

TimeRange operator+(TimeRange a, TimeRange b);
TimeRange operator*(double factor, TimeRange range);

// One run of the program: its kernel, and reading its inputs and writing
// its result.
TimeRange program_run_seconds(Program program, std::int32_t n);

// Generating and writing the case's inputs.
TimeRange input_seconds(Program program, std::int32_t n);

// Verifying one build's result (the reference is computed once per case).
TimeRange verification_seconds(Program program, std::int32_t n);

// The whole case for `builds` builds: inputs, the warm-ups, the measured
// runs the stop rule allows, and the verification.
TimeRange case_seconds(Program program, std::int32_t n, int builds, const StopRule& rule);

// "40 s", "12 min", "3.5 h"; a range as "12 min to 1.2 h".
std::string describe_seconds(double seconds);
std::string describe_range(TimeRange range);

// Bytes as "24.0 GiB" or "96.0 MiB": one decimal, so that a figure just
// below another still shows it.
std::string describe_memory(std::uint64_t bytes);

}  // namespace matrix_bench
