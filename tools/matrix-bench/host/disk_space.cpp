/*
 * Works out how many bytes a case's matrix files take and compares that with the free space of the
 * file system holding a directory. The result is empty when they fit, otherwise a message with
 * both sizes in readable units.
 */
#include "disk_space.hpp"

#include <fmt/format.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace matrix_bench {

std::uint64_t matrix_file_bytes(std::int32_t n) {
    // Widened before squaring, as 32-bit arithmetic would overflow from side 46341 on. Side 1000
    // gives 4 + 4 * 1000 * 1000 = 4000004 bytes.
    const auto side = static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
    return 4 + 4 * side * side;
}

std::uint64_t bytes_needed(std::int32_t n, int files_per_directory, int directories) {
    return matrix_file_bytes(n) * static_cast<std::uint64_t>(files_per_directory) *
           static_cast<std::uint64_t>(directories);
}

std::string describe_bytes(std::uint64_t bytes) {
    static constexpr const char* units[] = {"KiB", "MiB", "GiB"};
    if (bytes < 1024) return fmt::format("{} B", bytes);
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Stops at the last unit, so 2 TiB reads "2048 GiB"; 1536 MiB passes through all three and
    // reads "1.5 GiB".
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    // One decimal while it matters, none from 10 up.
    return value < 10 ? fmt::format("{:.1f} {}", value, units[unit])
                      : fmt::format("{:.0f} {}", value, units[unit]);
}

std::optional<std::string> check_free_space(const std::filesystem::path& directory,
                                            std::uint64_t needed) {
    struct statvfs space {};
    if (::statvfs(directory.c_str(), &space) != 0)
        return fmt::format("cannot read the free space of {}: {}", directory.string(),
                           std::strerror(errno));
    // f_bavail leaves out blocks reserved for privileged users, and it counts in units of
    // f_frsize.
    const std::uint64_t free_bytes =
        static_cast<std::uint64_t>(space.f_bavail) * static_cast<std::uint64_t>(space.f_frsize);
    if (free_bytes >= needed) return std::nullopt;
    return fmt::format("not enough space in {}: the case needs {}, {} free", directory.string(),
                       describe_bytes(needed), describe_bytes(free_bytes));
}

}  // namespace matrix_bench
