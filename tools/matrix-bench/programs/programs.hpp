// The three benchmark programs as matrix-bench knows them: their input files,
// the inputs they get by default and how their throughput is counted.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace matrix_bench {

enum class Program { gauss_jordan, dense_product, dense_addition };

inline constexpr std::array<Program, 3> all_programs{Program::gauss_jordan, Program::dense_product,
                                                     Program::dense_addition};

enum class InputKind { uniform, dominant, identity, special };

// The largest side length matrix-bench asks of a program: a matrix's n²
// elements must be countable by a signed 32-bit index, as the arrays of a
// port in Java or C# are, and 46340² is the largest square below 2³¹.
inline constexpr std::int32_t largest_side_length = 46340;

std::string_view program_name(Program program);
std::optional<Program> program_named(std::string_view name);
std::vector<std::string> program_names();

// The programs named, in the order given; all three when none is named.
// Throws std::invalid_argument for an unknown name.
std::vector<Program> programs_named_or_all(const std::vector<std::string>& names);

// "T.dat", or "M1.dat" and "M2.dat".
std::vector<std::string> input_files(Program program);

// Diagonally dominant for the inversion (never singular), uniform otherwise.
InputKind default_input_kind(Program program);

std::string_view input_kind_name(InputKind kind);
std::optional<InputKind> input_kind_named(std::string_view name);
std::vector<std::string> input_kind_names();

// "GFLOP/s" for the two arithmetic kernels, "GB/s" (bytes read and written)
// for the addition.
std::string_view throughput_unit(Program program);
double throughput(Program program, std::int32_t n, double kernel_ms);

}  // namespace matrix_bench
