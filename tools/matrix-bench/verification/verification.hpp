// Checks an "M3.dat" against its inputs without the kernels' code: first bit
// for bit against the exact result of the programs' loops, then, where bits
// differ, element by element against error bounds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "matrix_file.hpp"
#include "programs.hpp"

namespace matrix_bench {

struct Verdict {
    // exact: every element has the bits of the strict single-precision loops
    // (two NaNs count as equal); within_bound: some elements differ, all are
    // within the error bounds; wrong: outside them, or no usable result;
    // unchecked: nothing to judge against.
    enum class Outcome { exact, within_bound, wrong, unchecked };
    Outcome outcome = Outcome::unchecked;
    std::int64_t differing_elements = 0;       // elements whose bits differ from the exact result
    std::uint64_t largest_ulp_difference = 0;  // over those elements; see ulp_distance.hpp
    double largest_error = 0;                  // at the element that comes closest to its bound
    double bound = 0;
    std::string detail;  // why it is wrong or was not checked, or how much was checked
    // The rows checked when only a sample was (sampled_product_from); 0: all.
    std::int64_t checked_rows = 0;
};

// From this side length on, a product's result is checked on a sample of
// sampled_row_count rows, evenly spread from the first to the last: each
// row's exact bits cost 2n² operations, the whole product 2n³, as much as
// a run of the program. The sum (n² operations) and the inverse (no row
// without all the others) are always checked whole.
inline constexpr std::int32_t sampled_product_from = 4096;
inline constexpr std::int64_t sampled_row_count = 64;

// The rows a sampled check looks at, ascending: all of them below
// sampled_row_count rows.
std::vector<std::int64_t> sampled_rows(std::int32_t n);

// "exact", "within bound", "wrong" or "unchecked": words that scripts parse.
std::string_view outcome_name(Verdict::Outcome outcome);

// Whether the outcome counts as a correct result.
inline bool is_correct(Verdict::Outcome outcome) {
    return outcome == Verdict::Outcome::exact || outcome == Verdict::Outcome::within_bound;
}

// What a program must have computed from its inputs: the exact result of
// its loops, or why there is nothing to judge against. Computed once, it
// serves every result made from the same inputs.
struct ExpectedResult {
    Program program{};
    std::vector<MatrixValues> inputs;
    std::int32_t n = 0;
    MatrixValues exact;                  // of `rows` only, one after another, when they are given
    std::vector<std::int64_t> rows;      // the rows a sampled check looks at; empty: all
    std::optional<Verdict> unjudgeable;  // unchecked: unreadable or singular inputs
};

// Reads the inputs of `program` from `directory` and runs the reference loops.
ExpectedResult expect_result(Program program, const std::filesystem::path& directory);

// Judges the result file at `path`. A missing, damaged or wrongly sized
// result is wrong, never an exception.
Verdict judge_result(const ExpectedResult& expected, const std::filesystem::path& path);

// Reads the inputs of `program` and "M3.dat" from `directory` and judges the
// result; an inversion input that the reference loops find singular is
// unchecked.
Verdict verify_result(Program program, const std::filesystem::path& directory);

// The verdict on one line that starts with its outcome word, for example
// "within bound: 1 element differs, largest difference 1 ulp (largest error
// 1.19e-07, bound 3.05e-05)".
std::string describe_verdict(const Verdict& verdict);

}  // namespace matrix_bench
