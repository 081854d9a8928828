// The plain way to write these programs, kept as the reference that whole
// runs are measured against: std::vector sized by resize, one
// std::ifstream::read, one std::ofstream::write. Same files, same kernels.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace straightforward {

inline void read_matrix(const char* path, std::int32_t& n, std::vector<float>& values) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        std::cerr << "Error: File not found\n";
        std::exit(1);
    }
    in.read(reinterpret_cast<char*>(&n), sizeof n);
    if (!in || n <= 0) throw std::runtime_error("size");
    values.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    in.read(reinterpret_cast<char*>(values.data()),
            static_cast<std::streamsize>(values.size() * sizeof(float)));
    if (!in) throw std::runtime_error("data");
}

inline void write_matrix(const char* path, std::int32_t n, const std::vector<float>& values) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&n), sizeof n);
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(float)));
}

// Reads M1.dat and M2.dat, times `kernel(n, a, b, c)`, writes M3.dat.
template <class Kernel>
int run_two_operand_program(Kernel kernel) {
    try {
        std::int32_t n_a = 0, n_b = 0;
        std::vector<float> a, b;
        read_matrix("M1.dat", n_a, a);
        read_matrix("M2.dat", n_b, b);
        if (n_a != n_b) return 1;
        std::vector<float> c(a.size());
        const auto start = std::chrono::steady_clock::now();
        kernel(n_a, a.data(), b.data(), c.data());
        const auto end = std::chrono::steady_clock::now();
        const double ms =
            static_cast<double>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
            1e6;
        write_matrix("M3.dat", n_a, c);
        std::cout << "{\"execution_time_ms\": " << ms << "}\n";
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

}  // namespace straightforward
