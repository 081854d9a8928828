// Other matrix-bench runs measuring on this machine at the same time: they
// compete for the CPUs, the caches and the memory bus, and so disturb each
// other's timings.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace matrix_bench {

struct OtherRun {
    pid_t pid = 0;
    std::string command;  // its command line, arguments joined by spaces
    pid_t parent = 0;
};

// The processes of this machine (as /proc shows them) whose program is
// named matrix-bench and whose arguments hold the subcommand run, this
// process and the children of such runs (not yet replaced by the program
// they start) excepted. Empty where /proc cannot be read.
std::vector<OtherRun> other_matrix_bench_runs();

// Whether a command line, its arguments separated by NUL bytes as in
// /proc/PID/cmdline, is that of a matrix-bench run.
bool is_matrix_bench_run(const std::string& cmdline);

// "pid 1234: matrix-bench run -o results-x", for messages and results.json.
std::string describe_other_run(const OtherRun& run);

}  // namespace matrix_bench
