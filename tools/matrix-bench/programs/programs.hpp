// The three benchmark programs as matrix-bench knows them: each one's facts
// in one row (its name, input files, default inputs and sizes, the work and
// bytes of its kernel as functions of n, the matrices it holds), and the
// bounds that estimates and checks derive from that row.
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

// The side lengths every program runs at when none are asked for.
inline constexpr std::array<std::int32_t, 3> default_side_lengths{256, 512, 1024};

// A count that grows with the side length n as c3·n³ + c2·n² + c1·n + c0.
struct Polynomial {
    double c3 = 0, c2 = 0, c1 = 0, c0 = 0;
    double at(double n) const { return ((c3 * n + c2) * n + c1) * n + c0; }
    // The highest power of n with a coefficient.
    int degree() const { return c3 != 0 ? 3 : c2 != 0 ? 2 : c1 != 0 ? 1 : 0; }
    // Its coefficients' positive parts at n's highest power: never below the
    // count for any n >= 1, and the count itself where every coefficient is
    // positive (4n³ for the inversion's 4n³ - 4n²).
    double bound_above(double n) const;
};

// How a kernel touches the arrays it streams, sweep after sweep: the
// addition reads two and writes one, the product reads B only, the
// inversion reads and writes the augmented matrix in place.
enum class AccessMix { two_reads_one_write, read_only, read_write };

// What the kernel streams and from where, for setting its throughput
// against the machine's limits (measurement/case_limit.hpp). The arrays a
// sweep reuses at once (a row of C, the pivot row) stay in the first-level
// cache and count only in `loaded_bytes_per_flop`.
struct TrafficModel {
    AccessMix mix;
    // The streamed arrays' size: the level of the memory that holds them
    // is the level they are streamed from.
    Polynomial working_set_bytes;
    // The bytes read and written from that level over the whole kernel.
    Polynomial streamed_bytes;
    // The bytes the compiled inner loop loads per flop, all from the
    // first-level cache: where the loads bind before the level does.
    double loaded_bytes_per_flop;
};

// What a program's throughput counts: floating-point operations, or the
// bytes its kernel reads and writes.
enum class WorkMeasure { flops, bytes };

struct ProgramFacts {
    Program program;
    std::string_view name;
    std::array<std::string_view, 2> inputs;  // its input files, the unused one empty
    std::size_t input_count() const { return inputs[1].empty() ? 1 : 2; }
    InputKind default_input;
    // The floating-point operations its kernel does, exactly as its loops
    // count them.
    Polynomial flops;
    // The bytes of the arrays its kernel reads and writes, each counted once.
    Polynomial kernel_bytes;
    TrafficModel traffic;
    WorkMeasure throughput_measure;
    std::string_view throughput_unit;
    // n × n matrices of floats it holds at once: its inputs, its result and,
    // for the inversion, the augmented matrix of twice the width.
    int resident_matrices;
};

const ProgramFacts& program_facts(Program program);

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

// The kernel's flops per byte streamed from the level that holds its
// streamed arrays, at side length n.
double arithmetic_intensity(Program program, std::int32_t n);

// "GFLOP/s" for the two arithmetic kernels, "GB/s" (bytes read and written)
// for the addition.
std::string_view throughput_unit(Program program);
// The work its throughput counts at side length n: flops or bytes.
double counted_work(Program program, std::int32_t n);
double throughput(Program program, std::int32_t n, double kernel_ms);

// At least the flops of the kernel at side length n, never fewer: for the
// time a case may take, estimated before it starts, which must not come out
// low.
double flops_upper_bound(Program program, std::int32_t n);

}  // namespace matrix_bench
