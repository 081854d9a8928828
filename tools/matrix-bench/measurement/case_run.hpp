// One case of `matrix-bench run` over its occasions (see suite_run.hpp): its
// files (case_workspace.hpp), which live from its first occasion to its
// last, and its rounds (case_rounds.hpp), with the verification of the
// results after the first occasion and the last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "case_fit.hpp"
#include "case_result.hpp"
#include "case_rounds.hpp"
#include "case_workspace.hpp"
#include "program_runner.hpp"
#include "suite_run.hpp"

namespace matrix_bench {

class CaseRun {
public:
    CaseRun(const SuiteSettings& settings, Program program, std::int32_t n, ProgramRunner& runner)
        : settings_(settings), program_(program), n_(n), runner_(runner) {}
    CaseRun(const CaseRun&) = delete;  // its rounds place runs in its workspace
    CaseRun& operator=(const CaseRun&) = delete;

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
    bool run_occasion(int occasion, std::optional<int> cpu, const Progress& progress,
                      bool each_round);

private:
    // Refuses a case that cannot fit, generates the inputs and gives every
    // build its working directory; the case's results say why when that
    // fails.
    bool prepare(const Progress& progress);
    bool all_left_out() const;

    const SuiteSettings& settings_;
    Program program_;
    std::int32_t n_;
    ProgramRunner& runner_;
    std::optional<CaseWorkspace> workspace_;
    std::optional<CaseRounds> rounds_;   // set once the case is prepared
    std::vector<std::string> left_out_;  // by build; empty or missing: measured
    bool finished_ = false;
    std::vector<CaseResult> results_;  // as of the last whole occasion
};

}  // namespace matrix_bench
