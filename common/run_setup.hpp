// How every program sets up its arrays before the clock starts. The
// first-run check in bench/ calls the same functions, so that it measures
// the kernels on memory in exactly the state the programs give them.
#pragma once

#include <cstdint>

#include "matrix_file.hpp"

// Reads M1.dat and M2.dat into `a` and `b` and creates the zeroed result
// with its pages brought in, then touches every page of the three, so that
// the timed kernel meets no first-touch costs. Returns false, leaving
// `result` empty, when the side lengths differ.
bool set_up_two_operand_run(std::int32_t& n, MatrixValues& a, MatrixValues& b,
                            MatrixValues& result);

// Reads T.dat into `matrix` and touches every page of it. The inverse and
// the working array are created inside the timed call.
void set_up_inversion_run(std::int32_t& n, MatrixValues& matrix);
