// One case's runs over its occasions (see suite_run.hpp): the warm-up, the
// lockstep rounds of each occasion, what each run gives or how it failed,
// the progress text, and after each occasion whether the case stops and
// the label each build stops with (stop_rule.hpp). Programs run through a
// ProgramRunner, and each run goes where the case's files are placed
// (CaseWorkspace::place_run): nothing here touches a file or reads a clock,
// so the tests drive it with a scripted runner whose wall times decide the
// time limit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "case_fit.hpp"
#include "case_result.hpp"
#include "case_workspace.hpp"
#include "occasion_summary.hpp"
#include "program_runner.hpp"
#include "stop_rule.hpp"
#include "suite_run.hpp"

namespace matrix_bench {

using Progress = std::function<void(const std::string&)>;
// Where build `build`'s next run goes; `varied`: with a setup drawn for it.
using PlaceRun = std::function<RunPlacement(std::size_t build, bool varied)>;

class CaseRounds {
public:
    // A result per build of the settings, stamped for the case.
    CaseRounds(const SuiteSettings& settings, Program program, std::int32_t n, CaseFit fit,
               ProgramRunner& runner, PlaceRun place);

    // The warm-up runs of every build, unmeasured and not varied; false when
    // an interrupt stopped them.
    bool warm_up(std::optional<int> cpu, const Progress& progress);
    // One occasion's rounds, then the stop rule; false when an interrupt
    // stopped it. Progress tells each round, or with each_round false only
    // the first.
    bool run_occasion(int occasion, std::optional<int> cpu, const Progress& progress,
                      bool each_round);

    // Whether the case stopped: every build has its stop label or failed.
    bool finished() const { return finished_; }
    // The builds' results in order; the verification may fail one, which
    // then drops out of the rounds.
    std::vector<CaseResult>& results() { return results_; }

private:
    std::optional<MeasuredRun> run_once(std::size_t build, std::optional<int> cpu, bool varied);
    // A warm-up run through the runner's run_for_huge_pages, which keeps
    // in the build's result what it tells.
    void read_huge_pages(std::size_t build, std::optional<int> cpu);
    std::string round_progress(int occasion) const;
    CaseMeasure measure_after_occasion(int occasion);
    void label_stops(StopReason reason);

    const SuiteSettings& settings_;
    Program program_;
    CaseFit fit_;
    ProgramRunner& runner_;
    PlaceRun place_;
    std::vector<std::filesystem::path> programs_;  // each build's executable
    std::vector<CaseResult> results_;
    std::vector<double> measured_seconds_;  // each build's wall time of measured runs
    int rounds_ = 0;                        // measured rounds so far, over all occasions
    // Per build, its occasions as of the last one ended (none before).
    std::vector<OccasionSummary> summaries_;
    bool finished_ = false;
};

}  // namespace matrix_bench
