#include "suite_run.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "case_run.hpp"
#include "interrupts.hpp"
#include "occasion_order.hpp"
#include "size_ladder.hpp"

namespace matrix_bench {

namespace {

// Every case's results so far, case by case, builds in order.
std::vector<CaseResult> results_of(const std::vector<std::unique_ptr<CaseRun>>& cases) {
    std::vector<CaseResult> results;
    for (const auto& one_case : cases)
        results.insert(results.end(), one_case->results().begin(), one_case->results().end());
    return results;
}

// For the case at `c` before its first occasion: each build's reason to be
// left out, from its result at the largest smaller size of the same
// program among the cases before it (the first occasion's order ascends).
std::vector<std::string> ladder_reasons(const std::vector<std::unique_ptr<CaseRun>>& cases,
                                        std::size_t c, double limit_seconds) {
    const CaseRun& one_case = *cases[c];
    const CaseRun* smaller = nullptr;
    for (std::size_t i = 0; i < c; ++i)
        if (cases[i]->program() == one_case.program() && cases[i]->n() < one_case.n() &&
            (!smaller || cases[i]->n() > smaller->n()))
            smaller = cases[i].get();
    std::vector<std::string> reasons;
    if (!smaller) return reasons;
    for (const CaseResult& result : smaller->results())
        reasons.push_back(ladder_stop(result, one_case.n(), limit_seconds).value_or(""));
    return reasons;
}

}  // namespace

std::vector<CaseResult> run_suite(const SuiteSettings& settings, const SuiteCallbacks& callbacks,
                                  ProgramRunner& runner) {
    std::vector<std::int32_t> sizes = settings.sizes;
    if (settings.run_limit_seconds) std::sort(sizes.begin(), sizes.end());
    std::vector<std::unique_ptr<CaseRun>> cases;
    for (Program program : settings.programs)
        for (std::int32_t n : sizes)
            cases.push_back(std::make_unique<CaseRun>(settings, program, n, runner));
    const int occasions = planned_occasions(settings.stop);
    // Progress counts each case's occasions: [step/cases × occasions].
    const std::size_t steps = cases.size() * static_cast<std::size_t>(occasions);
    std::size_t step = 0;
    for (int occasion = 0; occasion < occasions && !interrupted(); ++occasion) {
        if (std::all_of(cases.begin(), cases.end(),
                        [](const auto& one_case) { return one_case->finished(); }))
            break;
        const std::optional<int> cpu =
            callbacks.cpu_for_occasion ? callbacks.cpu_for_occasion(occasion) : settings.cpu;
        for (std::size_t c : occasion_order(cases.size(), occasion, settings.seed)) {
            CaseRun& one_case = *cases[c];
            if (one_case.finished()) continue;
            if (interrupted()) break;
            const std::string label = fmt::format("[{}/{}] {} n={}: ", ++step, steps,
                                                  program_name(one_case.program()), one_case.n());
            if (occasion == 0 && settings.run_limit_seconds)
                one_case.leave_out(ladder_reasons(cases, c, *settings.run_limit_seconds));
            bool whole = true;
            try {
                whole = one_case.run_occasion(
                    occasion, cpu,
                    [&](const std::string& step) { callbacks.progress(label + step); },
                    callbacks.progress_each_round);
            } catch (const std::exception& error) {
                // No scratch directory, inputs that cannot be written, a
                // program that cannot be started: this case fails, the run goes on.
                if (interrupted()) break;
                cases[c] =
                    std::make_unique<CaseRun>(settings, one_case.program(), one_case.n(), runner);
                cases[c]->fail_whole(FailureKind::case_setup, error.what());
            }
            if (!whole) break;
            callbacks.results_so_far(results_of(cases));
            callbacks.occasion_of_case_done(cases[c]->program(), cases[c]->n(), occasion);
        }
    }
    return results_of(cases);
}

std::vector<CaseResult> run_suite(const SuiteSettings& settings, const SuiteCallbacks& callbacks) {
    ChildProcessRunner runner;
    return run_suite(settings, callbacks, runner);
}

}  // namespace matrix_bench
