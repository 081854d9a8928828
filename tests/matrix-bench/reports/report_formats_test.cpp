// What each report makes of a comparison: ratios, tildes and `n/a` in the
// table, verdict texts, names that could break a format, noisy and
// incomplete runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "comparison.hpp"
#include "report_csv.hpp"
#include "report_json.hpp"
#include "report_markdown.hpp"
#include "report_plots.hpp"
#include "saved_results.hpp"

using namespace matrix_bench;

namespace {

CaseResult result(const std::string& build, std::int32_t n, std::vector<double> kernel_ms) {
    CaseResult r;
    r.build = build;
    r.program = Program::dense_product;
    r.n = n;
    r.wall_ms = kernel_ms;
    r.kernel_ms = std::move(kernel_ms);
    r.peak_resident_kib = 2048;
    r.verdict.outcome = Verdict::Outcome::exact;
    return r;
}

TEST(Comparison, MarkdownShowsRatiosTildesAndWhyTestsCannotDecide) {
    const Comparison significant =
        compare_builds({"base", "fast"}, {result("base", 64, {10, 10.2, 10.1, 10.3, 10.4, 10.6}),
                                          result("fast", 64, {5, 5.1, 5.2, 5.05, 5.15, 5.3})});
    const std::string table = comparison_markdown(significant);
    EXPECT_NE(table.find("| 2.000× "), std::string::npos) << table;
    EXPECT_NE(table.find("| geometric mean | "), std::string::npos) << table;
    EXPECT_EQ(table.find("n/a"), std::string::npos) << table;

    const Comparison hopeless = compare_builds(
        {"base", "fast"}, {result("base", 64, {10, 11, 12}), result("fast", 64, {1, 2, 3})});
    const std::string short_table = comparison_markdown(hopeless);
    EXPECT_NE(short_table.find("| n/a "), std::string::npos) << short_table;
    EXPECT_NE(short_table.find("with 3 and 3 runs the U test can never reach p < 0.05"),
              std::string::npos)
        << short_table;
    EXPECT_NE(short_table.find("(75.0 %)"), std::string::npos) << short_table;

    // One build: no comparison column and no geometric mean.
    const std::string single =
        comparison_markdown(compare_builds({"base"}, {result("base", 64, {1})}));
    EXPECT_EQ(single.find("vs "), std::string::npos) << single;
    EXPECT_EQ(single.find("geometric mean |"), std::string::npos) << single;
}

TEST(Comparison, VerdictTexts) {
    CaseResult r = result("base", 8, {1});
    EXPECT_EQ(verdict_text(r), "exact");
    r.verdict.outcome = Verdict::Outcome::within_bound;
    r.verdict.differing_elements = 1;
    r.verdict.largest_ulp_difference = 1;
    EXPECT_EQ(verdict_text(r), "within bound (1 element, 1 ulp)");
    r.verdict.differing_elements = 12;
    EXPECT_EQ(verdict_text(r), "within bound (12 elements, 1 ulp)");
    r.failure = "exit status 1";
    EXPECT_EQ(verdict_text(r), "FAILED: exit status 1");
}

TEST(Comparison, UserChosenBuildNamesCannotBreakTheReports) {
    const std::string name = "a|b\",c\\d'e";
    const Comparison comparison = compare_builds(
        {"base", name}, {result("base", 64, {1, 2, 3, 4}), result(name, 64, {1, 2, 3, 4})});

    // Markdown: the '|' is escaped, so every line has the same number of cells.
    const std::string table = comparison_markdown(comparison);
    EXPECT_NE(table.find("a\\|b"), std::string::npos) << table;

    // CSV: the name is one quoted field.
    EXPECT_NE(results_csv({ResultSet{}, comparison}).find("\"a|b\"\",c\\d'e\""), std::string::npos);

    // gnuplot: the name appears in data files only, without quotes or
    // backslashes that could end the header string; the script never has it.
    const auto files = plot_files({ResultSet{}, comparison});
    ASSERT_TRUE(files.count("plot.gp"));
    EXPECT_EQ(files.at("plot.gp").find("a|b"), std::string::npos);
    const std::string& data = files.at("throughput-dense-product.dat");
    EXPECT_NE(data.find("\"a|b_,c_d'e\""), std::string::npos) << data;
}

// MAD 1 on a median of 10 is 10 %: noisy. MAD 0.1 is 1 %: steady. Two runs
// are not judged.
TEST(Comparison, NoisyCasesAreMarkedInEveryReport) {
    const Comparison comparison =
        compare_builds({"a"}, {result("a", 8, {10, 11, 12, 9, 8}), result("a", 16, {10, 10.1, 9.9}),
                               result("a", 32, {10, 20})});
    const std::string markdown = comparison_markdown(comparison);
    EXPECT_NE(markdown.find("| 10 !"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("!: noisy"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("(up to 10.0 % here)"), std::string::npos) << markdown;
    EXPECT_EQ(comparison_markdown(compare_builds({"a"}, {result("a", 8, {10, 10, 10})})).find("!"),
              std::string::npos);

    const nlohmann::json document = results_document({ResultSet{}, comparison});
    const auto& entries = document["results"];
    EXPECT_EQ(entries[0]["noisy"], true);
    EXPECT_DOUBLE_EQ(entries[0]["kernel_ms_mad"].get<double>(), 1.0);
    EXPECT_EQ(entries[1]["noisy"], false);
    EXPECT_FALSE(entries[2].contains("noisy"));

    const std::string csv = results_csv({ResultSet{}, comparison});
    EXPECT_NE(csv.find(",noisy,kernel_ms_mad,failure_kind\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",true,1,\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",false,0.09"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",,,\n"), std::string::npos) << csv;
}

// While a run goes on, and once a signal stopped it, its files say so; a
// comparison of such a file notes it.
TEST(Comparison, IncompleteRunsAreMarked) {
    ResultSet set;
    set.builds = {{"a", "/dir", "gcc", "-O2", {}}};
    set.results = {result("a", 8, {1, 2, 3})};
    set.complete = false;
    set.planned_cases = 3;
    const Comparison comparison = compare_builds({"a"}, set.results);
    EXPECT_NE(results_markdown({set, comparison})
                  .find("# matrix-bench results (incomplete)\n\n- Incomplete: 1 of 3 cases "
                        "finished so far"),
              std::string::npos);
    nlohmann::json document = results_document({set, comparison});
    EXPECT_EQ(document["complete"], false);
    EXPECT_TRUE(document["interrupted_by"].is_null());

    set.interrupted_by = SIGINT;
    EXPECT_NE(results_markdown({set, comparison})
                  .find("- Incomplete: interrupted by SIGINT; 1 of 3 cases finished"),
              std::string::npos);
    document = results_document({set, comparison});
    EXPECT_EQ(document["interrupted_by"], "SIGINT");

    const SavedRun saved = parse_saved_results(document.dump(), "dir/results.json");
    const ResultSet combined = combine_saved_runs({saved, saved});
    EXPECT_NE(std::find(combined.notes.begin(), combined.notes.end(),
                        "dir is incomplete (interrupted by SIGINT)"),
              combined.notes.end());
}

}  // namespace
