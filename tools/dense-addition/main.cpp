// dense-addition: M3 = M1 + M2, element by element.
#include "elementwise_add.hpp"
#include "two_operand_run.hpp"

int main() {
    return run_two_operand_program(
        [](std::int32_t n, const MatrixValues& a, const MatrixValues& b, MatrixValues& sum) {
            elementwise_add(element_count(n), a.data(), b.data(), sum.data());
        });
}
