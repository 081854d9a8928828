// The whole body of a program with two operands of one size: read M1.dat
// and M2.dat, refuse different side lengths, create the zeroed result, time
// the kernel alone and finish the run.
#pragma once

#include <cstdint>

#include "matrix_file.hpp"
#include "timed_run.hpp"

// `kernel(n, a, b, result)` fills `result`, which holds n*n zeros on entry.
template <class Kernel>
int run_two_operand_program(Kernel&& kernel) {
    return run_guarded([&] {
        std::int32_t n_a = 0;
        std::int32_t n_b = 0;
        MatrixValues a;
        MatrixValues b;
        read_matrix("M1.dat", n_a, a);
        read_matrix("M2.dat", n_b, b);
        if (n_a != n_b) return exit_failure;

        MatrixValues result(a.size());
        const double ms = time_kernel([&] { kernel(n_a, a, b, result); });
        return finish_run(n_a, result, ms);
    });
}
