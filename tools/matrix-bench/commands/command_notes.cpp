/*
 * Gives the commands one form for their notes and warnings on standard error, and one rule for
 * turning results into an exit status.
 */
#include "command_notes.hpp"

#include <algorithm>
#include <iostream>

namespace matrix_bench {

void print_notes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) std::cerr << "matrix-bench: " << note << "\n";
}

std::vector<std::string> warnings(const std::vector<std::string>& texts) {
    std::vector<std::string> result;
    for (const std::string& text : texts) result.push_back("warning: " + text);
    return result;
}

// all_of holds for an empty list, so no results give 0; compare_command returns 1 for that case
// before it gets here.
int exit_status_of(const std::vector<CaseResult>& results) {
    return std::all_of(results.begin(), results.end(),
                       [](const CaseResult& result) { return result.succeeded(); })
               ? 0
               : 1;
}

}  // namespace matrix_bench
