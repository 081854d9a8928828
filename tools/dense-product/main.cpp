// dense-product: M3 = M1 * M2.
#include "matrix_file.hpp"
#include "product_ikj.hpp"
#include "timed_run.hpp"

int main() {
    return run_guarded([] {
        std::int32_t n_a = 0;
        std::int32_t n_b = 0;
        MatrixValues a;
        MatrixValues b;
        read_matrix("M1.dat", n_a, a);
        read_matrix("M2.dat", n_b, b);
        if (n_a != n_b) return exit_failure;

        MatrixValues product(a.size());
        const double ms =
            time_kernel([&] { product_ikj(n_a, a.data(), b.data(), product.data()); });
        return finish_run(n_a, product, ms);
    });
}
