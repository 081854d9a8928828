// A stand-in for another build of the three programs. It acts as the program
// its file name names (link it as gauss-jordan, dense-product or
// dense-addition), computes the result with the suite's kernels and then
// damages it as the file "standin-mode" in its working directory says:
//
//   exact               the result as computed (also without the file)
//   ulps K ROW COLUMN   the element's bit pattern moved by K (may be negative)
//   scale F ROW COLUMN  the element multiplied by F in double precision
//   nan ROW COLUMN      the element replaced by a NaN
//   nan-payload         every NaN given another payload
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "elementwise_add.hpp"
#include "gauss_jordan_inverse.hpp"
#include "matrix_file.hpp"
#include "product_ikj.hpp"
#include "timed_run.hpp"

namespace {

bool compute(const std::string& program, std::int32_t& n, MatrixValues& result) {
    if (program == "gauss-jordan") {
        MatrixValues a;
        read_matrix("T.dat", n, a);
        return gauss_jordan_inverse(n, a, result);
    }
    std::int32_t n_b = 0;
    MatrixValues a;
    MatrixValues b;
    read_matrix("M1.dat", n, a);
    read_matrix("M2.dat", n_b, b);
    if (n != n_b) return false;
    result.assign(a.size(), 0.0f);
    if (program == "dense-product")
        product_ikj(n, a.data(), b.data(), result.data());
    else
        elementwise_add(static_cast<std::int64_t>(a.size()), a.data(), b.data(), result.data());
    return true;
}

void damage(std::int32_t n, MatrixValues& result) {
    std::ifstream mode_file("standin-mode");
    std::string mode;
    if (!(mode_file >> mode) || mode == "exact") return;
    if (mode == "nan-payload") {
        for (float& value : result) {
            if (!std::isnan(value)) continue;
            const auto bits = std::bit_cast<std::uint32_t>(value);
            value = std::bit_cast<float>(bits == 0x7FC0'1234u ? 0xFFC0'4321u : 0x7FC0'1234u);
        }
        return;
    }
    double amount = 0;
    if (mode != "nan") mode_file >> amount;
    std::int64_t row = 0;
    std::int64_t column = 0;
    mode_file >> row >> column;
    float& element = result.at(static_cast<std::size_t>(row * n + column));
    if (mode == "ulps")
        element =
            std::bit_cast<float>(std::bit_cast<std::uint32_t>(element) +
                                 static_cast<std::uint32_t>(static_cast<std::int64_t>(amount)));
    else if (mode == "scale")
        element = static_cast<float>(element * amount);
    else if (mode == "nan")
        element = std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

int main(int, char** argv) {
    const std::string program = std::filesystem::path(argv[0]).filename();
    return run_guarded([&] {
        std::int32_t n = 0;
        MatrixValues result;
        if (!compute(program, n, result)) return exit_failure;
        damage(n, result);
        return finish_run(n, result, 1.0);
    });
}
