#include "machines_markdown.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "internal_check.hpp"
#include "markdown_table.hpp"
#include "report_markdown.hpp"
#include "statistics.hpp"

namespace matrix_bench {

namespace {

// The mark, as in the table, follows what it judges: the ratio with
// several machines, the median with one.
std::string cell_text(const BuildFigures& figures, bool several) {
    const CaseResult& result = figures.result;
    if (!result.failure.empty()) return "FAILED";
    if (result.verdict.outcome == Verdict::Outcome::wrong) return "wrong";
    if (!figures.kernel_median) return "-";
    std::string text = fmt::format("{:.4g}", *figures.kernel_median);
    if (figures.half_width) text += " ±" + half_width_text(figures) + " %";
    // The verdict without its interval: the cells stay short.
    if (figures.relation != Relation::baseline)
        text +=
            " (" +
            (figures.ratio_estimate && figures.ratio ? factor_text(*figures.ratio, figures.relation)
                                                     : relation_text(figures)) +
            ")";
    if (imprecise(figures, several)) text += std::string(" ") + imprecise_mark;
    return text;
}

}  // namespace

MachinesTable machines_table(const Comparison& comparison) {
    const std::vector<std::string>& machines = comparison.builds;
    MachinesTable table;
    std::vector<std::string>& header = table.header;
    header = {"program", "n"};
    header.insert(header.end(), machines.begin(), machines.end());

    TableRows& rows = table.rows;
    std::vector<std::string> problems;
    const bool several = machines.size() > 1;
    bool marked = false;
    bool without_precision = false;
    for (const CaseComparison& one_case : comparison.cases) {
        std::vector<std::string> row{std::string(program_name(one_case.program)),
                                     std::to_string(one_case.n)};
        for (const std::string& machine : machines) {
            const auto figures =
                std::find_if(one_case.builds.begin(), one_case.builds.end(),
                             [&](const BuildFigures& f) { return f.result.build == machine; });
            if (figures == one_case.builds.end()) {
                row.push_back("-");
                continue;
            }
            row.push_back(cell_text(*figures, several));
            if (!figures->result.succeeded())
                problems.push_back(fmt::format("{}, {} n={}: {}", machine,
                                               program_name(one_case.program), one_case.n,
                                               verdict_text(figures->result)));
            if (figures->kernel_median && figures->result.succeeded()) {
                marked |= imprecise(*figures, several);
                without_precision |= !figures->half_width;
            }
        }
        rows.push_back(std::move(row));
    }
    if (machines.size() > 1) {
        std::vector<std::string> row{"geometric mean", "", "baseline"};
        for (std::size_t m = 1; m < machines.size(); ++m) {
            const auto mean =
                std::find_if(comparison.means.begin(), comparison.means.end(),
                             [&](const GeometricMean& g) { return g.build == machines[m]; });
            row.push_back(mean == comparison.means.end() ? "-" : mean_text(*mean));
        }
        rows.push_back(std::move(row));
    }

    std::string& text = table.notes;
    text = fmt::format(
        "Each cell: the kernel ms of that machine (the median, or the geometric mean of the "
        "occasions' medians), ± the precision reached (the larger side of its {:g} % interval, "
        "in % of it)",
        confidence_percent);
    if (machines.size() > 1)
        text += fmt::format(
            "; in parentheses {0}'s time / the machine's (above 1 is faster) with its verdict "
            "from its {1:g} % interval (in the table of each machine's cases): faster or slower "
            "by more than the margin with the interval clear of half of it, same with the interval "
            "within the margin, else undecided; n/a "
            "without an interval, - where either has no verified times.\ngeometric mean: of "
            "each machine's ratios over the cases where both it and {0} succeeded and were "
            "verified, with its verdict and {1:g} % interval",
            machines.front(), confidence_percent);
    text += ".\n";
    if (marked)
        text += several ? fmt::format(
                              "{}: the ratio's interval is wider than the precision asked "
                              "for, and it was called neither faster nor slower. Trust "
                              "these ratios less.\n",
                              imprecise_mark)
                        : fmt::format(
                              "{}: the precision asked for was not reached. Trust these "
                              "medians less.\n",
                              imprecise_mark);
    if (without_precision)
        text += fmt::format("No ±: fewer than {} runs, no {:g} % interval of the median.\n",
                            fewest_values_reaching(), confidence_percent);
    for (const std::string& problem : problems) text += "- " + problem + "\n";
    return table;
}

std::string machines_markdown(const Comparison& comparison) {
    const MachinesTable table = machines_table(comparison);
    return markdown_table(table.header, table.rows) + "\n" + table.notes;
}

}  // namespace matrix_bench
