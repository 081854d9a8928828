// The whole of `matrix-bench conform`: refuse what cannot be checked, run
// the checks, print the table, write the JSON file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conformance.hpp"

namespace matrix_bench {

struct ConformOptions {
    std::filesystem::path directory;
    std::vector<std::string> programs;  // none: all
    std::string policy = "either";      // report, quiet or either
    std::string suffix;
    std::optional<std::filesystem::path> json_file;
    double timeout_seconds = ConformSettings{}.timeout_seconds;
    std::filesystem::path scratch_parent;  // empty: $TMPDIR or /tmp
    // Runs each executable through this (qemu-aarch64); a bare name is looked up in PATH.
    std::optional<std::filesystem::path> emulator;
};

// Exit statuses: 0 every check passed, 1 a check failed or was not run, 2
// the checks could not start (missing executables, an unwritable JSON
// file), 128 + the signal that interrupted them.
int conform_command(const ConformOptions& options);

}  // namespace matrix_bench
