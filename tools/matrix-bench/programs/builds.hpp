// The builds that one run measures side by side: a name and the directory
// that holds the three programs.
#pragma once

#include <filesystem>
#include <optional>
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

// "NAME=DIR", or "DIR" named by `default_build_name`. Text before the first
// '=' names the build unless it holds a '/' (then it is all a directory).
Build parse_build(const std::string& text);

// The name of a build given as a directory alone: its last component, or the
// one before where that is "bin", since every build tree keeps its programs
// in a bin/ ("build/bin" and "../clang/bin" give "build" and "clang").
std::string default_build_name(const std::filesystem::path& directory);

// A build whose directory lacks the programs but holds a bin/ that has them
// all, as a CMake build tree does, is measured from that bin/: the
// directory is changed and a note says so. Nothing otherwise.
std::optional<std::string> use_programs_of_build_tree(Build& build,
                                                      const std::vector<Program>& programs);

// What keeps a run from starting: empty or duplicate names, names with
// control characters, a directory that does not exist, programs missing or
// not executable. One message each, and with it what to do: name builds with
// NAME=DIR, point at a build tree's bin/, or pick the programs a build has
// with -p.
std::vector<std::string> build_problems(const std::vector<Build>& builds,
                                        const std::vector<Program>& programs);

// The run order of the builds in measured round `round`: all of them, in
// pairs of rounds, the second the first reversed (A B, B A), each pair
// rotated by one from the last: A B, B A, B A, A B for two builds. A drift
// that is linear over two rounds then falls on every build alike, and each
// build takes every place in turn.
std::vector<std::size_t> round_order(std::size_t build_count, int round);

}  // namespace matrix_bench
