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

// The one line to answer a command line that does not parse with: the usage
// hint, else a refused value's own message (option_checks.hpp says what to
// do). Nothing where the parser's own message should stand.
std::optional<std::string> refusal_message(CLI::App& app, const CLI::ParseError& error,
                                           const std::vector<std::string>& arguments);

}  // namespace matrix_bench
