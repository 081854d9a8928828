// `matrix-bench run`: the cases (program and size) are measured over several
// occasions, passes over all the cases still measured, in an order drawn
// anew for each pass (occasion_order.hpp), with the CPU chosen anew before
// each. A case's inputs are generated once, at its first occasion, and kept
// for the later ones; every build gets two warm-up runs then. In each
// occasion the builds run in lockstep rounds, one run each per round in
// mirrored order (round_order), as many rounds as the stop rule gives the
// occasion (stop_rule.hpp); after the occasion the case stops, all builds
// together, once it is answered or its time is spent. Each run's setup is
// varied (setup_variation.hpp). Each build's result is verified after its first
// occasion and again after its last.
//
// Faults stay inside their case: a run that times out, a case that does not
// fit in the scratch space, the memory or the timeout (case_fit.hpp) or
// whose inputs cannot be made fails that case only. An interrupt (see interrupts.hpp) stops the
// suite after the running program is killed; the occasion it interrupted is dropped, and each case
// keeps the occasions it had finished.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "builds.hpp"
#include "case_limit.hpp"
#include "child_process.hpp"
#include "failure_kind.hpp"
#include "measured_run.hpp"
#include "program_runner.hpp"
#include "programs.hpp"
#include "setup_variation.hpp"
#include "stop_rule.hpp"
#include "verification.hpp"

namespace matrix_bench {

// The longest wall time of one program run unless --timeout says otherwise.
inline constexpr double default_timeout_seconds = 600;

struct SuiteSettings {
    std::vector<Program> programs;
    std::vector<std::int32_t> sizes;
    // When each build stops measuring a case (stop_rule.hpp).
    StopRule stop;
    std::uint64_t seed = 1;
    std::vector<Build> builds;  // the first is the baseline
    // Longest wall time of one program run; none waits for ever.
    std::optional<double> timeout_seconds = default_timeout_seconds;
    // Where each case's scratch directory is made.
    std::filesystem::path scratch_parent = "/tmp";
    // Every program run is pinned to this CPU.
    std::optional<int> cpu;
    // Runs the cases that the memory and time estimates would refuse
    // (case_fit.hpp); their programs still run under the memory limit.
    bool ignore_estimates = false;
    // With a limit, each build climbs each program's sizes from the smallest
    // and is not measured at a size where one run would take longer
    // (size_ladder.hpp); the first occasion runs a program's sizes in
    // ascending order so that each step is predicted from the one below.
    std::optional<double> run_limit_seconds;
    // Names the invocation in its results, so that saved results can tell
    // the builds measured in the same rounds from builds measured apart.
    std::string run_id;
};

// One build's figures for one case.
struct CaseResult {
    std::string build;
    Program program{};
    std::int32_t n = 0;
    std::vector<MeasuredRun> runs;  // one per measured run, in round order
    RunSpread spread = RunSpread::over_occasions;
    long peak_resident_kib = 0;
    // The most huge pages (AnonHugePages) its program held, in its last
    // warm-up run, and whether it asked for them (a mapping
    // advised to take huge pages); none where they were not read.
    std::optional<long> huge_page_kib;
    std::optional<bool> huge_pages_asked;
    // The case's limit on the machine measured (case_limit.hpp); none where
    // the machine's limits were not measured.
    std::optional<CaseLimit> limit;
    std::string failure;  // empty when every run succeeded
    // Why the size ladder left this build out of the case (size_ladder.hpp):
    // not a failure, and no runs; empty where it was measured.
    std::string not_measured;
    FailureKind failure_kind = FailureKind::none;
    // What the failing run printed (see output_excerpt.hpp); empty otherwise.
    std::string failure_stderr;
    std::string failure_stdout;
    Verdict verdict;
    // The half-width asked for, a fraction of the median, and the margin of
    // the speed verdict against the baseline, as the run's stop rule had them.
    double precision = StopRule{}.precision;
    bool precision_asked = true;  // false with -r N, which asks for a count of runs instead
    double margin = StopRule{}.margin;
    StopReason stopped_by = StopReason::none;  // none in results saved before it was recorded
    // The invocation that measured it: results of one run are paired by it.
    // Empty in results of one stretch.
    std::string run_id;

    // An unchecked result (nothing to judge it against) does not fail a run.
    bool succeeded() const { return failure.empty() && verdict.outcome != Verdict::Outcome::wrong; }
    bool measured() const { return not_measured.empty(); }
};

// A result's kernel times by occasion (times_by_occasion); none for one
// stretch.
inline TimesByOccasion times_by_occasion(const CaseResult& result) {
    if (result.spread == RunSpread::one_stretch) return {};
    return times_by_occasion(result.runs);
}

struct SuiteCallbacks {
    // One line of text as each step starts.
    std::function<void(const std::string&)> progress = [](const std::string&) {};
    // Whether progress tells every round (for a line overwritten in place) or
    // only an occasion's first (for a log, which would otherwise get a line
    // per round).
    bool progress_each_round = true;
    // After each case's occasion, every case's results so far as run_suite
    // would return them: a case not yet begun has none, the others stand as
    // their last whole occasion left them, verified.
    std::function<void(const std::vector<CaseResult>&)> results_so_far =
        [](const std::vector<CaseResult>&) {};
    // Asked before each occasion (from 0) for the CPU to pin its runs to
    // (nothing: not pinned); when unset, every occasion uses the settings' cpu.
    std::function<std::optional<int>(int)> cpu_for_occasion;
    // Told after each case's occasion, for instance to probe the CPU.
    std::function<void(Program, std::int32_t, int)> occasion_of_case_done =
        [](Program, std::int32_t, int) {};
};

// Runs every case and returns all results, case by case, builds in order.
// Stops early, returning the cases finished so far, once interrupted().
// Each program run goes through `runner`: without one, a child process.
std::vector<CaseResult> run_suite(const SuiteSettings& settings, const SuiteCallbacks& callbacks,
                                  ProgramRunner& runner);
std::vector<CaseResult> run_suite(const SuiteSettings& settings, const SuiteCallbacks& callbacks);

}  // namespace matrix_bench
