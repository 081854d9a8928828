/*
 * Finds other benchmark runs by walking the numeric directories of /proc and testing each command
 * line with is_matrix_bench_run. Processes can end during the walk, so a command line that cannot
 * be read only skips that process, and an unreadable stat leaves its parent as 0.
 */
#include "other_runs.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "text_file.hpp"

namespace matrix_bench {

namespace {

// Each NUL ends an argument, so empty arguments are kept in place; a last argument without its NUL
// is kept too.
std::vector<std::string> arguments_of(const std::string& cmdline) {
    std::vector<std::string> arguments;
    std::string current;
    for (const char c : cmdline) {
        if (c != '\0') {
            current += c;
            continue;
        }
        arguments.push_back(current);
        current.clear();
    }
    if (!current.empty()) arguments.push_back(current);
    return arguments;
}

// The parent's pid from /proc/PID/stat, whose second field (the command)
// may hold spaces and parentheses: the fields after its last ')' follow.
pid_t parent_of(const std::filesystem::path& process) {
    const auto stat = read_text_file(process / "stat");
    if (!stat) return 0;
    // Searching from the end matters: in "42 (a) b) S 7" the first ')' belongs to the command,
    // while the last one leaves " S 7" and so parent 7.
    const auto close = stat->rfind(')');
    if (close == std::string::npos) return 0;
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat->c_str() + close + 1, " %c %d", &state, &parent) != 2) return 0;
    return parent;
}

}  // namespace

bool is_matrix_bench_run(const std::string& cmdline) {
    const std::vector<std::string> arguments = arguments_of(cmdline);
    // Only the file name is compared, so a run started by any path matches. Past this test there
    // is at least one argument, which makes begin() + 1 valid below.
    if (arguments.empty() || std::filesystem::path(arguments[0]).filename() != "matrix-bench")
        return false;
    // The word may stand anywhere after the program name, so options ahead of the subcommand do
    // not hide a run.
    return std::find(arguments.begin() + 1, arguments.end(), "run") != arguments.end();
}

std::vector<OtherRun> other_matrix_bench_runs() {
    std::vector<OtherRun> runs;
    std::error_code error;
    const pid_t own = ::getpid();
    // With the error code, a /proc that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // The digit test comes first because std::stol throws on names such as "self".
        if (!all_digits(name) || std::stol(name) == own) continue;
        const auto cmdline = read_text_file(entry.path() / "cmdline");
        if (!cmdline || !is_matrix_bench_run(*cmdline)) continue;
        std::string command;
        for (const std::string& argument : arguments_of(*cmdline))
            command += (command.empty() ? "" : " ") + argument;
        runs.push_back({static_cast<pid_t>(std::stol(name)), command, parent_of(entry.path())});
    }
    // A run's child between fork and exec shows the run's own command line.
    std::erase_if(runs, [&runs](const OtherRun& run) {
        return std::any_of(runs.begin(), runs.end(),
                           [&run](const OtherRun& other) { return other.pid == run.parent; });
    });
    // Directory order is not specified, so sorting by pid keeps the reported order steady.
    std::sort(runs.begin(), runs.end(),
              [](const OtherRun& a, const OtherRun& b) { return a.pid < b.pid; });
    return runs;
}

std::string describe_other_run(const OtherRun& run) {
    return "pid " + std::to_string(run.pid) + ": " + run.command;
}

}  // namespace matrix_bench
