// Where the running executable lies: the programs that `run` measures by
// default are built beside matrix-bench.
#pragma once

#include <filesystem>

namespace matrix_bench {

// The directory of the running executable: /proc/self/exe on Linux,
// _NSGetExecutablePath on macOS, else `argv0` (searched in $PATH when it has
// no slash); "." when nothing tells.
std::filesystem::path own_executable_directory(const char* argv0);

}  // namespace matrix_bench
