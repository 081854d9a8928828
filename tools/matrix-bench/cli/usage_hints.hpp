// What to tell a user whose command line names a command or an option that
// does not exist: the nearest known one, or where the known ones are listed.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

namespace matrix_bench {

// For the arguments after the program's name: a message about the first
// unknown command or option, such as "unknown command 'runn': did you mean
// 'run'?". Nothing when every command and option is known, so that the
// parser's own message stands.
std::optional<std::string> usage_hint(CLI::App& app, const std::vector<std::string>& arguments);

}  // namespace matrix_bench
