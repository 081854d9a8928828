// Checking before a case that its files fit where they will be written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace matrix_bench {

// Bytes of one matrix file of side n: a 4-byte side length and 4·n² bytes.
std::uint64_t matrix_file_bytes(std::int32_t n);

// Bytes a case needs at side n: `files_per_directory` matrix files (inputs
// and result, 3 for the product and the addition, 2 for the inversion) in
// each of `directories` directories (one per build when inputs are copied).
std::uint64_t bytes_needed(std::int32_t n, int files_per_directory, int directories = 1);

// "768 MiB", "1.5 GiB", "512 B": a size for messages, in binary units.
std::string describe_bytes(std::uint64_t bytes);

// Nothing when `directory` has `needed` bytes free for this user; otherwise
// a message naming both sizes and the directory, also when the free space
// cannot be read.
std::optional<std::string> check_free_space(const std::filesystem::path& directory,
                                            std::uint64_t needed);

}  // namespace matrix_bench
