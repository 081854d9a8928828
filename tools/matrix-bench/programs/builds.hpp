// The builds that one run measures side by side: a name and the directory
// that holds the three programs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "programs.hpp"

namespace matrix_bench {

struct Build {
    std::string name;
    std::filesystem::path directory;
};

// The build measured when no other is named.
inline constexpr const char* own_build_name = "this-build";

// "NAME=DIR", or "DIR" named after its last component. Text before the first
// '=' names the build unless it holds a '/' (then it is all a directory).
Build parse_build(const std::string& text);

// What keeps a run from starting: empty or duplicate names, names with
// control characters, programs missing or not executable. One message each.
std::vector<std::string> build_problems(const std::vector<Build>& builds,
                                        const std::vector<Program>& programs);

// The run order of the builds in measured round `round`: all of them, starting
// at build round mod count, so that each takes every place in turn.
std::vector<std::size_t> round_order(std::size_t build_count, int round);

}  // namespace matrix_bench
