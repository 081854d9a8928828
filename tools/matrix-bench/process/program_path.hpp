// Finding a program by name in PATH, as a shell would.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace matrix_bench {

// The first executable `name` in the directories of PATH; an empty entry is
// the working directory.
std::optional<std::filesystem::path> find_in_path(const std::string& name);

}  // namespace matrix_bench
