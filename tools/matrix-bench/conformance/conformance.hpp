// `matrix-bench conform DIR`: checks the three executables in a directory
// against the programs' whole contract (results to the bit, every failure,
// the timing line and what it times), each check in a scratch directory
// of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check_result.hpp"
#include "programs.hpp"
#include "run_expectations.hpp"

namespace matrix_bench {

struct ConformSettings {
    std::filesystem::path directory;
    // Executables are named after the program followed by this, such as
    // "-quiet" for the quiet variants of this project's build.
    std::string suffix;
    std::vector<Program> programs;
    PolicyExpectation policy = PolicyExpectation::either;
    // Longest wall time of one run.
    double timeout_seconds = 10;
    // Runs each executable through this program (an emulator such as
    // qemu-aarch64), which gets the executable's path before its arguments.
    std::optional<std::filesystem::path> emulator;
    std::filesystem::path scratch_parent;
    // Lines for the user while the checks run (how long they should take).
    std::function<void(const std::string&)> note = [](const std::string&) {};
};

std::filesystem::path executable_of(const ConformSettings& settings, Program program);

// Why the checks cannot start: executables missing or not executable, a
// scratch directory that does not exist.
std::vector<std::string> conform_problems(const ConformSettings& settings);

// Every check of every program, program by program.
std::vector<CheckResult> check_conformance(const ConformSettings& settings);

}  // namespace matrix_bench
