#include "programs.hpp"

#include <stdexcept>

namespace matrix_bench {

namespace {

constexpr std::array<std::string_view, 3> names{"gauss-jordan", "dense-product", "dense-addition"};
constexpr std::array<std::string_view, 4> kind_names{"uniform", "dominant", "identity", "special"};

template <class Enum, std::size_t size>
std::optional<Enum> enum_named(const std::array<std::string_view, size>& table,
                               std::string_view name) {
    for (std::size_t i = 0; i < size; ++i)
        if (table[i] == name) return static_cast<Enum>(i);
    return std::nullopt;
}

}  // namespace

std::string_view program_name(Program program) { return names[static_cast<std::size_t>(program)]; }

std::optional<Program> program_named(std::string_view name) {
    return enum_named<Program>(names, name);
}

std::vector<std::string> program_names() { return {names.begin(), names.end()}; }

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
    if (program == Program::gauss_jordan) return {"T.dat"};
    return {"M1.dat", "M2.dat"};
}

InputKind default_input_kind(Program program) {
    return program == Program::gauss_jordan ? InputKind::dominant : InputKind::uniform;
}

std::string_view input_kind_name(InputKind kind) {
    return kind_names[static_cast<std::size_t>(kind)];
}

std::optional<InputKind> input_kind_named(std::string_view name) {
    return enum_named<InputKind>(kind_names, name);
}

std::vector<std::string> input_kind_names() { return {kind_names.begin(), kind_names.end()}; }

std::string_view throughput_unit(Program program) {
    return program == Program::dense_addition ? "GB/s" : "GFLOP/s";
}

double throughput(Program program, std::int32_t n, double kernel_ms) {
    const double size = n;
    double work = 0;  // flops, or bytes for the addition
    switch (program) {
        case Program::gauss_jordan:  // n columns, each updating n - 1 rows of 2n entries
            work = 2.0 * size * (size - 1) * 2.0 * size;
            break;
        case Program::dense_product:
            work = 2.0 * size * size * size;
            break;
        case Program::dense_addition:  // two arrays read, one written
            work = 3.0 * size * size * sizeof(float);
            break;
    }
    return work / (kernel_ms * 1e-3) * 1e-9;
}

}  // namespace matrix_bench
