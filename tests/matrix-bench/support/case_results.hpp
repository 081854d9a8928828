// Case results made by hand for tests of the comparison and the reports: an
// exact result of one build with the given kernel times, which are also its
// wall times.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "comparison.hpp"

namespace test_support {

inline matrix_bench::CaseResult exact_result(const std::string& build, std::int32_t n,
                                             std::vector<double> kernel_ms,
                                             matrix_bench::Program program =
                                                 matrix_bench::Program::dense_product) {
    matrix_bench::CaseResult r;
    r.build = build;
    r.program = program;
    r.n = n;
    r.wall_ms = kernel_ms;
    r.kernel_ms = std::move(kernel_ms);
    r.peak_resident_kib = 2048;
    r.verdict.outcome = matrix_bench::Verdict::Outcome::exact;
    return r;
}

inline const matrix_bench::BuildFigures& figures(const matrix_bench::Comparison& comparison,
                                                 std::size_t c, std::size_t b) {
    return comparison.cases.at(c).builds.at(b);
}

}  // namespace test_support
