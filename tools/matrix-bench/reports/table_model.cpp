/*
 * Classifies the columns and turns typed cells into text. Marks stay apart from a cell's text
 * until it is rendered, so the full and brief forms get the same marks, and table_markdown filters
 * header and cells by one test.
 */
#include "table_model.hpp"

#include <algorithm>

#include "markdown_table.hpp"

namespace matrix_bench {

bool answers_the_question(Column column) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new Column; the return after the switch covers values outside the enumeration.
    switch (column) {
        case Column::program:
        case Column::n:
        case Column::build:
        case Column::kernel_ms:
        case Column::half_width:
        case Column::throughput:
        case Column::of_limit:
        case Column::verdict:
        case Column::versus_baseline:
        case Column::machine:
            return true;
        case Column::runs:
        case Column::occasions:
        case Column::kernel_interval:
        case Column::wall_ms:
        case Column::peak_mib:
            return false;
    }
    return false;
}

bool numeric(Column column) {
    switch (column) {
        case Column::n:
        case Column::runs:
        case Column::kernel_ms:
        case Column::half_width:
        case Column::wall_ms:
        case Column::peak_mib:
        case Column::machine:
            return true;
        case Column::program:
        case Column::build:
        case Column::occasions:
        case Column::kernel_interval:
        case Column::throughput:
        case Column::of_limit:
        case Column::verdict:
        case Column::versus_baseline:
            return false;
    }
    return false;
}

Cell plain_cell(Column column, std::string text) { return Cell{column, std::move(text), "", {}}; }

namespace {

std::string with_marks(std::string text, const CellMarks& marks) {
    // The order is fixed, "≠" before "!". The other marks add no text here.
    if (marks.other_work) text += std::string(" ") + other_work_mark;
    if (marks.imprecise) text += std::string(" ") + imprecise_mark;
    return text;
}

}  // namespace

std::string marked_text(const Cell& cell) { return with_marks(cell.text, cell.marks); }

std::string marked_brief(const Cell& cell) {
    return with_marks(cell.brief.empty() ? cell.text : cell.brief, cell.marks);
}

bool failed_row(const TableRow& row) {
    // Only failed and wrong count: an unchecked or unmeasured case does not make the row a failed
    // one.
    return std::any_of(row.cells.begin(), row.cells.end(),
                       [](const Cell& cell) { return cell.marks.failed || cell.marks.wrong; });
}

std::string table_markdown(const Table& table, const std::vector<Column>& columns, bool brief) {
    // `columns` only selects; the order stays the table's. Header and cells line up as long as
    // each row holds its cells in the order of table.columns.
    const auto shown = [&](Column column) {
        return columns.empty() ||
               std::find(columns.begin(), columns.end(), column) != columns.end();
    };
    std::vector<std::string> header;
    for (const ColumnHead& head : table.columns)
        if (shown(head.column)) header.push_back(head.title);
    TableRows rows;
    for (const TableRow& row : table.rows) {
        std::vector<std::string> cells;
        for (const Cell& cell : row.cells)
            if (shown(cell.column)) cells.push_back(brief ? marked_brief(cell) : marked_text(cell));
        rows.push_back(std::move(cells));
    }
    return markdown_table(header, rows);
}

}  // namespace matrix_bench
