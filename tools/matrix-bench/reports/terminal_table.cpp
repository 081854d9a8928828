#include "terminal_table.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "markdown_table.hpp"
#include "report_markdown.hpp"
#include "statistics.hpp"

namespace matrix_bench {

namespace {

// A verdict cell short enough for a terminal; the whole text is in
// results.md.
std::string short_verdict(const CaseResult& result) {
    constexpr std::size_t longest = 28;
    const std::string text = verdict_text(result);
    if (text.size() <= longest) return text;
    if (!result.failure.empty()) return text.substr(0, longest - 3) + "...";
    return std::string(outcome_name(result.verdict.outcome));
}

std::vector<std::string> row_of(const BuildFigures& figures, bool several) {
    const CaseResult& result = figures.result;
    std::vector<std::string> row{std::string(program_name(result.program)),
                                 std::to_string(result.n)};
    if (several) row.push_back(result.build);
    const bool marked = imprecise(figures, several);
    if (figures.kernel_median) {
        row.push_back(kernel_text(figures, marked && !several));
        row.push_back(half_width_text(figures));
        row.push_back(throughput_text(figures));
    } else {
        row.insert(row.end(), 3, "-");
    }
    row.push_back(short_verdict(result));
    if (several)
        row.push_back(relation_text(figures) +
                      (marked ? std::string(" ") + imprecise_mark : std::string()));
    return row;
}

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

std::string terminal_table(const Comparison& comparison, const std::string& whole_table_at) {
    const bool several = comparison.builds.size() > 1;
    std::vector<std::string> header{"program", "n"};
    if (several) header.push_back("build");
    header.insert(header.end(), {"kernel ms", "± %", "throughput", "verdict"});
    if (several) header.push_back("vs " + comparison.builds.front());
    TableRows rows;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds)
            rows.push_back(row_of(figures, several));
    if (several)
        for (const GeometricMean& mean : comparison.means) {
            std::vector<std::string> row(header.size());
            row[0] = "geometric mean";
            row[2] = mean.build;
            // The count of cases is in results.md: the cell stays short.
            row.back() = mean.interval && mean.verdict
                             ? ratio_text(mean.ratio, *mean.verdict, *mean.interval, "")
                             : mean_text(mean);
            rows.push_back(std::move(row));
        }
    std::string text = markdown_table(header, rows) + "\n";
    text += verdict_summary(comparison) + other_work_note(comparison) +
            "; the whole table: " + whole_table_at + "\n";
    if (const auto line = mark_line(comparison, several)) text += *line + "\n";
    if (several)
        text += fmt::format(
            "vs {0}: {0}'s time / the build's, {2:g} % interval; faster or slower "
            "beyond the margin (±{1:g} %), same within it\n",
            comparison.builds.front(), 100 * largest_margin(comparison), confidence_percent);
    return text;
}

}  // namespace matrix_bench
