#include "run_setup.hpp"

bool set_up_two_operand_run(std::int32_t& n, MatrixValues& a, MatrixValues& b,
                            MatrixValues& result) {
    std::int32_t n_b = 0;
    read_matrix("M1.dat", n, a);
    read_matrix("M2.dat", n_b, b);
    if (n != n_b) return false;
    result = MatrixValues(a.size());
    return true;
}

void set_up_inversion_run(std::int32_t& n, MatrixValues& matrix) {
    read_matrix("T.dat", n, matrix);
}
