// Reproducible input matrices: the same seed gives the same bytes on every
// machine (the generator and the conversion to float are fully specified).
#pragma once

#include <cstdint>
#include <filesystem>

#include "matrix_file.hpp"
#include "programs.hpp"

namespace matrix_bench {

// One matrix of the given kind. `stream` tells apart the operands of one
// program, so that M1.dat and M2.dat differ under one seed.
MatrixValues generate_matrix(std::int32_t n, InputKind kind, std::uint64_t seed,
                             std::uint64_t stream);

// Writes the input files of `program` into `directory`.
void generate_inputs(Program program, std::int32_t n, InputKind kind, std::uint64_t seed,
                     const std::filesystem::path& directory);

}  // namespace matrix_bench
