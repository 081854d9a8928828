// The inputs of the checks, as data: what each check puts in the scratch
// directory and what the contract says the program must do with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "programs.hpp"
#include "run_expectations.hpp"

namespace matrix_bench {

// Which programs a check applies to.
enum class Applies { all, two_inputs, inversion };

bool applies_to(Applies applies, Program program);

// Writes a check's inputs into a directory; returns the side length of
// the result when the run is to succeed.
using InputWriter = std::int32_t (*)(Program program, const std::filesystem::path& directory);

// A case's `inputs` for one program: {first} and {last} stand for its
// first and last input file.
std::string inputs_text(std::string_view inputs, Program program);

// Runs that must succeed with the exact result of the loops.
struct ResultCase {
    std::string_view check;
    std::string_view inputs;  // what the inputs are, in words
    Applies applies;
    InputWriter write;
    // Judged bit for bit, NaN payloads included; otherwise two NaNs count
    // as equal, as in matrix-bench verify.
    bool every_bit = false;
    std::vector<std::string> arguments{};
};

// Runs that must fail: exit status 1, nothing on standard output,
// standard error as `message` says, "M3.dat" neither created nor changed.
struct FailureCase {
    std::string_view check;
    std::string_view inputs;
    Applies applies;
    InputWriter write;
    ErrorMessage message = ErrorMessage::none;
    // A sentinel "M3.dat" is in place before the run (it must stay as it
    // was); otherwise there is none (none may be created).
    bool existing_output = false;
};

const std::vector<ResultCase>& result_cases();
const std::vector<FailureCase>& failure_cases();

// The inputs that the timing checks start from: the program's default
// kind (matrix-bench generate's) at side length n.
void write_default_inputs(Program program, std::int32_t n, const std::filesystem::path& directory);

// The bytes of a matrix file holding `values` (n² of them).
std::string matrix_file_bytes(std::int32_t n, const std::vector<float>& values);

// Bytes the checks place as "M3.dat" before a failing run.
extern const std::string sentinel_output;

}  // namespace matrix_bench
