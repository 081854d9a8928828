// `matrix-bench run`'s command line: each option declared with its help and
// the check of its value, bound to its field of RunOptions. What the options
// ask for is worked out apart from their declarations, in
// commands/run_settings.
#pragma once

#include <CLI/CLI.hpp>

#include "run_settings.hpp"

namespace matrix_bench {

// A program's name, answered with the nearest known one when misspelt: the
// check of every command's -p.
CLI::Validator program_check();

// The run command and its options, added to `app`.
CLI::App* add_run(CLI::App& app, RunOptions& options);

}  // namespace matrix_bench
