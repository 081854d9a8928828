// The whole of `matrix-bench conform`: refuse what cannot be checked, run
// the checks, print the table, write the JSON file.
#pragma once

#include <filesystem>
#include <optional>

#include "conformance.hpp"

namespace matrix_bench {

// Exit statuses: 0 every check passed, 1 a check failed or was not run, 2
// the checks could not start (missing executables, an unwritable JSON
// file), 128 + the signal that interrupted them.
int conform_command(ConformSettings settings, const std::optional<std::filesystem::path>& json_file);

}  // namespace matrix_bench
