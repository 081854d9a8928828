// A ProgramRunner for tests that starts nothing: each program has a script,
// a function from the number of its run (from 0, warm-ups included) and
// the run's options to how the run ends, and the wall times the scripts
// give are the only clock a case has. A hang ends at the run's timeout, as
// run_child ends one. Every run asked for is logged in order.
#pragma once

#include <signal.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "program_runner.hpp"

namespace test_support {

// A run that printed its timing line and exited with status 0.
inline matrix_bench::ChildRun printed(double kernel_ms, double wall_ms) {
    matrix_bench::ChildRun run;
    run.exit_status = 0;
    run.out = "{\"execution_time_ms\": " + std::to_string(kernel_ms) + "}\n";
    run.wall_ms = wall_ms;
    return run;
}

inline matrix_bench::ChildRun exited(int status, std::string err = "") {
    matrix_bench::ChildRun run;
    run.exit_status = status;
    run.err = std::move(err);
    run.wall_ms = 1;
    return run;
}

// Killed by a signal that matrix-bench did not send.
inline matrix_bench::ChildRun killed(int signal_number) {
    matrix_bench::ChildRun run;
    run.signal = signal_number;
    run.wall_ms = 1;
    return run;
}

// A program that never ends: the runner ends it at the timeout.
inline matrix_bench::ChildRun hangs() {
    matrix_bench::ChildRun run;
    run.timed_out = true;
    return run;
}

class ScriptedRunner final : public matrix_bench::ProgramRunner {
public:
    using Script =
        std::function<matrix_bench::ChildRun(int run, const matrix_bench::ChildOptions& options)>;
    struct Call {
        std::filesystem::path program;
        matrix_bench::ChildOptions options;
    };

    void script(const std::filesystem::path& program, Script script) {
        scripts_[program] = std::move(script);
    }
    // The same run, again and again.
    void script(const std::filesystem::path& program, const matrix_bench::ChildRun& every_run) {
        script(program, [every_run](int, const matrix_bench::ChildOptions&) { return every_run; });
    }

    matrix_bench::ChildRun run(const std::filesystem::path& program,
                               const matrix_bench::ChildOptions& options) override {
        calls_.push_back({program, options});
        matrix_bench::ChildRun run = scripts_.at(program)(runs_[program]++, options);
        if (run.timed_out) {
            run.exit_status = -1;
            run.signal = SIGKILL;
            run.wall_ms = options.timeout_seconds.value_or(0) * 1000;
        }
        return run;
    }

    // What run_for_huge_pages tells after its run; none by default.
    void tell_huge_pages(matrix_bench::HugePageUse use) { huge_pages_ = use; }
    std::optional<matrix_bench::HugePageUse> run_for_huge_pages(
        const std::filesystem::path& program, const matrix_bench::ChildOptions& options) override {
        ++huge_page_runs_;
        run(program, options);
        return huge_pages_;
    }
    int huge_page_runs() const { return huge_page_runs_; }

    const std::vector<Call>& calls() const { return calls_; }

private:
    std::optional<matrix_bench::HugePageUse> huge_pages_;
    int huge_page_runs_ = 0;
    std::map<std::filesystem::path, Script> scripts_;
    std::map<std::filesystem::path, int> runs_;
    std::vector<Call> calls_;
};

}  // namespace test_support
