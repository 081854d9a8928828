// The whole body of a program with two operands of one size: read M1.dat
// and M2.dat, refuse different side lengths, create the zeroed result, time
// the kernel alone and finish the run.
#pragma once

#include <cstdint>

#include "matrix_file.hpp"
#include "run_setup.hpp"
#include "timed_run.hpp"

// `kernel(n, a, b, result)` fills `result`, which holds n*n zeros on entry.
template <class Kernel>
int run_two_operand_program(Kernel&& kernel) {
    return run_guarded([&] {
        std::int32_t n = 0;
        MatrixValues a;
        MatrixValues b;
        MatrixValues result;
        if (!set_up_two_operand_run(n, a, b, result)) return exit_failure;
        const double ms = time_kernel([&] { kernel(n, a, b, result); });
        return finish_run(n, result, ms);
    });
}
