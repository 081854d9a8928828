/*
 * Diagnoses a matrix file from its length and first four bytes, without loading the elements.
 * Checks run from cheapest to most specific, each relying on the ones before, and the first fault
 * found is the one reported. Whatever cannot be determined here yields no message.
 */
#include "matrix_file_check.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <fstream>

namespace matrix_bench {

namespace fs = std::filesystem;

std::optional<std::string> matrix_file_problem(const fs::path& path) {
    const std::string name = path.lexically_normal().string();
    std::error_code error;
    // The error_code overload keeps a failed lookup from throwing; status then carries the
    // outcome.
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return name + ": no such file";
    if (!fs::is_regular_file(status)) return std::nullopt;
    const std::uintmax_t length = fs::file_size(path, error);
    // file_size clears error when it succeeds, so a value here comes from this call alone.
    if (error) return std::nullopt;

    constexpr std::uintmax_t size_field = sizeof(std::int32_t);
    if (length < size_field)
        return fmt::format("{}: {} bytes, too short to hold a side length", name, length);
    std::ifstream in(path, std::ios::binary);
    unsigned char bytes[size_field] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), size_field)) return std::nullopt;
    // Little-endian whatever the host's order, as the file format says.
    const auto n = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    if (n < 0) return fmt::format("{}: side length {} is negative", name, n);
    if (n == 0) return fmt::format("{}: side length 0 is impossible (at least 1)", name);
    // Needs n positive, since a negative one would convert to a huge unsigned value. Widening
    // before multiplying avoids overflow: even n = 2³¹ − 1 stays below 2⁶⁴. For n = 3 this gives 4
    // + 4·9 = 40 bytes.
    const std::uintmax_t needed = size_field + sizeof(float) * static_cast<std::uintmax_t>(n) *
                                                   static_cast<std::uintmax_t>(n);
    // Only a shortfall is reported; bytes beyond the needed length are accepted.
    if (length < needed)
        return fmt::format("{}: {} bytes, but side length {} needs {}", name, length, n, needed);
    return std::nullopt;
}

}  // namespace matrix_bench
