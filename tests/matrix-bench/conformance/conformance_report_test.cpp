// The checks' outcomes as a table and as JSON: the words scripts parse, the
// counts, and a failure's expectation and what happened.
#include "conformance_report.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

namespace {

// One result for each of three outcomes, in a fixed order the tests rely on: they read the passed
// check at index 0 and the failed one at index 1, and cut the list to its first entry to get a
// list where everything passed.
std::vector<CheckResult> sample() {
    CheckResult passed{"empty-input",
                       Program::dense_product,
                       CheckResult::Outcome::passed,
                       "exit status 1",
                       "",
                       {"saw the quiet policy's silence"}};
    // The bar in what happened is deliberate: unescaped, it would end the table cell early, so the
    // table test expects it as \| in the row.
    CheckResult failed{"trailing-bytes",
                       Program::gauss_jordan,
                       CheckResult::Outcome::failed,
                       "exit status 0",
                       "exit status 1 | on valid inputs",
                       {}};
    // What happened already starts with the outcome's words, and the table is expected to show it
    // without the "expected ...; happened: ..." frame that a failed check gets.
    CheckResult skipped{"short-data",
                        Program::dense_addition,
                        CheckResult::Outcome::not_run,
                        "exit status 1",
                        "not run: 2 runs reached the time limit",
                        {}};
    return {passed, failed, skipped};
}

// Rows are searched for one by one in the whole text, so the test fixes each row's cells but not
// the order of the rows or the heading above them.
TEST(ConformanceReport, TableRowsAndCounts) {
    const std::string table = conformance_table(sample());
    EXPECT_NE(
        table.find("| dense-product | empty-input | passed | saw the quiet policy's silence |"),
        std::string::npos)
        << table;
    EXPECT_NE(table.find("| gauss-jordan | trailing-bytes | failed | expected exit status 0; "
                         "happened: exit status 1 \\| on valid inputs |"),
              std::string::npos)
        << table;
    // Only the start of the row is matched, up to the number of runs; the rest of the reason is
    // left open.
    EXPECT_NE(table.find("| dense-addition | short-data | not run | not run: 2 runs"),
              std::string::npos);
    EXPECT_NE(table.find("3 checks: 1 passed, 1 failed, 1 not run."), std::string::npos);
}

// The outcome words serve as values and as keys of the counts, with their space, as in "not run";
// a script that reads the JSON depends on this spelling.
TEST(ConformanceReport, JsonHoldsEveryCheckAndTheCounts) {
    ConformSettings settings;
    settings.directory = "ports/rust";
    settings.policy = PolicyExpectation::quiet;
    const nlohmann::json json = conformance_json(settings, sample());
    EXPECT_EQ(json.at("directory"), "ports/rust");
    EXPECT_EQ(json.at("policy"), "quiet");
    // False because the sample holds a failed check and one that was not run.
    EXPECT_EQ(json.at("passed"), false);
    EXPECT_EQ(json.at("counts").at("not run"), 1);
    ASSERT_EQ(json.at("checks").size(), 3u);
    const auto& failed = json.at("checks").at(1);
    EXPECT_EQ(failed.at("program"), "gauss-jordan");
    EXPECT_EQ(failed.at("check"), "trailing-bytes");
    EXPECT_EQ(failed.at("outcome"), "failed");
    EXPECT_EQ(failed.at("expected"), "exit status 0");
    EXPECT_EQ(json.at("checks").at(0).at("information").at(0), "saw the quiet policy's silence");
}

TEST(ConformanceReport, AllPassedOnlyWithoutFailedOrSkippedChecks) {
    std::vector<CheckResult> results = sample();
    EXPECT_FALSE(all_passed(results));
    // Keeps the passed check alone, so the same call now gives true.
    results.resize(1);
    EXPECT_TRUE(all_passed(results));
}

// A check the machine could not decide fails nothing but is never counted
// as passed; the counts line names it only where there is one, so that it
// reads as before otherwise.
TEST(ConformanceReport, NotJudgedIsItsOwnOutcomeAndFailsNothing) {
    std::vector<CheckResult> results = sample();
    results.resize(1);
    // With no undecided check in the list the words must appear nowhere in the table, neither in a
    // row nor in the counts line.
    EXPECT_EQ(conformance_table(results).find("not judged"), std::string::npos);
    results.push_back({"single-thread",
                       Program::dense_addition,
                       CheckResult::Outcome::not_judged,
                       "the kernel on one thread",
                       "not judged: the kernel is too short to tell",
                       {}});
    // One passed and one not judged still count as all passed, unlike a check that was not run.
    EXPECT_TRUE(all_passed(results));
    const std::string table = conformance_table(results);
    EXPECT_NE(table.find("| dense-addition | single-thread | not judged | not judged: the kernel "
                         "is too short to tell |"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("2 checks: 1 passed, 0 failed, 0 not run, 1 not judged."),
              std::string::npos)
        << table;
    const nlohmann::json json = conformance_json({}, results);
    EXPECT_EQ(json.at("counts").at("passed"), 1);
    EXPECT_EQ(json.at("counts").at("not judged"), 1);
    EXPECT_EQ(json.at("checks").at(1).at("outcome"), "not judged");
}

}  // namespace
