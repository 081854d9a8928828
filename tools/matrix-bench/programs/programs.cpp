#include "programs.hpp"

#include <algorithm>
#include <stdexcept>

namespace matrix_bench {

namespace {

// One row a program. The inversion updates, for each of its n pivots, the
// n - 1 other rows over the augmented matrix's 2n columns with a multiply
// and a subtract; it reads T, works on the augmented matrix and writes the
// inverse. The product does n³ multiplies and as many adds; the addition n²
// adds over two arrays read and one written.
//
// Their traffic: each pivot of the inversion reads and writes the n - 1
// other rows of the augmented matrix (8n² bytes), 8 bytes an element for a
// multiply and a subtract, with the pivot row in the first-level cache
// beside them; its loop loads a row's element and the pivot row's for its
// two flops. The product sweeps all of B (4n² bytes) once for each row of
// A, read only, while that row of C stays in the first-level cache; GCC
// jams two iterations of k, so its loop loads 3 vectors (two rows of B, one
// of C) for 2 multiplies and 2 adds. The addition streams its three arrays
// once.
const std::array<ProgramFacts, 3> facts{{
    {.program = Program::gauss_jordan,
     .name = "gauss-jordan",
     .inputs = {"T.dat", ""},
     .default_input = InputKind::dominant,
     .flops = {.c3 = 4, .c2 = -4},
     .kernel_bytes = {.c2 = 4 * (1 + 2 + 1)},
     .traffic = {.mix = AccessMix::read_write,
                 .working_set_bytes = {.c2 = 8},
                 .streamed_bytes = {.c3 = 16, .c2 = -16},
                 .loaded_bytes_per_flop = 4},
     .throughput_measure = WorkMeasure::flops,
     .throughput_unit = "GFLOP/s",
     .resident_matrices = 4},
    {.program = Program::dense_product,
     .name = "dense-product",
     .inputs = {"M1.dat", "M2.dat"},
     .default_input = InputKind::uniform,
     .flops = {.c3 = 2},
     .kernel_bytes = {.c2 = 4 * 3},
     .traffic = {.mix = AccessMix::read_only,
                 .working_set_bytes = {.c2 = 4},
                 .streamed_bytes = {.c3 = 4},
                 .loaded_bytes_per_flop = 3},
     .throughput_measure = WorkMeasure::flops,
     .throughput_unit = "GFLOP/s",
     .resident_matrices = 3},
    {.program = Program::dense_addition,
     .name = "dense-addition",
     .inputs = {"M1.dat", "M2.dat"},
     .default_input = InputKind::uniform,
     .flops = {.c2 = 1},
     .kernel_bytes = {.c2 = 4 * 3},
     .traffic = {.mix = AccessMix::two_reads_one_write,
                 .working_set_bytes = {.c2 = 12},
                 .streamed_bytes = {.c2 = 12},
                 .loaded_bytes_per_flop = 8},
     .throughput_measure = WorkMeasure::bytes,
     .throughput_unit = "GB/s",
     .resident_matrices = 3},
}};

constexpr std::array<std::string_view, 4> kind_names{"uniform", "dominant", "identity", "special"};

template <class Enum, std::size_t size>
std::optional<Enum> enum_named(const std::array<std::string_view, size>& table,
                               std::string_view name) {
    for (std::size_t i = 0; i < size; ++i)
        if (table[i] == name) return static_cast<Enum>(i);
    return std::nullopt;
}

}  // namespace

double Polynomial::bound_above(double n) const {
    const double sum =
        std::max(c3, 0.0) + std::max(c2, 0.0) + std::max(c1, 0.0) + std::max(c0, 0.0);
    double power = 1;
    for (int i = 0; i < degree(); ++i) power *= n;
    return sum * power;
}

const ProgramFacts& program_facts(Program program) {
    return facts[static_cast<std::size_t>(program)];
}

std::string_view program_name(Program program) { return program_facts(program).name; }

std::optional<Program> program_named(std::string_view name) {
    for (const ProgramFacts& row : facts)
        if (row.name == name) return row.program;
    return std::nullopt;
}

std::vector<std::string> program_names() {
    std::vector<std::string> names;
    for (const ProgramFacts& row : facts) names.emplace_back(row.name);
    return names;
}

std::vector<Program> programs_named_or_all(const std::vector<std::string>& names) {
    if (names.empty()) return {all_programs.begin(), all_programs.end()};
    std::vector<Program> programs;
    for (const std::string& name : names) {
        const auto program = program_named(name);
        if (!program) throw std::invalid_argument("unknown program " + name);
        programs.push_back(*program);
    }
    return programs;
}

std::vector<std::string> input_files(Program program) {
    const ProgramFacts& row = program_facts(program);
    return {row.inputs.begin(), row.inputs.begin() + row.input_count()};
}

InputKind default_input_kind(Program program) { return program_facts(program).default_input; }

std::string_view input_kind_name(InputKind kind) {
    return kind_names[static_cast<std::size_t>(kind)];
}

std::optional<InputKind> input_kind_named(std::string_view name) {
    return enum_named<InputKind>(kind_names, name);
}

std::vector<std::string> input_kind_names() { return {kind_names.begin(), kind_names.end()}; }

std::string_view throughput_unit(Program program) { return program_facts(program).throughput_unit; }

double counted_work(Program program, std::int32_t n) {
    const ProgramFacts& row = program_facts(program);
    return (row.throughput_measure == WorkMeasure::flops ? row.flops : row.kernel_bytes).at(n);
}

double arithmetic_intensity(Program program, std::int32_t n) {
    const ProgramFacts& row = program_facts(program);
    return row.flops.at(n) / row.traffic.streamed_bytes.at(n);
}

double throughput(Program program, std::int32_t n, double kernel_ms) {
    return counted_work(program, n) / (kernel_ms * 1e-3) * 1e-9;
}

double flops_upper_bound(Program program, std::int32_t n) {
    return program_facts(program).flops.bound_above(n);
}

}  // namespace matrix_bench
