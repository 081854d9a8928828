// `matrix-bench generate` and `matrix-bench verify`: one program's files in
// one directory, its inputs written or its result judged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace matrix_bench {

struct GenerateOptions {
    std::string program;
    std::int32_t n = 0;
    std::uint64_t seed = 1;
    std::string kind;  // empty: the program's default kind
    std::filesystem::path directory = ".";
};

int generate_command(const GenerateOptions& options);

struct VerifyOptions {
    std::string program;
    std::filesystem::path directory = ".";
    bool exact = false;  // only the exact result passes
};

// Prints the verdict; exit status 0 for a correct result (only an exact one
// with `exact`), 1 otherwise.
int verify_command(const VerifyOptions& options);

}  // namespace matrix_bench
