// One case of `matrix-bench run` over its occasions (see suite_run.hpp):
// its scratch directory and inputs, which live from its first occasion to
// its last, each build's working directory and results, the lockstep
// rounds of each occasion and the verification of the results.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "case_fit.hpp"
#include "occasion_summary.hpp"
#include "scratch_directory.hpp"
#include "setup_variation.hpp"
#include "stop_rule.hpp"
#include "suite_run.hpp"

namespace matrix_bench {

// Every build's result for a case that failed as a whole.
std::vector<CaseResult> failed_case(const SuiteSettings& settings, Program program, std::int32_t n,
                                    FailureKind kind, const std::string& failure);

// The state of one build during a case.
struct BuildCase {
    const Build* build = nullptr;
    const CaseFit* fit = nullptr;     // the case's memory limit and estimates
    std::string stem;                 // the fixed start of its working directory's name
    std::filesystem::path directory;  // its working directory now: the name varies by run
    CaseResult result;
    double measured_seconds = 0;  // wall time of the measured runs so far
    std::string judged_digest;    // of the result its verdict was given on
};

// Where one run goes: the CPU, and the variation of its setup.
struct RunPlace {
    std::optional<int> cpu;
    SetupVariation* variation = nullptr;  // none: the setup is not varied (warm-ups)
};

// One case over its occasions.
class CaseRun {
public:
    CaseRun(const SuiteSettings& settings, Program program, std::int32_t n)
        : settings_(settings), program_(program), n_(n) {}

    Program program() const { return program_; }
    std::int32_t n() const { return n_; }
    bool finished() const { return finished_; }
    const std::vector<CaseResult>& results() const { return results_; }
    // The case fails as a whole; what it measured is dropped.
    void fail_whole(FailureKind kind, const std::string& text) {
        results_ = failed_case(settings_, program_, n_, kind, text);
        finished_ = true;
    }

    // Before the case's first occasion: the builds the size ladder leaves
    // out, by index, each with its reason (empty: measured).
    void leave_out(std::vector<std::string> reasons) { left_out_ = std::move(reasons); }

    // One occasion of the case; false when an interrupt stopped it, and the
    // case is left as it was after its last whole occasion.
    // Progress tells each round, or with each_round false only the first.
    bool run_occasion(int occasion, std::optional<int> cpu,
                      const std::function<void(const std::string&)>& progress, bool each_round);

private:
    // Generates the inputs and gives every build its working directory;
    // the case's results say why when that fails.
    bool prepare(const std::function<void(const std::string&)>& progress);
    bool all_left_out() const;
    bool warm_up(const RunPlace& place, const std::function<void(const std::string&)>& progress);
    std::string round_progress(int occasion) const;
    CaseMeasure measure_after_occasion(int occasion);
    void verify(const std::function<void(const std::string&)>& progress);
    void keep_results();

    const SuiteSettings& settings_;
    Program program_;
    std::int32_t n_;
    std::optional<CaseFit> fit_;  // set first thing at the first occasion
    std::optional<ScratchDirectory> scratch_;
    std::vector<std::string> files_;
    std::map<std::string, std::string> generated_;
    std::vector<BuildCase> entries_;
    std::vector<std::string> left_out_;  // by build; empty or missing: measured
    SetupVariation variation_{1};
    int rounds_ = 0;  // measured rounds so far, over all occasions
    // Per build, its occasions as of the last one ended (none before).
    std::vector<OccasionSummary> summaries_;
    bool finished_ = false;
    std::vector<CaseResult> results_;  // as of the last whole occasion
};

}  // namespace matrix_bench
