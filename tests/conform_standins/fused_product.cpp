// A dense-product that multiplies and adds in one rounding (fused
// multiply-add): close to the loops' result, but not their arithmetic.
#include <cmath>

#include "two_operand_run.hpp"

int main() {
    return run_two_operand_program([](std::int32_t n, const MatrixValues& a, const MatrixValues& b,
                                      MatrixValues& c) {
        const std::int64_t size = n;
        for (std::int64_t i = 0; i < size; ++i)
            for (std::int64_t k = 0; k < size; ++k)
                for (std::int64_t j = 0; j < size; ++j)
                    c[i * size + j] = std::fma(b[k * size + j], a[i * size + k], c[i * size + j]);
    });
}
