// What exactly a run measured: for each build its name, its directory, the
// compiler and flags when known, and the SHA-256 of each program it ran:
// of the executable, or, where the build's record (compiler_record.hpp)
// names the files that a launcher runs, of those files.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "builds.hpp"

namespace matrix_bench {

struct BuildProvenance {
    std::string name;
    std::string directory;
    // As the build's record gives them; else as the executables record them
    // (both in compiler_record.hpp), several joined by " + "; else what
    // CMake knew for the build beside this tool; else unknown_text.
    std::string compiler;
    std::string flags;
    std::vector<std::pair<std::string, std::string>> executables;  // program, SHA-256 (hex)
};

// The compiler or flags of a build about which nothing is known.
inline constexpr const char* unknown_text = "unknown";

// Lower-case hex digest; throws std::runtime_error when the file cannot be read.
std::string sha256_of_file(const std::filesystem::path& path);

// The digest of several files: the SHA-256 of the lines "DIGEST  FILE\n" that
// `sha256sum FILE...` prints in `directory`, in the order given. Throws as
// sha256_of_file does.
std::string sha256_of_files(const std::filesystem::path& directory,
                            const std::vector<std::string>& files);

// `own_build` says whether the programs are those built beside this tool,
// whose compiler and flags CMake knew.
BuildProvenance describe_build(const Build& build, const std::vector<Program>& programs,
                               bool own_build);

}  // namespace matrix_bench
