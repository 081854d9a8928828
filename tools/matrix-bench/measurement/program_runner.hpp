// What runs a build's program once for a case's rounds (case_rounds.hpp):
// in a `run` a child process; in the tests a script of outcomes. The
// rounds read the time from nothing else than what a run comes back with,
// its wall time, so the runner is also the case's clock: a script's wall
// times alone decide when a case's time is spent.
#pragma once

#include <filesystem>
#include <optional>

#include "child_process.hpp"
#include "exit_memory.hpp"

namespace matrix_bench {

class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    // Throws, as run_child does, when the program cannot be started at all.
    virtual ChildRun run(const std::filesystem::path& program, const ChildOptions& options) = 0;
    // Runs the program once, unmeasured and unjudged, for the huge pages its
    // memory held (exit_memory.hpp); by default a plain run, which tells none.
    virtual std::optional<HugePageUse> run_for_huge_pages(const std::filesystem::path& program,
                                                          const ChildOptions& options) {
        run(program, options);
        return std::nullopt;
    }
};

// Each run a child process, timed by the launcher (child_process.hpp).
class ChildProcessRunner final : public ProgramRunner {
public:
    ChildRun run(const std::filesystem::path& program, const ChildOptions& options) override {
        return run_child(program, options);
    }
    // Traced, outside the launcher: its output is not read.
    std::optional<HugePageUse> run_for_huge_pages(const std::filesystem::path& program,
                                                  const ChildOptions& options) override {
        ExitMemoryOptions traced;
        traced.working_directory = options.working_directory;
        traced.cpu = options.cpu;
        traced.timeout_seconds = options.timeout_seconds.value_or(traced.timeout_seconds);
        return huge_pages_held(program, traced);
    }
};

}  // namespace matrix_bench
