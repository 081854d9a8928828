#include "comparison_table.hpp"

#include <fmt/format.h>

#include "cell_texts.hpp"
#include "internal_check.hpp"
#include "limit_share.hpp"
#include "table_notes.hpp"

namespace matrix_bench {

namespace {

// What every cell of a row may need besides the build's figures.
struct RowContext {
    bool several = false;  // builds: the mark follows the ratio, not the median
    bool marked = false;   // the row carries the imprecision mark
};

// A cell's text; comparison_table gives it its column.
Cell text_cell(std::string text) { return Cell{{}, std::move(text), "", {}}; }

using CellText = std::string (*)(const BuildFigures& figures);

// A figure of the runs, "-" where the row has none: every figure comes with
// the kernel median.
template <CellText text>
std::string measured(const BuildFigures& figures) {
    return figures.kernel_median ? text(figures) : "-";
}

std::string wall_text(const BuildFigures& figures) {
    return fmt::format("{:.4g}", checked(figures.wall_median));
}

Cell verdict_cell(const BuildFigures& figures) {
    const CaseResult& result = figures.result;
    Cell cell = text_cell(verdict_text(result));
    const bool failed = !result.failure.empty();
    cell.marks.failed = failed;
    cell.marks.wrong = !failed && result.verdict.outcome == Verdict::Outcome::wrong;
    // A build the size ladder left out has nothing to check.
    cell.marks.not_measured = !result.measured();
    cell.marks.unchecked =
        !failed && result.measured() && result.verdict.outcome == Verdict::Outcome::unchecked;
    // The terminal has no room for the whole text: a failure's reason, or
    // why the ladder left the build out, goes under its table.
    if (cell.text.size() > brief_width)
        cell.brief = failed               ? "FAILED (see below)"
                     : !result.measured() ? "not measured"
                                          : std::string(outcome_name(result.verdict.outcome));
    return cell;
}

Cell versus_cell(const BuildFigures& figures, const RowContext& row) {
    Cell cell = text_cell(relation_text(figures));
    cell.marks.other_work = figures.speed && !figures.same_work;
    cell.marks.imprecise = row.marked && row.several;
    return cell;
}

// "87 % L3": the share of the case's limit and the roof that binds; the
// terminal shows the share alone.
Cell of_limit_cell(const BuildFigures& figures, const RowContext&) {
    const auto share = share_of_limit(figures);
    if (!share) return text_cell("-");
    const std::string percent = fmt::format("{:.0f} %", 100 * *share);
    return {
        {}, percent + " " + std::string(binding_name(figures.result.limit->binding)), percent, {}};
}

// One column's cell of a geometric mean's row.
Cell mean_cell(Column column, const GeometricMean& mean) {
    if (column == Column::program) return plain_cell(column, "geometric mean");
    if (column == Column::build) return plain_cell(column, mean.build);
    // The count of cases is in results.md: the terminal's cell stays short.
    if (column == Column::versus_baseline)
        return {column, mean_text(mean), short_mean_text(mean), {}};
    return plain_cell(column, "");
}

// A column of the table: its title, and its cell in a build's row (the
// cell's column set from it).
struct ColumnSpec {
    Column column;
    // Formatted with {level}, the confidence level, and {baseline}.
    const char* title;
    Cell (*cell)(const BuildFigures& figures, const RowContext& row);
    bool several_only = false;  // shown with several builds alone
};

// The table's columns in order: a new column is a value of Column and a row
// here.
const ColumnSpec column_specs[] = {
    {Column::program, "program",
     [](const BuildFigures& f, const RowContext&) {
         return text_cell(std::string(program_name(f.result.program)));
     }},
    {Column::n, "n",
     [](const BuildFigures& f, const RowContext&) {
         return text_cell(std::to_string(f.result.n));
     }},
    {Column::build, "build",
     [](const BuildFigures& f, const RowContext&) { return text_cell(f.result.build); }},
    {Column::runs, "runs",
     [](const BuildFigures& f, const RowContext&) {
         return text_cell(std::to_string(f.result.runs.size()));
     }},
    {Column::occasions, "occasions",
     [](const BuildFigures& f, const RowContext&) {
         const int occasions = f.by_occasion.occasions();
         return text_cell(occasions > 0 ? std::to_string(occasions) : "-");
     }},
    {Column::kernel_ms, "kernel ms",
     [](const BuildFigures& f, const RowContext& row) {
         Cell cell = text_cell(measured<kernel_text>(f));
         cell.marks.imprecise = row.marked && !row.several;
         return cell;
     }},
    {Column::kernel_interval, "{level} CI",
     [](const BuildFigures& f, const RowContext&) {
         return text_cell(measured<interval_text>(f));
     }},
    {Column::half_width, "± %",
     [](const BuildFigures& f, const RowContext&) {
         return text_cell(measured<half_width_text>(f));
     }},
    {Column::throughput, "throughput",
     [](const BuildFigures& f, const RowContext&) {
         return text_cell(measured<throughput_text>(f));
     }},
    {Column::of_limit, "of limit", of_limit_cell},
    {Column::wall_ms, "wall ms",
     [](const BuildFigures& f, const RowContext&) { return text_cell(measured<wall_text>(f)); }},
    {Column::peak_mib, "peak MiB",
     [](const BuildFigures& f, const RowContext&) {
         const double kib = f.result.peak_resident_kib;
         return text_cell(kib > 0 ? fmt::format("{:.1f}", kib / 1024.0) : "-");
     }},
    {Column::verdict, "verdict",
     [](const BuildFigures& f, const RowContext&) { return verdict_cell(f); }},
    {Column::versus_baseline, "vs {baseline}", versus_cell, true},
};

}  // namespace

Table comparison_table(const Comparison& comparison) {
    Table table;
    const bool several = comparison.builds.size() > 1;
    const std::string baseline = several ? comparison.builds.front() : "";
    std::vector<const ColumnSpec*> shown;
    for (const ColumnSpec& entry : column_specs)
        if (several || !entry.several_only) {
            shown.push_back(&entry);
            table.columns.push_back({entry.column, fmt::format(fmt::runtime(entry.title),
                                                               fmt::arg("level", level_text()),
                                                               fmt::arg("baseline", baseline))});
        }
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            const RowContext context{several, imprecise(figures, several)};
            TableRow row{&figures, {}};
            for (const ColumnSpec* entry : shown) {
                row.cells.push_back(entry->cell(figures, context));
                row.cells.back().column = entry->column;
            }
            table.rows.push_back(std::move(row));
        }
    if (several)
        for (const GeometricMean& mean : comparison.means) {
            TableRow row;
            for (const ColumnHead& head : table.columns)
                row.cells.push_back(mean_cell(head.column, mean));
            table.rows.push_back(std::move(row));
        }
    table.notes = comparison_notes(comparison);
    return table;
}

}  // namespace matrix_bench
