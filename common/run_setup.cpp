#include "run_setup.hpp"

#include <cstddef>

namespace {

// The smallest page size of the systems the programs run on; touching a
// larger page at every 4 KiB costs little more.
constexpr std::size_t page_bytes = 4096;

// Reads one byte of every page of `values`. On virtual machines the first
// access of a process to a page that the system brought in (by populating
// it, or by reading a file into it) can still cost a fault in the host,
// about 7 µs per huge page and as much per 4 KiB page where huge pages were
// refused. Paying that here keeps it out of the timed kernel.
void touch_every_page(const MatrixValues& values) noexcept {
    const auto* bytes = reinterpret_cast<const volatile unsigned char*>(values.data());
    const std::size_t size = values.size() * sizeof(float);
    for (std::size_t offset = 0; offset < size; offset += page_bytes) (void)bytes[offset];
}

}  // namespace

bool set_up_two_operand_run(std::int32_t& n, MatrixValues& a, MatrixValues& b,
                            MatrixValues& result) {
    std::int32_t n_b = 0;
    read_matrix("M1.dat", n, a);
    read_matrix("M2.dat", n_b, b);
    if (n != n_b) return false;
    result = MatrixValues(a.size());
    matrix_memory::populate_for_writing(result.data(), result.size() * sizeof(float));
    touch_every_page(a);
    touch_every_page(b);
    touch_every_page(result);
    return true;
}

void set_up_inversion_run(std::int32_t& n, MatrixValues& matrix) {
    read_matrix("T.dat", n, matrix);
    touch_every_page(matrix);
}
