// The whole text of a small file such as those under /proc and /sys, or
// nothing where it cannot be read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace matrix_bench {

std::optional<std::string> read_text_file(const std::filesystem::path& path);

// Whether a name such as a CPU's number or a process id (as /proc and /sys
// spell them) is all decimal digits, and not empty.
bool all_digits(const std::string& text);

}  // namespace matrix_bench
