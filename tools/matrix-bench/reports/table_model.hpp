// The tables of the reports as typed cells, built once from the comparison
// (comparison_table.hpp, machines_table.hpp) and only rendered by the
// writers: the terminal, results.md, the machines view and report.html.
// A cell knows its column, its text and its marks; no writer reads another's
// text back. A new column is one value of `Column` and one cell function in
// the table that shows it.
#pragma once

#include <string>
#include <vector>

#include "comparison.hpp"

namespace matrix_bench {

enum class Column {
    program,
    n,
    build,
    runs,
    occasions,
    kernel_ms,
    kernel_interval,  // "95 % CI"
    half_width,       // "± %"
    throughput,
    of_limit,  // the throughput's share of the case's limit, and what binds it
    wall_ms,
    peak_mib,
    verdict,          // the result's correctness, or why the case failed
    versus_baseline,  // the ratio to the baseline and what it is called
    machine,          // one machine's figures in the machines view
};

// Whether the column answers a run's question: the terminal shows these
// alone, and report.html in its first table.
bool answers_the_question(Column column);
// Whether its cells are figures, aligned as numbers in report.html.
bool numeric(Column column);

// Follows the kernel median (one build) or the ratio (several builds) of a
// case that did not reach the precision asked for (see imprecise()).
inline constexpr const char* imprecise_mark = "!";
// Follows a ratio where either result is within bound but not exact: the
// two builds did not do the same work.
inline constexpr const char* other_work_mark = "≠";

struct CellMarks {
    bool imprecise = false;     // the precision asked for was not reached
    bool other_work = false;    // a ratio of results not of the same work
    bool failed = false;        // the case failed
    bool wrong = false;         // its result is wrong
    bool unchecked = false;     // its result was not checked
    bool not_measured = false;  // the size ladder left the build out of the case
};

// A verdict longer than this has a brief form for the terminal.
inline constexpr std::size_t brief_width = 28;

struct Cell {
    Column column{};
    std::string text;   // without its marks
    std::string brief;  // the text where room is short (the terminal); empty: the text
    CellMarks marks;
};

// A cell of text alone, without marks or a brief form.
Cell plain_cell(Column column, std::string text);

struct TableRow {
    // The build's figures in one case the row shows, pointing into the
    // comparison the table was built from; none for a geometric mean.
    const BuildFigures* figures = nullptr;
    std::vector<Cell> cells;  // one per column, in the table's order
};

struct ColumnHead {
    Column column{};
    std::string title;
};

struct Table {
    std::vector<ColumnHead> columns;
    std::vector<TableRow> rows;
    std::string notes;  // lines, each ending in a line feed
};

// The text with its marks as plain text: "1.23× faster (1.20–1.30) ≠ !".
std::string marked_text(const Cell& cell);
// The same from the brief form.
std::string marked_brief(const Cell& cell);
// Whether the row's case failed or its result is wrong.
bool failed_row(const TableRow& row);

// The cells of `columns` (all where empty) as a Markdown table, marks in
// plain text; `brief`: the brief forms.
std::string table_markdown(const Table& table, const std::vector<Column>& columns = {},
                           bool brief = false);

}  // namespace matrix_bench
