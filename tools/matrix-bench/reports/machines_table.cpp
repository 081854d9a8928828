/*
 * Turns a comparison into the table of machines and the notes under it. case_row makes the cells
 * of one case and, on the way, records in a shared MachinesFacts what the notes must explain or
 * list. The notes are therefore made last, once each case has been through it. Columns follow
 * comparison.builds, whose first entry is the baseline.
 */
#include "machines_table.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "cell_texts.hpp"
#include "table_notes.hpp"

namespace matrix_bench {

namespace {

// The mark, as in the table, follows what it judges: the ratio with
// several machines, the median with one.
Cell machine_cell(const BuildFigures& figures, bool several) {
    const CaseResult& result = figures.result;
    Cell cell{Column::machine, "-", "", {}};
    // The order sets the precedence: a failure hides a wrong verdict, and either hides the time,
    // so a median from a wrong result is not shown as if it counted.
    if (!result.failure.empty()) {
        cell.text = "FAILED";
        cell.marks.failed = true;
        return cell;
    }
    if (result.verdict.outcome == Verdict::Outcome::wrong) {
        cell.text = "wrong";
        cell.marks.wrong = true;
        return cell;
    }
    // Without a median the cell stays "-", with no ratio and no mark.
    if (!figures.kernel_median) return cell;
    // Four significant digits: a median of 12.3456 starts the cell as 12.35, then come its half
    // width, if known, and the ratio in brackets.
    cell.text = fmt::format("{:.4g}", *figures.kernel_median);
    if (figures.half_width) cell.text += " ±" + half_width_text(figures) + " %";
    // The call without its interval: the cells stay short.
    if (figures.standing != Standing::baseline)
        cell.text += " (" +
                     (figures.speed && figures.ratio ? factor_text(*figures.ratio, *figures.speed)
                                                     : relation_text(figures)) +
                     ")";
    cell.marks.imprecise = imprecise(figures, several);
    return cell;
}

TableRow case_row(const CaseComparison& one_case, const std::vector<std::string>& machines,
                  MachinesFacts& facts) {
    // Decides what imprecision is judged on, so the cell's mark and the facts for the notes must
    // both use this same value.
    const bool several = machines.size() > 1;
    TableRow row{nullptr,
                 {plain_cell(Column::program, std::string(program_name(one_case.program))),
                  plain_cell(Column::n, std::to_string(one_case.n))}};
    for (const std::string& machine : machines) {
        // Builds are matched by name, not position, so a case that one machine did not run leaves
        // "-" in its column and does not shift the others.
        const auto figures =
            std::find_if(one_case.builds.begin(), one_case.builds.end(),
                         [&](const BuildFigures& f) { return f.result.build == machine; });
        if (figures == one_case.builds.end()) {
            row.cells.push_back(plain_cell(Column::machine, "-"));
            continue;
        }
        row.cells.push_back(machine_cell(*figures, several));
        // The cell has room only for a word such as FAILED; the reason goes to the notes, with
        // machine, program and n to find it by.
        if (!figures->result.succeeded())
            facts.problems.push_back(fmt::format("{}, {} n={}: {}", machine,
                                                 program_name(one_case.program), one_case.n,
                                                 verdict_text(figures->result)));
        // Only a cell that shows a time can call for these notes. |= keeps a fact true once any
        // cell has set it, across all rows.
        if (figures->kernel_median && figures->result.succeeded()) {
            facts.marked |= imprecise(*figures, several);
            facts.without_precision |= !figures->half_width;
        }
    }
    return row;
}

}  // namespace

Table machines_table(const Comparison& comparison) {
    const std::vector<std::string>& machines = comparison.builds;
    Table table;
    table.columns = {{Column::program, "program"}, {Column::n, "n"}};
    for (const std::string& machine : machines) table.columns.push_back({Column::machine, machine});

    MachinesFacts facts{machines, false, false, {}};
    for (const CaseComparison& one_case : comparison.cases)
        table.rows.push_back(case_row(one_case, machines, facts));
    // A mean of ratios needs a second machine, so a single one gets no closing row.
    if (machines.size() > 1) {
        TableRow row{nullptr,
                     {plain_cell(Column::program, "geometric mean"), plain_cell(Column::n, ""),
                      plain_cell(Column::machine, "baseline")}};
        // Starts at 1 because the baseline's cell is already in the row. A machine with no mean
        // gets "-", which keeps the row as long as the header.
        for (std::size_t m = 1; m < machines.size(); ++m) {
            const auto mean =
                std::find_if(comparison.means.begin(), comparison.means.end(),
                             [&](const GeometricMean& g) { return g.build == machines[m]; });
            row.cells.push_back(plain_cell(
                Column::machine, mean == comparison.means.end() ? "-" : mean_text(*mean)));
        }
        table.rows.push_back(std::move(row));
    }
    table.notes = machines_notes(facts);
    return table;
}

}  // namespace matrix_bench
