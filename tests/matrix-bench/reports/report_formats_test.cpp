// What each report makes of a comparison: ratios, tildes and `n/a` in the
// table, summaries only from verified cases, the geometric mean's interval,
// verdict texts, names that could break a format, the precision mark and
// incomplete runs.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <nlohmann/json.hpp>
#include <optional>

#include "case_results.hpp"
#include "cell_texts.hpp"
#include "comparison.hpp"
#include "comparison_table.hpp"
#include "ratio_figure.hpp"
#include "report_csv.hpp"
#include "report_json.hpp"
#include "report_markdown.hpp"
#include "report_plots.hpp"
#include "saved_results.hpp"

using namespace matrix_bench;

namespace {

CaseResult result(const std::string& build, std::int32_t n, std::vector<double> kernel_ms) {
    return test_support::exact_result(build, n, std::move(kernel_ms));
}

using test_support::figures;

// A wrong, unchecked or failed result on either side gives no ratio, no part
// in the mean and no plotted point: a fast wrong answer is no speed-up.
TEST(Comparison, SummariesOnlyFromCasesVerifiedOnBothSides) {
    const std::vector<double> slow{10, 10.1, 10.2, 10.3, 10.4, 10.5};
    const std::vector<double> fast{5, 5.05, 5.1, 5.15, 5.2, 5.25};
    CaseResult wrong_baseline = result("base", 64, slow);
    wrong_baseline.verdict.outcome = Verdict::Outcome::wrong;
    CaseResult failed_baseline = result("base", 128, slow);
    failed_baseline.failure = "exit status 1";
    CaseResult unchecked_other = result("other", 256, fast);
    unchecked_other.verdict.outcome = Verdict::Outcome::unchecked;
    const Comparison comparison = compare_builds(
        {"base", "other"},
        {wrong_baseline, result("other", 64, {0.005, 0.005, 0.005, 0.005, 0.005, 0.005}),
         failed_baseline, result("other", 128, fast), result("base", 256, slow), unchecked_other,
         result("base", 512, slow), result("other", 512, fast)});
    for (std::size_t c : {0, 1, 2}) {
        SCOPED_TRACE(comparison.cases.at(c).n);
        EXPECT_EQ(figures(comparison, c, 1).standing, Standing::not_measured);
        EXPECT_FALSE(figures(comparison, c, 1).ratio);
    }
    EXPECT_FALSE(figures(comparison, 0, 0).throughput);  // wrong
    EXPECT_FALSE(figures(comparison, 2, 1).throughput);  // unchecked
    ASSERT_EQ(comparison.means.size(), 1u);
    EXPECT_EQ(comparison.means[0].cases, 1);
    EXPECT_NEAR(comparison.means[0].ratio, median(slow) / median(fast), 1e-12);

    const auto files = plot_files(comparison);
    // n, then value, low and high per build: the wrong baseline at 64 and the
    // unchecked other at 256 are missing, as are the ratios of 64 to 256.
    EXPECT_NE(files.at("throughput-dense-product.dat").find("\n64 - - - "), std::string::npos)
        << files.at("throughput-dense-product.dat");
    EXPECT_NE(files.at("throughput-dense-product.dat").find(" - - -\n512 "), std::string::npos)
        << files.at("throughput-dense-product.dat");
    const std::string& relative = files.at("relative-dense-product.dat");
    EXPECT_NE(relative.find("\n0 - - - -\n1 - - - -\n2 - - - -\n3 "), std::string::npos)
        << relative;
    EXPECT_NE(relative.find("\"baseline: base\""), std::string::npos) << relative;
}

TEST(Comparison, GeometricMeanIsUndecidedWhenItsIntervalIncludesOne) {
    // Each case alone is undecided, and so is their mean, though its point
    // estimate is far from 1.
    const Comparison overlapping =
        compare_builds({"base", "other"}, {result("base", 64, {10, 14, 12, 9, 13, 11, 10.5}),
                                           result("other", 64, {8, 12, 9, 13, 10, 7, 9.5}),
                                           result("base", 128, {20, 28, 24, 18, 26, 22, 21}),
                                           result("other", 128, {16, 24, 18, 26, 20, 14, 19})});
    ASSERT_EQ(overlapping.means.size(), 1u);
    const GeometricMean& mean = overlapping.means[0];
    ASSERT_TRUE(mean.interval);
    EXPECT_GT(mean.ratio, 1.1);
    EXPECT_LT(mean.interval->low, 1);
    EXPECT_FALSE(mean.significant());
    const std::string table = comparison_markdown(overlapping);
    EXPECT_NE(table.find(fmt::format("| {}× undecided (", ratio_figure(mean.ratio))),
              std::string::npos)
        << table;
    ResultSet set;
    set.builds = {{"base", "/dir", "gcc", "-O2", {}}};
    const auto document = results_document({set, overlapping});
    EXPECT_EQ(document["geometric_means"][0]["significant"], false);
    EXPECT_EQ(document["geometric_means"][0]["speed_verdict"], "undecided");

    // Clearly apart: the mean is shown with its interval.
    const Comparison apart =
        compare_builds({"base", "other"}, {result("base", 64, {10, 10.2, 10.1, 10.3, 10.4, 10.6}),
                                           result("other", 64, {5, 5.1, 5.2, 5.05, 5.15, 5.3})});
    ASSERT_TRUE(apart.means.at(0).significant());
    EXPECT_LT(apart.means[0].interval->low, 2);
    EXPECT_GT(apart.means[0].interval->high, 2);

    // One run each: no interval, so no claim either way.
    const Comparison single_runs =
        compare_builds({"base", "other"}, {result("base", 64, {10}), result("other", 64, {5})});
    EXPECT_FALSE(single_runs.means.at(0).interval);
    EXPECT_NE(comparison_markdown(single_runs).find("| n/a (2.00×, no interval, 1 case) |"),
              std::string::npos)
        << comparison_markdown(single_runs);
}

TEST(Comparison, MarkdownShowsRatiosVerdictsAndWhereNoIntervalExists) {
    const Comparison significant =
        compare_builds({"base", "fast"}, {result("base", 64, {10, 10.2, 10.1, 10.3, 10.4, 10.6}),
                                          result("fast", 64, {5, 5.1, 5.2, 5.05, 5.15, 5.3})});
    const std::string table = comparison_markdown(significant);
    EXPECT_NE(table.find("| 2.00× faster (1.93–2.08) "), std::string::npos) << table;
    EXPECT_NE(table.find("| geometric mean | "), std::string::npos) << table;
    EXPECT_NE(table.find("| 2.00× faster (1.93–2.08, 1 case) |"), std::string::npos) << table;
    EXPECT_EQ(table.find("n/a"), std::string::npos) << table;

    // Three runs each: an interval of 75 %, read as such.
    const Comparison few = compare_builds(
        {"base", "fast"}, {result("base", 64, {10, 11, 12}), result("fast", 64, {1, 2, 3})});
    const std::string short_table = comparison_markdown(few);
    EXPECT_NE(short_table.find("(75.0 %)"), std::string::npos) << short_table;

    // One run each: no interval.
    const Comparison single_runs =
        compare_builds({"base", "fast"}, {result("base", 64, {10}), result("fast", 64, {1})});
    const std::string single_run_table = comparison_markdown(single_runs);
    EXPECT_NE(single_run_table.find("| n/a "), std::string::npos) << single_run_table;
    EXPECT_NE(single_run_table.find("n/a: too few runs or occasions"), std::string::npos)
        << single_run_table;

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

// The note that points to `conform` names the builds whose programs failed or
// computed a wrong result, never one whose case was refused or lost to the
// machine.
TEST(Comparison, ConformNoteNamesOnlyBuildsWhoseProgramsFailed) {
    const std::string note = "a program failed or a result is wrong; `matrix-bench conform";
    const struct {
        FailureKind kind;
        Verdict::Outcome outcome;
        bool named;
    } cases[] = {
        {FailureKind::exit_status, Verdict::Outcome::exact, true},
        {FailureKind::killed_by_signal, Verdict::Outcome::exact, true},
        {FailureKind::unknown, Verdict::Outcome::exact, true},
        {FailureKind::none, Verdict::Outcome::wrong, true},
        {FailureKind::refused_memory, Verdict::Outcome::exact, false},
        {FailureKind::refused_time, Verdict::Outcome::exact, false},
        {FailureKind::no_room, Verdict::Outcome::exact, false},
        {FailureKind::inputs_changed, Verdict::Outcome::exact, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(failure_kind_name(c.kind)));
        CaseResult other = result("other", 64, {5, 5, 5});
        if (c.kind != FailureKind::none) {
            other.failure = "it failed";
            other.failure_kind = c.kind;
        }
        other.verdict.outcome = c.outcome;
        const std::string table = comparison_markdown(
            compare_builds({"base", "other"}, {result("base", 64, {10, 10, 10}), other}));
        EXPECT_EQ(table.find("other: " + note) != std::string::npos, c.named) << table;
        EXPECT_EQ(table.find("base: " + note), std::string::npos) << table;
    }
}

// No case measured, no figures to explain: the table keeps only its rows.
TEST(Comparison, TableWithoutMeasuredCasesExplainsNoFigures) {
    CaseResult refused = result("base", 46340, {});
    refused.failure = "needs 24.0 GiB of memory, 22.8 GiB available";
    refused.failure_kind = FailureKind::refused_memory;
    CaseResult failed = result("base", 64, {});
    failed.failure = "exit status 1";
    failed.failure_kind = FailureKind::exit_status;
    const std::string table = comparison_markdown(compare_builds({"base"}, {failed, refused}));
    EXPECT_NE(table.find("FAILED: needs 24.0 GiB"), std::string::npos) << table;
    EXPECT_EQ(table.find("kernel ms and wall ms are medians"), std::string::npos) << table;
    EXPECT_EQ(table.find("kernel ms: "), std::string::npos) << table;
    // The notes left stand apart from the table.
    EXPECT_NE(table.find("|\n\nbase: a program failed"), std::string::npos) << table;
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
    const auto files = plot_files(comparison);
    ASSERT_TRUE(files.count("plot.gp"));
    EXPECT_EQ(files.at("plot.gp").find("a|b"), std::string::npos);
    const std::string& data = files.at("throughput-dense-product.dat");
    EXPECT_NE(data.find("\"a|b_,c_d'e\""), std::string::npos) << data;
}

// One rule marks a case: its interval is wider than the precision asked for.
// The spread figures stay in the CSV and JSON.
// The mark and precision_reached judge what the run asked for: one build's
// median, or each ratio's precision or verdict, and for the baseline's row
// every ratio against it; a case the stop rule ended on its precision is
// answered, whatever its figures say.
TEST(ImprecisionMark, JudgesWhatTheRunAskedFor) {
    struct Row {
        std::optional<double> half_width;    // of the median, none below 6 runs
        std::optional<RatioEstimate> ratio;  // called with the default margin
        Standing standing;
        StopReason stopped_by;
        bool paired = false;  // a ratio of the builds' own run
        bool asked = true;    // false with -r N
    };
    struct Case {
        const char* name;
        bool several;
        Row row;
        std::optional<Row> other;  // a build against the baseline row
        std::optional<bool> reached;
        bool marked;
    };
    const RatioEstimate wide{1.01, 0.95, 1.07, 0};
    const RatioEstimate narrow{1.01, 1.005, 1.015, 0};
    const RatioEstimate far{2.0, 1.8, 2.2, 0};
    const double precise = 0.005, loose = 0.03;
    const Standing base = Standing::baseline, compared = Standing::compared;
    const StopReason time = StopReason::time_limit, on_precision = StopReason::precision;
    const Case cases[] = {
        {"one build, imprecise median", false, {loose, {}, base, time}, {}, false, true},
        {"one build, precise median",
         false,
         {precise, {}, base, StopReason::run_count},
         {},
         true,
         false},
        {"one build, stopped on precision",
         false,
         {loose, {}, base, on_precision},
         {},
         true,
         false},
        {"one build, no interval", false, {{}, {}, base, time}, {}, false, true},
        {"undecided wide ratio", true, {precise, wide, compared, time}, {}, false, true},
        {"narrow ratio, imprecise median", true, {loose, narrow, compared, time}, {}, true, false},
        {"called faster, wide",
         true,
         {loose, far, compared, StopReason::occasions},
         {},
         true,
         false},
        {"wide ratio of one run, stopped on precision",
         true,
         {precise, wide, compared, on_precision, true},
         {},
         true,
         false},
        {"wide ratio between saved runs, each stopped on precision",
         true,
         {precise, wide, compared, on_precision},
         {},
         false,
         true},
        {"-r N, imprecise median",
         false,
         {loose, {}, base, StopReason::run_count, false, false},
         {},
         {},
         false},
        {"-r N, undecided wide ratio",
         true,
         {precise, wide, compared, StopReason::run_count, true, false},
         {},
         {},
         false},
        {"ratio without an interval", true, {precise, {}, compared, time}, {}, false, true},
        {"no ratio, precise median",
         true,
         {precise, {}, Standing::not_measured, time},
         {},
         true,
         false},
        {"no ratio, imprecise median",
         true,
         {loose, {}, Standing::not_measured, time},
         {},
         false,
         false},
        {"baseline beside a narrow ratio",
         true,
         {loose, {}, base, time},
         Row{loose, narrow, compared, time},
         true,
         false},
        {"baseline beside a wide ratio",
         true,
         {precise, {}, base, time},
         Row{precise, wide, compared, time},
         false,
         false},
        {"baseline stopped on precision",
         true,
         {loose, {}, base, on_precision},
         Row{loose, wide, compared, on_precision, true},
         true,
         false},
        {"baseline of saved runs, its own stopped on precision",
         true,
         {precise, {}, base, on_precision},
         Row{precise, wide, compared, on_precision},
         false,
         false},
        {"baseline beside no ratio",
         true,
         {loose, {}, base, time},
         Row{precise, {}, Standing::not_measured, time},
         false,
         false},
    };
    const auto figures_of = [](const Row& row) {
        BuildFigures figures;
        figures.kernel_median = 10;
        figures.half_width = row.half_width;
        figures.ratio_estimate = row.ratio;
        figures.standing = row.standing;
        if (row.ratio) figures.speed = call_speed(*row.ratio, figures.result.margin);
        figures.paired = row.paired;
        figures.result.precision_asked = row.asked;
        figures.result.stopped_by = row.stopped_by;
        figures.result.precision = 0.01;
        return figures;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BuildFigures> case_builds{figures_of(c.row)};
        if (c.other) case_builds.push_back(figures_of(*c.other));
        BuildFigures& figures = case_builds.front();
        figures.precision_reached = answer_reached(figures, case_builds, c.several);
        EXPECT_EQ(figures.precision_reached, c.reached);
        EXPECT_EQ(imprecise(figures, c.several), c.marked);
    }
    BuildFigures unmeasured;
    EXPECT_FALSE(answer_reached(unmeasured, {unmeasured}, false));
}

// The mark and precision_reached come from one rule: results.json says of
// each row what its cells show.
TEST(ImprecisionMark, PrecisionReachedSaysWhatTheMarkShows) {
    // The machine's speed in each of six occasions: it moved by 33 %.
    const std::vector<double> machine{1.0, 1.1, 0.95, 1.2, 1.05, 0.9};
    // A build's own move on top of the machine's, which the pairs keep.
    const std::vector<double> wobble{1.04, 0.96, 1.05, 0.95, 1.03, 0.97};
    const auto build = [&](const std::string& name, double ms, StopReason stopped_by,
                           const std::string& run_id, bool wobbles = false) {
        std::vector<double> occasion_ms;
        for (std::size_t k = 0; k < machine.size(); ++k)
            occasion_ms.push_back(ms * machine[k] * (wobbles ? wobble[k] : 1));
        CaseResult r = test_support::over_occasions(name, occasion_ms, run_id);
        r.stopped_by = stopped_by;
        r.precision_asked = stopped_by != StopReason::run_count;  // -r N
        return r;
    };
    const StopReason time = StopReason::time_limit, on_precision = StopReason::precision;
    struct Case {
        const char* name;
        std::vector<CaseResult> results;  // the baseline's first
        std::vector<std::optional<bool>> reached;
        std::vector<bool> marked;
    };
    // In one run the ratio's pairs cancel the machine's move: it is answered
    // where neither median is.
    const Case cases[] = {
        {"one run, the ratio answered by the time limit",
         {build("a", 10, time, "run"), build("b", 10.05, time, "run")},
         {true, true},
         {false, false}},
        {"one run, stopped on the ratio's precision",
         {build("a", 10, on_precision, "run"), build("b", 10.05, on_precision, "run")},
         {true, true},
         {false, false}},
        // Between saved runs the machine's move stays in the ratio, whatever
        // each run's stop rule answered.
        {"two saved runs, each stopped on its precision",
         {build("a", 10, on_precision, "first"), build("b", 10.05, on_precision, "second")},
         {false, false},
         {false, true}},
        // -r N asks for no precision: nothing is judged, nothing marked.
        {"-r N, one build",
         {build("a", 10, StopReason::run_count, "run")},
         {std::nullopt},
         {false}},
        {"-r N, a wide ratio",
         {build("a", 10, StopReason::run_count, "run"),
          build("b", 10, StopReason::run_count, "run", true)},
         {std::nullopt, std::nullopt},
         {false, false}},
        // Without -r the same ratio is marked.
        {"a wide ratio",
         {build("a", 10, time, "run"), build("b", 10, time, "run", true)},
         {false, false},
         {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultSet set;
        std::vector<std::string> builds;
        for (const CaseResult& r : c.results) {
            builds.push_back(r.build);
            set.builds.push_back({r.build, "/" + r.build, "gcc", "-O2", {}});
        }
        const Comparison comparison = compare_builds(builds, c.results);
        const nlohmann::json entries = results_document({set, comparison})["results"];
        const Table table = comparison_table(comparison);
        const bool any_marked = std::find(c.marked.begin(), c.marked.end(), true) != c.marked.end();
        EXPECT_EQ(table.notes.find("the precision asked for") != std::string::npos, any_marked)
            << table.notes;
        for (std::size_t row = 0; row < c.reached.size(); ++row) {
            SCOPED_TRACE(row);
            const nlohmann::json& entry = entries.at(row);
            EXPECT_EQ(entry.contains("precision_reached")
                          ? std::optional<bool>(entry["precision_reached"].get<bool>())
                          : std::nullopt,
                      c.reached[row]);
            const auto& cells = table.rows.at(row).cells;
            EXPECT_EQ(std::any_of(cells.begin(), cells.end(),
                                  [](const Cell& cell) { return cell.marks.imprecise; }),
                      c.marked[row]);
            EXPECT_EQ(table_markdown(table).find(" !") != std::string::npos, any_marked);
        }
    }
}

TEST(Comparison, CasesShortOfThePrecisionAreMarkedInEveryReport) {
    const std::vector<double> steady{99.6,  99.7,  99.8,  99.9,  100.0,
                                     100.0, 100.1, 100.2, 100.3, 100.4};
    const std::vector<double> scattered{90, 92, 94, 96, 98, 102, 104, 106, 108, 110};
    CaseResult timed_out = result("a", 16, scattered);
    timed_out.stopped_by = StopReason::time_limit;
    CaseResult loose = result("a", 32, scattered);
    loose.precision = 0.1;  // ±8 % is within ±10 %
    const Comparison comparison = compare_builds(
        {"a"}, {result("a", 8, steady), timed_out, loose, result("a", 64, {10, 10, 10})});
    // The cells without the padding that aligns them.
    std::string markdown = comparison_markdown(comparison);
    markdown.erase(std::unique(markdown.begin(), markdown.end(),
                               [](char a, char b) { return a == ' ' && b == ' '; }),
                   markdown.end());
    EXPECT_NE(markdown.find("| 100 | 99.7–100.3 | 0.30 |"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("| 100 ! | 92–108 | 8.00 |"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("| 100 | 92–108 | 8.00 |"), std::string::npos) << markdown;
    // Three runs have no 95 % interval: however close, the precision is unknown.
    EXPECT_NE(markdown.find("| 10 ! | 10–10 (75.0 %) | - |"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("!: the precision asked for (±1 %) was not reached; 1 of these rows "
                            "stopped at the time limit"),
              std::string::npos)
        << markdown;
    EXPECT_EQ(comparison_markdown(compare_builds({"a"}, {result("a", 8, steady)})).find("!"),
              std::string::npos);

    ResultSet set;
    set.builds = {{"a", "/dir", "gcc", "-O2", {}}};
    const nlohmann::json document = results_document({set, comparison});
    const auto& entries = document["results"];
    EXPECT_EQ(entries[0]["precision_reached"], true);
    EXPECT_NEAR(entries[0]["half_width_percent"].get<double>(), 0.3, 1e-9);
    EXPECT_EQ(entries[1]["precision_reached"], false);
    EXPECT_EQ(entries[1]["stopped_by"], "time limit");
    EXPECT_EQ(entries[2]["precision_percent"], 10.0);
    EXPECT_FALSE(entries[3].contains("half_width_percent"));
    EXPECT_TRUE(entries[1].contains("kernel_ms_mad"));  // the spread is still recorded

    const std::string csv = results_csv({set, comparison});
    EXPECT_NE(csv.find(",noisy,kernel_ms_mad,failure_kind,precision_percent,half_width_percent,"
                       "precision_reached,stopped_by,relative_speed_ci_low,"
                       "relative_speed_ci_high,occasions,speed_verdict,margin_percent,"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find(",1,8,false,time limit,,,0,baseline,3,"), std::string::npos) << csv;

    // A saved file keeps what was asked for and why the runs stopped.
    const SavedRun saved = parse_saved_results(document.dump(), "dir/results.json");
    ASSERT_EQ(saved.results.size(), 4u);
    EXPECT_EQ(saved.results[1].stopped_by, StopReason::time_limit);
    EXPECT_DOUBLE_EQ(saved.results[2].precision, 0.1);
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
