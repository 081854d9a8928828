// Checks an "M3.dat" against its inputs without the kernels' code: the sum
// exactly, the product and the inverse against double-precision arithmetic
// within the error bounds of single-precision arithmetic.
#pragma once

#include <filesystem>
#include <string>

#include "programs.hpp"

struct Verdict {
    enum class Outcome { passed, failed, unchecked };
    Outcome outcome = Outcome::unchecked;
    double largest_error = 0;  // at the element that comes closest to its bound
    double bound = 0;
    std::string detail;  // why it failed or was not checked
};

std::string_view outcome_name(Verdict::Outcome outcome);

// Reads the inputs of `program` and "M3.dat" from `directory`. A missing,
// damaged or wrongly sized result is a failure, never an exception.
Verdict verify_result(Program program, const std::filesystem::path& directory);
