// A build's result for a case as it starts, stamped with the case and the
// stop rule it is measured under, and a failure written into one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite_run.hpp"

namespace matrix_bench {

// The one place where a result is given its build, case, stop rule and run.
CaseResult stamped_result(const SuiteSettings& settings, const Build& build, Program program,
                          std::int32_t n);

// Every build's result for a case that failed as a whole.
std::vector<CaseResult> failed_case(const SuiteSettings& settings, Program program, std::int32_t n,
                                    FailureKind kind, const std::string& failure);

void fail(CaseResult& result, FailureKind kind, std::string text);

// Neither failed nor left out by the size ladder.
inline bool still_running(const CaseResult& result) {
    return result.failure.empty() && result.measured();
}

}  // namespace matrix_bench
