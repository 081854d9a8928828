// What runs a build's program once for a case's rounds (case_rounds.hpp):
// in a `run` a child process; in the tests a script of outcomes. The
// rounds read the time from nothing else than what a run comes back with,
// its wall time, so the runner is also the case's clock: a script's wall
// times alone decide when a case's time is spent.
#pragma once

#include <filesystem>

#include "child_process.hpp"

namespace matrix_bench {

class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    // Throws, as run_child does, when the program cannot be started at all.
    virtual ChildRun run(const std::filesystem::path& program, const ChildOptions& options) = 0;
};

// Each run a child process, timed by the launcher (child_process.hpp).
class ChildProcessRunner final : public ProgramRunner {
public:
    ChildRun run(const std::filesystem::path& program, const ChildOptions& options) override {
        return run_child(program, options);
    }
};

}  // namespace matrix_bench
