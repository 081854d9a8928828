/*
 * Turns each outcome into the words that reports print.
 */
#include "check_result.hpp"

namespace matrix_bench {

std::string_view outcome_name(CheckResult::Outcome outcome) {
    switch (outcome) {
        case CheckResult::Outcome::passed:
            return "passed";
        case CheckResult::Outcome::failed:
            return "failed";
        case CheckResult::Outcome::not_run:
            return "not run";
        case CheckResult::Outcome::not_judged:
            return "not judged";
    }
    // Reached only by a value outside the enumeration, which then reads as a failure.
    return "failed";
}

}  // namespace matrix_bench
