// Matrix files: a little-endian int32 side length n, then n*n float32 elements
// in row-major order, copied raw between file and memory.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "matrix_allocator.hpp"

// A matrix's n*n elements in row-major order: element (r, c) at r*n + c.
using MatrixValues = std::vector<float, MatrixAllocator<float>>;

// How an input file that cannot be opened is reported. Each program is built
// once per policy; `build_missing_input_policy` is defined by the build.
enum class MissingInputPolicy {
    quiet,   // raise "Failed to open <path>"
    report,  // print "Error: File not found" on stderr and exit(1) at once
};

extern const MissingInputPolicy build_missing_input_policy;

// What the report policy prints on standard error, and nothing else.
inline constexpr std::string_view missing_input_message = "Error: File not found\n";

// Number of elements of an n-by-n matrix, computed in 64 bits.
inline std::int64_t element_count(std::int32_t n) {
    return static_cast<std::int64_t>(n) * static_cast<std::int64_t>(n);
}

// Reads the matrix stored at `path` into `n` (>= 1) and `values` (n*n
// elements). Throws std::runtime_error naming the file on any failure; under
// the report policy a file that cannot be opened ends the process instead.
void read_matrix(const char* path, std::int32_t& n, MatrixValues& values,
                 MissingInputPolicy policy);
void read_matrix(const char* path, std::int32_t& n, MatrixValues& values);

// Writes the matrix to `path`: a missing file is created, an existing
// regular file is overwritten in place and cut to the matrix's length, and
// anything else (a device) is opened for writing as it is. Throws
// std::runtime_error if the file cannot be opened, `values` does not hold
// n*n elements (the file is then left empty), or any byte cannot be written.
void write_matrix(const char* path, std::int32_t n, const MatrixValues& values);
