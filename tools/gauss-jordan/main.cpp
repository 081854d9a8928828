// gauss-jordan: M3 = inverse of T.
#include "gauss_jordan_inverse.hpp"
#include "matrix_file.hpp"
#include "run_setup.hpp"
#include "timed_run.hpp"

int main() {
    return run_guarded([] {
        std::int32_t n = 0;
        MatrixValues matrix;
        MatrixValues inverse;
        set_up_inversion_run(n, matrix);

        bool inverted = false;
        // The augmented matrix is created and released inside the timed call.
        const double ms = time_kernel([&] { inverted = gauss_jordan_inverse(n, matrix, inverse); });
        if (!inverted) return exit_failure;
        return finish_run(n, inverse, ms);
    });
}
