/*
 * Renders a list of check results as a Markdown table and as JSON. Both count the outcomes with
 * the same helper and take their words from outcome_name, so the two agree. The table shortens
 * each result to one details cell, while the JSON keeps the expected and happened texts whatever
 * the outcome. Neither changes or reorders the results.
 */
#include "conformance_report.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace matrix_bench {

namespace {

// A bare | would end the table cell early, so "a|b" becomes "a\|b". Only the details pass through
// here; the other columns are written as they are.
std::string cell(const std::string& text) {
    std::string escaped;
    for (char c : text) escaped += c == '|' ? std::string("\\|") : std::string(1, c);
    return escaped;
}

// What was expected is told for failures alone; a passed check shows just its information, and an
// empty cell if it has none.
std::string details(const CheckResult& result) {
    std::string text;
    if (result.outcome == CheckResult::Outcome::failed)
        text = "expected " + result.expected + "; happened: " + result.happened;
    else if (result.outcome == CheckResult::Outcome::not_run ||
             result.outcome == CheckResult::Outcome::not_judged)
        text = result.happened;
    // The separator is left out while the text is empty, so a passed check's first fact does not
    // start with "; ".
    for (const std::string& information : result.information)
        text += (text.empty() ? "" : "; ") + information;
    return text;
}

std::size_t count(const std::vector<CheckResult>& results, CheckResult::Outcome outcome) {
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(),
                      [&](const CheckResult& r) { return r.outcome == outcome; }));
}

}  // namespace

bool all_passed(const std::vector<CheckResult>& results) {
    // Checks that were not judged do not count against the result, and an empty list passes.
    return count(results, CheckResult::Outcome::failed) == 0 &&
           count(results, CheckResult::Outcome::not_run) == 0;
}

std::string conformance_table(const std::vector<CheckResult>& results) {
    std::string text = "| program | check | outcome | details |\n|---|---|---|---|\n";
    for (const CheckResult& result : results)
        text += fmt::format("| {} | {} | {} | {} |\n", program_name(result.program), result.check,
                            outcome_name(result.outcome), cell(details(result)));
    // The first number counts every result, those not judged included, so the three that follow
    // can add up to less.
    text += fmt::format("\n{} checks: {} passed, {} failed, {} not run", results.size(),
                        count(results, CheckResult::Outcome::passed),
                        count(results, CheckResult::Outcome::failed),
                        count(results, CheckResult::Outcome::not_run));
    // Named only where there are any, so that the line stays as it was.
    if (const std::size_t not_judged = count(results, CheckResult::Outcome::not_judged))
        text += fmt::format(", {} not judged", not_judged);
    text += ".\n";
    return text;
}

nlohmann::json conformance_json(const ConformSettings& settings,
                                const std::vector<CheckResult>& results) {
    // Made an array from the start: with no results the file then holds [] and not null.
    nlohmann::json checks = nlohmann::json::array();
    for (const CheckResult& result : results)
        checks.push_back({{"program", program_name(result.program)},
                          {"check", result.check},
                          {"outcome", outcome_name(result.outcome)},
                          {"expected", result.expected},
                          {"happened", result.happened},
                          {"information", result.information}});
    // "not judged" is among the counts even at 0, unlike in the table's last line, so scripts find
    // the same keys each time.
    return {{"directory", settings.directory.string()},
            {"suffix", settings.suffix},
            {"policy", policy_expectation_name(settings.policy)},
            {"timeout_seconds", settings.timeout_seconds},
            {"passed", all_passed(results)},
            {"counts",
             {{"passed", count(results, CheckResult::Outcome::passed)},
              {"failed", count(results, CheckResult::Outcome::failed)},
              {"not run", count(results, CheckResult::Outcome::not_run)},
              {"not judged", count(results, CheckResult::Outcome::not_judged)}}},
            {"checks", checks}};
}

}  // namespace matrix_bench
