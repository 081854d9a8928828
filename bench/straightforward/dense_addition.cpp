/*
 * Adds M1.dat and M2.dat into M3.dat, timing only the kernel call.
 */
#include "elementwise_add.hpp"
#include "straightforward_io.hpp"

int main() {
    return straightforward::run_two_operand_program(
        [](std::int32_t n, const float* a, const float* b, float* c) {
            // Widened before multiplying: 50000 * 50000 would overflow int32.
            elementwise_add(std::int64_t{n} * n, a, b, c);
        });
}
