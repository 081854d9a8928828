// Case results made by hand for tests of the comparison and the reports: an
// exact result of one build with the given kernel times, which are also its
// wall times, in one stretch until set_occasions spreads them over
// occasions, and the runs such a result is made of.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "comparison.hpp"

namespace test_support {

// Runs in rounds 0, 1, ... with these kernel times, each `wall_extra_ms`
// longer from the outside, all in occasion 0.
inline std::vector<matrix_bench::MeasuredRun> runs_of(const std::vector<double>& kernel_ms,
                                                      double wall_extra_ms = 0) {
    std::vector<matrix_bench::MeasuredRun> runs;
    for (std::size_t i = 0; i < kernel_ms.size(); ++i)
        runs.push_back(
            {kernel_ms[i], kernel_ms[i] + wall_extra_ms, 0, static_cast<int>(i), std::nullopt});
    return runs;
}

// Spreads the runs over occasions, one for each run.
inline void set_occasions(matrix_bench::CaseResult& result, const std::vector<int>& occasions) {
    for (std::size_t i = 0; i < occasions.size(); ++i) result.runs.at(i).occasion = occasions[i];
    result.spread = matrix_bench::RunSpread::over_occasions;
}

inline matrix_bench::CaseResult exact_result(
    const std::string& build, std::int32_t n, std::vector<double> kernel_ms,
    matrix_bench::Program program = matrix_bench::Program::dense_product) {
    matrix_bench::CaseResult r;
    r.build = build;
    r.program = program;
    r.n = n;
    r.runs = runs_of(kernel_ms);
    r.spread = matrix_bench::RunSpread::one_stretch;
    r.peak_resident_kib = 2048;
    r.verdict.outcome = matrix_bench::Verdict::Outcome::exact;
    return r;
}

// A build's runs as one run measures them over occasions: two rounds in
// each, about `occasion_ms` each (±0.1 %), under the run's id.
inline matrix_bench::CaseResult over_occasions(const std::string& build,
                                               const std::vector<double>& occasion_ms,
                                               const std::string& run_id) {
    std::vector<double> times;
    std::vector<int> occasions;
    for (std::size_t k = 0; k < occasion_ms.size(); ++k)
        for (double jitter : {0.999, 1.001}) {
            times.push_back(occasion_ms[k] * jitter);
            occasions.push_back(static_cast<int>(k));
        }
    matrix_bench::CaseResult r = exact_result(build, 64, times);
    set_occasions(r, occasions);
    r.run_id = run_id;
    return r;
}

inline const matrix_bench::BuildFigures& figures(const matrix_bench::Comparison& comparison,
                                                 std::size_t c, std::size_t b) {
    return comparison.cases.at(c).builds.at(b);
}

}  // namespace test_support
