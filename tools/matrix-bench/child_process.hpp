// Runs a program as a child process in a chosen directory and reports its
// exit, its output, its wall time and its peak resident memory.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ChildOptions {
    std::filesystem::path working_directory = ".";
    std::vector<std::string> arguments;
    // Standard output is captured unless this names a file to send it to;
    // an empty name closes it.
    std::optional<std::string> stdout_target;
    std::optional<rlim_t> address_space_limit;
};

struct ChildRun {
    int exit_status = -1;  // -1 when the child did not exit normally
    int signal = 0;        // the signal that ended it, if one did
    std::string out;
    std::string err;
    double wall_ms = 0;
    long peak_resident_kib = 0;
};

// Throws std::runtime_error when the child cannot be started at all; a
// program that cannot be executed exits with status 127.
ChildRun run_child(const std::filesystem::path& program, const ChildOptions& options = {});
