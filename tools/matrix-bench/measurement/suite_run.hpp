// `matrix-bench run`: for each program and size, generate the inputs once,
// give every build a warm-up, then measure the builds in rotated rounds,
// each until its stop rule says enough, and verify each build's last result.
//
// Faults stay inside their case: a run that times out, a case that does not
// fit in the scratch space, the memory or the timeout (case_fit.hpp) or
// whose inputs cannot be made fails that case only. An interrupt (see interrupts.hpp) stops the suite after the running
// program is killed; the case it interrupted is dropped whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "builds.hpp"
#include "child_process.hpp"
#include "failure_kind.hpp"
#include "programs.hpp"
#include "stop_rule.hpp"
#include "verification.hpp"

namespace matrix_bench {

struct SuiteSettings {
    std::vector<Program> programs;
    std::vector<std::int32_t> sizes;
    // When each build stops measuring a case (stop_rule.hpp).
    StopRule stop;
    std::uint64_t seed = 1;
    std::vector<Build> builds;  // the first is the baseline
    // Longest wall time of one program run; none waits for ever.
    std::optional<double> timeout_seconds = 600;
    // Where each case's scratch directory is made.
    std::filesystem::path scratch_parent = "/tmp";
    // Every program run is pinned to this CPU.
    std::optional<int> cpu;
    // Runs the cases that the memory and time estimates would refuse
    // (case_fit.hpp); their programs still run under the memory limit.
    bool ignore_estimates = false;
};

// One build's figures for one case.
struct CaseResult {
    std::string build;
    Program program{};
    std::int32_t n = 0;
    std::vector<double> kernel_ms;  // one per measured run
    std::vector<double> wall_ms;
    long peak_resident_kib = 0;
    std::string failure;  // empty when every run succeeded
    FailureKind failure_kind = FailureKind::none;
    // What the failing run printed (see output_excerpt.hpp); empty otherwise.
    std::string failure_stderr;
    std::string failure_stdout;
    Verdict verdict;
    double precision = 0.01;  // the half-width asked for, a fraction of the median
    StopReason stopped_by = StopReason::none;  // none in results saved before it was recorded

    // An unchecked result (nothing to judge it against) does not fail a run.
    bool succeeded() const { return failure.empty() && verdict.outcome != Verdict::Outcome::wrong; }
};

// Parses the one line a successful run prints; nothing when it differs in
// any byte from {"execution_time_ms": <number>} and a line feed.
std::optional<double> parse_timing_line(const std::string& output);

struct SuiteCallbacks {
    // One line of text as each step starts.
    std::function<void(const std::string&)> progress = [](const std::string&) {};
    // Every build's result for a case, in build order, as soon as it is verified.
    std::function<void(const std::vector<CaseResult>&)> case_finished =
        [](const std::vector<CaseResult>&) {};
    // Asked before each case for the CPU to pin its runs to (nothing: not
    // pinned); when unset, every case uses the settings' cpu.
    std::function<std::optional<int>(Program, std::int32_t)> cpu_for_case;
};

// Runs every case and returns all results, case by case, builds in order.
// Stops early, returning the cases finished so far, once interrupted().
std::vector<CaseResult> run_suite(const SuiteSettings& settings, const SuiteCallbacks& callbacks);

// The failure shown for a run killed at its time limit: "timed out after 600 s".
std::string timeout_failure(double seconds);

// What went wrong with one run of a program, or nothing when it went right.
struct RunFailure {
    FailureKind kind;
    std::string text;
};
std::optional<RunFailure> run_failure(const ChildRun& run, std::optional<double> timeout_seconds);

}  // namespace matrix_bench
