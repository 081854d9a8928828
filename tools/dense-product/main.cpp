// dense-product: M3 = M1 * M2.
#include "product_ikj.hpp"
#include "two_operand_run.hpp"

int main() {
    return run_two_operand_program(
        [](std::int32_t n, const MatrixValues& a, const MatrixValues& b, MatrixValues& product) {
            // product_ikj adds into product instead of overwriting it, so the buffer has to arrive
            // zeroed.
            product_ikj(n, a.data(), b.data(), product.data());
        });
}
