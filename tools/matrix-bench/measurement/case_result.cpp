/*
 * Creates case results that carry their build, program, size and precision settings from the
 * start, and marks failures on them. failed_case gives one failed result per build, in the order
 * of settings.builds, for a failure that concerns the whole case.
 */
#include "case_result.hpp"

namespace matrix_bench {

CaseResult stamped_result(const SuiteSettings& settings, const Build& build, Program program,
                          std::int32_t n) {
    CaseResult result;
    result.build = build.name;
    result.program = program;
    result.n = n;
    result.precision = settings.stop.precision;
    // A fixed number of runs means that no precision was asked for, though the setting is still
    // copied.
    result.precision_asked = !settings.stop.runs;
    result.margin = settings.stop.margin;
    result.run_id = settings.run_id;
    return result;
}

std::vector<CaseResult> failed_case(const SuiteSettings& settings, Program program, std::int32_t n,
                                    FailureKind kind, const std::string& failure) {
    std::vector<CaseResult> results;
    for (const Build& build : settings.builds) {
        results.push_back(stamped_result(settings, build, program, n));
        fail(results.back(), kind, failure);
    }
    return results;
}

void fail(CaseResult& result, FailureKind kind, std::string text) {
    result.failure_kind = kind;
    result.failure = std::move(text);
}

}  // namespace matrix_bench
