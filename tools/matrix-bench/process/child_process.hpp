// Runs a program as a child process in a chosen directory and reports its
// exit, its output, its wall time and its peak resident memory. A small
// launcher process forks and execs it (launcher.hpp), never matrix-bench
// itself, so neither its start nor its memory figure depends on what
// matrix-bench holds.
//
// Every child runs in a process group of its own. When the child exits, is
// timed out or is interrupted (see interrupts.hpp), the whole group is
// killed before run_child returns, so nothing the program started outlives
// it. A timed-out or interrupted run comes back with signal == SIGKILL.
// Standard input is /dev/null: the child is not in the terminal's
// foreground group, where reading the terminal would stop it.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace matrix_bench {

struct ChildOptions {
    std::filesystem::path working_directory = ".";
    std::vector<std::string> arguments;
    // Standard output is captured unless this names a file to send it to;
    // an empty name closes it.
    std::optional<std::string> stdout_target;
    std::optional<rlim_t> address_space_limit;
    // Seconds from the start until the child's process group is killed with
    // SIGKILL; none means wait for ever.
    std::optional<double> timeout_seconds;
    // Pins the child to this CPU before exec (Linux only: on other systems
    // run_child refuses the option, see cpu_pinning_problem).
    std::optional<int> cpu;
    // Bytes that each captured stream may hold; a child that writes more is
    // killed with its group. None: no limit.
    std::optional<std::uint64_t> output_limit_bytes;
    // NAME=VALUE entries set in the child's environment on top of this
    // process's own (an entry replaces a variable of the same name).
    std::vector<std::string> environment;
};

struct ChildRun {
    int exit_status = -1;  // -1 when the child did not exit normally
    int signal = 0;        // the signal that ended it, if one did
    bool timed_out = false;
    bool output_overflowed = false;  // killed for writing past output_limit_bytes
    std::string out;
    std::string err;
    // From right before the launcher forks to right when it sees the exit.
    double wall_ms = 0;
    // User and system CPU time of the child: above wall_ms only when it ran
    // on more than one CPU at once.
    double cpu_ms = 0;
    // The program's own peak resident memory (ru_maxrss); what the launcher
    // holds at the fork, a fraction of a MiB, is its floor.
    long peak_resident_kib = 0;
};

// Throws std::runtime_error when the child cannot be started at all (nor
// the launcher), or when cpu_pinning_problem refuses `cpu`; a program that
// cannot be executed exits with status 127. Call it from one thread at a time: the interrupt
// handler knows one running child only.
ChildRun run_child(const std::filesystem::path& program, const ChildOptions& options = {});

// Nothing when children can be pinned to `cpu`; otherwise why not: the
// system cannot pin, or this process may not use that CPU. For checking an
// option once, before the first run.
std::optional<std::string> cpu_pinning_problem(int cpu);

}  // namespace matrix_bench
