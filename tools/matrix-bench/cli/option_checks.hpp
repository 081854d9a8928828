// Checks of option values whose refusals say what to do, in place of the
// parser's bare "not in {...}" and "not in range".
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace matrix_bench {

// One of `names`, a `what` such as "program": an unknown one is answered
// with the nearest known name (suggestions.hpp), else with all of them.
CLI::Validator known_name(std::vector<std::string> names, const std::string& what);

// A whole number from 1 to `largest` (largest_side_length), and why no more.
CLI::Validator side_length(std::int32_t largest);

}  // namespace matrix_bench
