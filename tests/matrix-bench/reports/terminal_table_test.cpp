// The table a run prints in a terminal: narrow, with at most three short
// lines under it and a line for each failure its cell cannot say whole.
#include "terminal_table.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "case_results.hpp"
#include "fixed_result_set.hpp"

using namespace matrix_bench;
using namespace test_support;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Display width: the table's dashes and × count one column each.
std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    for (unsigned char c : line) count += (c & 0xC0) != 0x80;
    return count;
}

// The table within `table_width`; under it at most three lines under 120
// characters, and one more for each failure whose reason is not in its cell
// (it says the reason whole, however long).
void expect_fits(const std::string& text, std::size_t table_width) {
    const std::vector<std::string> lines = lines_of(text);
    std::size_t under = 0;
    bool past_table = false;
    for (const std::string& line : lines) {
        if (line.rfind("|", 0) == 0) {
            EXPECT_LE(columns(line), table_width) << line;
        } else if (line.find(": FAILED: ") != std::string::npos) {
            past_table = true;
        } else if (!line.empty()) {
            past_table = true;
            ++under;
            EXPECT_LT(columns(line), 120u) << line;
        }
    }
    EXPECT_TRUE(past_table);
    EXPECT_LE(under, 3u) << text;
}

TEST(TerminalTable, TwoBuildsFitAndSayWhatIsWhere) {
    const matrix_bench::ResultSet set = report_fixture::fixed_result_set();
    std::vector<std::string> names;
    for (const auto& build : set.builds) names.push_back(build.name);
    const std::string text = terminal_table(compare_builds(names, set.results), "results.md");
    expect_fits(text, 130);
    EXPECT_NE(text.find("results exact; "), std::string::npos) << text;
    EXPECT_NE(text.find("the whole table: results.md"), std::string::npos) << text;
    EXPECT_NE(text.find("| geometric mean"), std::string::npos) << text;
}

// The share of each case's limit: in the terminal with one build, within
// 100 columns; with two it stays in results.md, and the table within 130.
TEST(TerminalTable, TheShareOfTheLimitWithOneBuildOnly) {
    const matrix_bench::ResultSet set = report_fixture::fixed_result_set();
    std::vector<CaseResult> base;
    for (const CaseResult& r : set.results)
        if (r.build == "base") base.push_back(r);
    const std::string one = terminal_table(compare_builds({"base"}, base), "results.md");
    expect_fits(one, 100);
    EXPECT_NE(one.find("| of limit |"), std::string::npos) << one;
    EXPECT_NE(one.find("| 0 %      |"), std::string::npos) << one;  // the fixture's tiny speeds
    const std::string two =
        terminal_table(compare_builds({"base", "fast"}, set.results), "results.md");
    EXPECT_EQ(two.find("of limit"), std::string::npos) << two;
}

TEST(TerminalTable, OneBuildEveryRowMarkedSaysWhy) {
    std::vector<CaseResult> results;
    for (std::int32_t n : {64, 128, 256}) {
        CaseResult r = exact_result("a", n, {9, 10, 11, 9, 10, 11, 8, 12, 10, 10, 9, 11});
        test_support::set_occasions(r, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5});
        r.stopped_by = StopReason::time_limit;
        results.push_back(r);
    }
    const std::string text = terminal_table(compare_builds({"a"}, results), "results.md");
    expect_fits(text, 100);
    EXPECT_NE(text.find("all 3 results exact"), std::string::npos) << text;
    EXPECT_NE(text.find("no median within ±1 %: this machine's speed moved by about"),
              std::string::npos)
        << text;
}

// Where every row is marked, the line says how far what the marks judge
// moved between occasions: a median follows the machine's speed, a ratio of
// one run does not, its pairs cancel that move.
TEST(TerminalTable, EveryRowMarkedSaysHowFarItsFiguresMoved) {
    const std::vector<double> machine{1.0, 1.1, 0.95, 1.2, 1.05, 0.9};     // moved by 33 %
    const std::vector<double> wobble{1.04, 0.96, 1.05, 0.95, 1.03, 0.97};  // b's own: 11 %
    const auto build = [&](const std::string& name, const std::string& run_id, bool wobbles) {
        std::vector<double> occasion_ms;
        for (std::size_t k = 0; k < machine.size(); ++k)
            occasion_ms.push_back(10 * machine[k] * (wobbles ? wobble[k] : 1));
        CaseResult r = over_occasions(name, occasion_ms, run_id);
        r.stopped_by = StopReason::time_limit;
        return r;
    };
    const struct {
        const char* name;
        std::vector<CaseResult> results;
        const char* line;
    } cases[] = {
        {"one build",
         {build("a", "run", false)},
         "!: no median within ±1 %: this machine's speed moved by about 33 % between occasions"},
        {"two builds of one run",
         {build("a", "run", false), build("b", "run", true)},
         "!: no ratio within ±1 %: the ratios themselves moved by about 11 % between occasions"},
        {"two saved runs",
         {build("a", "first", false), build("b", "second", true)},
         "!: no ratio within ±1 %: this machine's speed moved by about 33 % between occasions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> builds;
        for (const CaseResult& r : c.results) builds.push_back(r.build);
        const std::string text = terminal_table(compare_builds(builds, c.results), "results.md");
        expect_fits(text, builds.size() > 1 ? 130 : 100);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
}

// A failure's reason too long for its cell is said whole under the table,
// one line each; one that fits stays in its cell alone.
TEST(TerminalTable, FailuresTooLongForTheirCellAreSaidWholeUnderIt) {
    const std::string refusal = "needs 24.1 GiB of memory, 22.9 GiB available";
    CaseResult refused = exact_result("a", 46340, {});
    refused.failure = refusal;
    refused.failure_kind = FailureKind::refused_memory;
    CaseResult exited = exact_result("b", 46340, {});
    exited.failure = "exit status 1";
    exited.failure_kind = FailureKind::exit_status;
    const struct {
        const char* name;
        std::vector<std::string> builds;
        std::vector<CaseResult> results;
        std::vector<std::string> lines;  // under the table, whole
    } cases[] = {
        {"one build", {"a"}, {refused}, {"dense-product n=46340: FAILED: " + refusal}},
        {"two builds, one reason fits its cell",
         {"a", "b"},
         {refused, exited},
         {"a, dense-product n=46340: FAILED: " + refusal}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = terminal_table(compare_builds(c.builds, c.results), "results.md");
        expect_fits(text, c.builds.size() > 1 ? 130 : 100);
        EXPECT_EQ(text.find("..."), std::string::npos) << text;
        std::vector<std::string> failure_lines;
        for (const std::string& line : lines_of(text))
            if (line.find(": FAILED: ") != std::string::npos && line.rfind("|", 0) != 0)
                failure_lines.push_back(line);
        EXPECT_EQ(failure_lines, c.lines) << text;
        if (c.builds.size() > 1)
            EXPECT_NE(text.find("| FAILED: exit status 1 "), std::string::npos) << text;
    }
}

TEST(TerminalTable, VerdictSummaryCountsEachOutcome) {
    CaseResult exact = exact_result("a", 8, {1, 1, 1});
    CaseResult within = exact;
    within.n = 16;
    within.verdict.outcome = Verdict::Outcome::within_bound;
    CaseResult failed = exact;
    failed.n = 32;
    failed.failure = "exit status 1";
    EXPECT_EQ(verdict_summary(compare_builds({"a"}, {exact})), "1 result exact");
    EXPECT_EQ(verdict_summary(compare_builds({"a"}, {failed})), "0 of 1 result exact; 1 failed");
    EXPECT_EQ(verdict_summary(compare_builds({"a"}, {exact, within, failed})),
              "1 of 3 results exact; 1 failed, 1 within bound");

    // A second build whose result is within bound: its ratio carries ≠,
    // which the line under the table explains.
    CaseResult other = exact_result("b", 8, {1, 1, 1});
    EXPECT_EQ(other_work_note(compare_builds({"a", "b"}, {exact, other})), "");
    other.verdict.outcome = Verdict::Outcome::within_bound;
    const std::string text =
        terminal_table(compare_builds({"a", "b"}, {exact, other}), "results.md");
    EXPECT_NE(text.find("≠"), std::string::npos) << text;
    EXPECT_NE(text.find("1 within bound (≠: not the same work)"), std::string::npos) << text;
}

}  // namespace
