// The outcome of one conformance check on one program, as the table and the
// JSON file show it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "programs.hpp"

namespace matrix_bench {

struct CheckResult {
    // passed; failed; not_run: skipped because the program hung too often;
    // not_judged: run, but what the machine could measure cannot tell
    // (happened says why). It fails nothing, and passes nothing either.
    enum class Outcome { passed, failed, not_run, not_judged };
    std::string check;  // the check's name, such as "empty-input"
    Program program{};
    Outcome outcome = Outcome::passed;
    std::string expected;  // what the contract asks, in words
    std::string happened;  // filled where it failed: what the program did
    // Facts worth knowing that fail nothing: the policy seen, the timing
    // line's number format.
    std::vector<std::string> information;
};

// "passed", "failed", "not run" or "not judged": words that scripts parse.
std::string_view outcome_name(CheckResult::Outcome outcome);

}  // namespace matrix_bench
