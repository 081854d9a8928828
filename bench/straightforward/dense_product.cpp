/*
 * Multiplies M1.dat by M2.dat into M3.dat; the kernel receives a zeroed result vector.
 */
#include "product_ikj.hpp"
#include "straightforward_io.hpp"

int main() { return straightforward::run_two_operand_program(product_ikj); }
