/*
 * Works out the bytes a case's matrix files take and whether a directory's file system has room
 * for them. The check answers with nothing when the space suffices, and otherwise with a sentence,
 * also when the free space cannot be read.
 */
#include "disk_space.hpp"

#include <fmt/format.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

std::uint64_t matrix_file_bytes(std::int32_t n) {
    const auto side = static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
    // With n = 1024 this is 4 + 4 * 1048576 = 4194308. The side is widened first because 4 * side
    // * side no longer fits 32 bits from side 32768 on.
    return 4 + 4 * side * side;
}

std::uint64_t bytes_needed(std::int32_t n, int files_per_directory, int directories) {
    return matrix_file_bytes(n) * static_cast<std::uint64_t>(files_per_directory) *
           static_cast<std::uint64_t>(directories);
}

std::string describe_bytes(std::uint64_t bytes) {
    constexpr std::uint64_t kib = 1024;
    constexpr std::uint64_t mib = kib * 1024;
    constexpr std::uint64_t gib = mib * 1024;
    const auto scaled = [bytes](std::uint64_t unit) {
        return static_cast<double>(bytes) / static_cast<double>(unit);
    };
    if (bytes >= gib) return fmt::format("{:.3g} GiB", scaled(gib));
    if (bytes >= mib) return fmt::format("{:.3g} MiB", scaled(mib));
    if (bytes >= kib) return fmt::format("{:.3g} KiB", scaled(kib));
    return fmt::format("{} B", bytes);
}

std::optional<std::string> check_free_space(const std::filesystem::path& directory,
                                            std::uint64_t needed) {
    struct statvfs space {};
    if (::statvfs(directory.c_str(), &space) != 0)
        return fmt::format("cannot read the free space of {}: {}", directory.string(),
                           std::strerror(errno));
    // f_bavail counts the blocks an unprivileged user may take, in units of f_frsize, so blocks
    // reserved for root do not count as free.
    const std::uint64_t free_bytes =
        static_cast<std::uint64_t>(space.f_bavail) * static_cast<std::uint64_t>(space.f_frsize);
    if (free_bytes >= needed) return std::nullopt;
    return fmt::format("not enough space in {}: the case needs {}, {} free", directory.string(),
                       describe_bytes(needed), describe_bytes(free_bytes));
}
