#include "terminal_table.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "cell_texts.hpp"
#include "comparison_table.hpp"
#include "table_notes.hpp"

namespace matrix_bench {

namespace {

// The spread of one row's figures over its occasions, from their logs.
std::optional<double> spread_of(const std::vector<double>& logs) {
    if (logs.size() < 2) return std::nullopt;
    const auto [low, high] = std::minmax_element(logs.begin(), logs.end());
    return std::exp(*high - *low) - 1;
}

double middle(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// How far the marked figures moved between occasions, as a share: the
// median over the rows of the spread of their occasions' figures.
struct OccasionSpread {
    double share = 0;
    // Of ratios from the pairs of one run, in which the machine's move
    // cancels: what is left is the builds' own, not the machine's.
    bool of_ratios = false;
};

std::optional<OccasionSpread> occasion_spread(const Comparison& comparison, bool several) {
    std::vector<double> ratio_spreads;
    bool every_ratio_paired = several;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            if (!several || !carries_judgement(figures, several)) continue;
            every_ratio_paired &= figures.paired;
            if (const auto spread = spread_of(present(figures.by_occasion.log_ratios)))
                ratio_spreads.push_back(*spread);
        }
    if (every_ratio_paired && !ratio_spreads.empty())
        return OccasionSpread{middle(ratio_spreads), true};
    std::vector<double> spreads;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds)
            if (const auto spread = spread_of(figures.by_occasion.log_medians))
                spreads.push_back(*spread);
    if (spreads.empty()) return std::nullopt;
    return OccasionSpread{middle(spreads), false};
}

std::optional<std::string> mark_line(const Comparison& comparison, bool several) {
    int rows = 0, marked = 0, stopped_by_time = 0;
    double precision = 0;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            if (!carries_judgement(figures, several)) continue;
            ++rows;
            if (!imprecise(figures, several)) continue;
            ++marked;
            precision = std::max(precision, figures.result.precision);
            stopped_by_time += figures.result.stopped_by == StopReason::time_limit;
        }
    if (marked == 0) return std::nullopt;
    const std::string what = several ? "ratio" : "median";
    const auto spread = occasion_spread(comparison, several);
    if (marked == rows && spread && spread->of_ratios)
        return fmt::format(
            "{}: no ratio within ±{:g} %: the ratios themselves moved by about "
            "{:.0f} % between occasions (more --occasions narrow it)",
            imprecise_mark, 100 * precision, 100 * spread->share);
    if (marked == rows && spread)
        return fmt::format(
            "{}: no {} within ±{:g} %: this machine's speed moved by about {:.0f} % "
            "between occasions (a quieter machine narrows it)",
            imprecise_mark, what, 100 * precision, 100 * spread->share);
    return fmt::format(
        "{}: {} of {} {}s short of ±{:g} %{}; trust them less", imprecise_mark, marked, rows, what,
        100 * precision,
        stopped_by_time > 0 ? fmt::format(" ({} at --max-time)", stopped_by_time) : std::string());
}

// A line for each failure whose reason its cell has no room for.
std::string failure_lines(const Table& table, bool several) {
    std::string lines;
    for (const TableRow& row : table.rows)
        for (const Cell& cell : row.cells)
            if (cell.marks.failed && !cell.brief.empty()) {
                const CaseResult& result = row.figures->result;
                std::string line = fmt::format("{}{} n={}: {}", several ? result.build + ", " : "",
                                               program_name(result.program), result.n, cell.text);
                std::replace_if(
                    line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
                lines += line + "\n";
            }
    return lines;
}

// Each build's first size left out of each program by the size ladder, and
// why: the sizes above it are left out too.
std::string left_out_lines(const Comparison& comparison) {
    std::set<std::pair<Program, std::string>> told;
    std::string text;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            const CaseResult& result = figures.result;
            if (result.measured() || !told.emplace(result.program, result.build).second) continue;
            text += fmt::format("{} {}: {}\n", program_name(result.program), result.build,
                                result.not_measured);
        }
    return text;
}

double largest_margin(const Comparison& comparison) {
    double margin = 0;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds)
            margin = std::max(margin, figures.result.margin);
    return margin;
}

}  // namespace

std::string verdict_summary(const Comparison& comparison) {
    int total = 0;
    std::map<std::string, int> others;  // outcome words other than exact, by count
    int exact = 0;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            const CaseResult& result = figures.result;
            if (!result.measured()) continue;  // left out by the size ladder: nothing to judge
            ++total;
            if (!result.failure.empty())
                ++others["failed"];
            else if (result.verdict.outcome == Verdict::Outcome::exact)
                ++exact;
            else
                ++others[std::string(outcome_name(result.verdict.outcome))];
        }
    if (total == 1 && exact == 1) return "1 result exact";
    if (total > 0 && exact == total) return fmt::format("all {} results exact", total);
    std::vector<std::string> parts;
    for (const auto& [word, count] : others) parts.push_back(fmt::format("{} {}", count, word));
    return fmt::format("{} of {} {} exact; {}", exact, total, total == 1 ? "result" : "results",
                       fmt::join(parts, ", "));
}

std::string other_work_note(const Comparison& comparison) {
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds)
            if (!figures.same_work && figures.ratio)
                return fmt::format(" ({}: not the same work)", other_work_mark);
    return "";
}

namespace {

// The summary line, a line per failure whose cell has no room for its
// reason, and where the ladder left each build out.
std::string summary_lines(const Comparison& comparison, const Table& table,
                          const std::string& whole_table_at) {
    const bool several = comparison.builds.size() > 1;
    return verdict_summary(comparison) + other_work_note(comparison) +
           "; the whole table: " + whole_table_at + "\n" + failure_lines(table, several) +
           left_out_lines(comparison);
}

}  // namespace

std::string terminal_table(const Comparison& comparison, const std::string& whole_table_at) {
    const bool several = comparison.builds.size() > 1;
    const Table table = comparison_table(comparison);
    // With one build its name says nothing; with several the share of the
    // limit leaves no room for the ratio within 130 columns, and stays in
    // results.md.
    std::vector<Column> columns;
    for (const ColumnHead& head : table.columns)
        if (answers_the_question(head.column) &&
            (several ? head.column != Column::of_limit : head.column != Column::build))
            columns.push_back(head.column);
    std::string text = table_markdown(table, columns, true) + "\n";
    text += summary_lines(comparison, table, whole_table_at);
    if (const auto line = mark_line(comparison, several)) text += *line + "\n";
    if (several)
        text += fmt::format(
            "vs {0}: {0}'s time / the build's, {2} interval; faster or slower "
            "beyond the margin (±{1:g} %), same within it\n",
            comparison.builds.front(), 100 * largest_margin(comparison), level_text());
    return text;
}

std::string terminal_summary(const Comparison& comparison, const std::string& whole_table_at) {
    return summary_lines(comparison, comparison_table(comparison), whole_table_at);
}

}  // namespace matrix_bench
