// The whole text of a small file such as those under /proc and /sys, or
// nothing where it cannot be read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace matrix_bench {

std::optional<std::string> read_text_file(const std::filesystem::path& path);

}  // namespace matrix_bench
