/*
 * Lays out a computed ColdWarmTable as header, rows and notes, and joins these into Markdown text.
 * cold_warm_cells decides the layout, and cold_warm_markdown only renders what it returns. The
 * with_intervals switch chooses between two sets of columns; the header, the baseline's row and
 * the other rows must follow it alike, or cells end up under the wrong heading. While the rows are
 * built, two flags record which marks were printed, so that the notes explain only marks that
 * appear.
 */
#include "cold_warm_markdown.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "markdown_table.hpp"
#include "programs.hpp"
#include "ratio_figure.hpp"
#include "table_notes.hpp"

namespace matrix_bench {

namespace {

// "245×", "0.97×".
std::string times_text(double times) { return ratio_figure(times) + "×"; }

// The interval and the size share one pair of parentheses: with both switches on, a multiple of
// 1.23 between 1.20 and 1.30 at n = 64 reads "1.23× (1.20–1.30, n = 64)". An interval lacking
// either end is left out.
std::string multiple_text(const std::optional<TimeMultiple>& multiple, bool with_interval,
                          bool with_size) {
    if (!multiple) return "-";
    std::string text = times_text(multiple->times);
    std::vector<std::string> inside;
    if (with_interval && multiple->low && multiple->high)
        inside.push_back(ratio_figure(*multiple->low) + "–" + ratio_figure(*multiple->high));
    if (with_size) inside.push_back(fmt::format("n = {}", multiple->n));
    if (!inside.empty()) text += fmt::format(" ({})", fmt::join(inside, ", "));
    return text;
}

std::string warm_text(const ProgramColdWarm& program, bool with_intervals) {
    // The size is printed only where it differs from the program's warm size, which the notes
    // already give for the whole column.
    std::string text = multiple_text(program.warm, with_intervals, program.below_warm_size);
    if (program.below_warm_size) text += " †";
    if (program.still_warming_up) text += " ↓";
    return text;
}

std::string mean_text(const std::optional<double>& mean) { return mean ? times_text(*mean) : "-"; }

std::string start_text(const std::optional<double>& start_ms) {
    return start_ms ? fmt::format("{:.3g}", *start_ms) : "-";
}

std::string warm_sizes_note(const ColdWarmTable& table) {
    std::vector<std::string> parts;
    // The index p runs over two parallel lists, so warm_sizes needs an entry for each program; an
    // empty one leaves that program out of the note.
    for (std::size_t p = 0; p < table.programs.size(); ++p)
        if (table.warm_sizes[p])
            parts.push_back(
                fmt::format("{} ({})", *table.warm_sizes[p], program_name(table.programs[p])));
    // The shift by 20 turns bytes into whole MiB, dropping any fraction: 33554432 bytes give 32
    // MiB. A size of 0 stands for an unknown cache and selects the other wording.
    const std::string which =
        table.last_level_cache_bytes > 0
            ? fmt::format(
                  "the largest sizes {} measured whose arrays fit the {} MiB last-level "
                  "cache",
                  table.baseline, table.last_level_cache_bytes >> 20)
            : fmt::format("the largest sizes {} measured (the cache sizes unknown)",
                          table.baseline);
    return fmt::format("warm: n = {}:\n  {}.", fmt::join(parts, ", "), which);
}

// "698× → 1,180× †": both figures in one cell, for the terminal.
std::string cold_to_warm(const ProgramColdWarm& program) {
    // The cold figure goes without its interval and size, as a note says it was taken at the
    // smallest size.
    return multiple_text(program.cold, false, false) + " → " + warm_text(program, false);
}

}  // namespace

std::uint64_t last_level_cache_bytes(const MachineDescription& machine) {
    // Takes the last entry without comparing levels or sizes, so the caches must be listed from
    // the first level to the last.
    return machine.caches.empty() ? 0 : machine.caches.back().bytes;
}

ColdWarmCells cold_warm_cells(const ColdWarmTable& table, bool with_intervals) {
    ColdWarmCells cells_out;
    // With the intervals each figure has its column; without (the terminal)
    // a program's cold and warm share one, so that the table fits.
    std::vector<std::string> header{"build", "start ms"};
    for (Program program : table.programs) {
        if (with_intervals) {
            header.push_back(fmt::format("{} cold", program_name(program)));
            header.push_back("warm");
        } else {
            header.push_back(fmt::format("{} cold → warm", program_name(program)));
        }
    }
    if (with_intervals)
        header.insert(header.end(), {"mean cold", "mean warm"});
    else
        header.push_back("mean cold → warm");
    TableRows rows;
    std::vector<std::string> baseline_row{table.baseline, start_text(table.baseline_start_ms)};
    // Fills up the row behind its name and start time, since the baseline over itself is 1. Two
    // programs with intervals make 2 + 4 + 2 = 8 columns, so six cells read "1×"; without
    // intervals there are five columns and three such cells. The header must be complete by now.
    baseline_row.resize(header.size(), "1×");
    rows.push_back(std::move(baseline_row));
    bool below = false, warming = false;
    for (const ColdWarmRow& row : table.rows) {
        std::vector<std::string> cells{row.build, start_text(row.start_ms)};
        // The cells are placed by position, so a row's programs must come in the order of
        // table.programs, from which the header was made.
        for (const ProgramColdWarm& program : row.programs) {
            if (with_intervals) {
                cells.push_back(multiple_text(program.cold, false, false));
                cells.push_back(warm_text(program, true));
            } else {
                cells.push_back(cold_to_warm(program));
            }
            below |= program.below_warm_size;
            warming |= program.still_warming_up;
        }
        if (with_intervals) {
            cells.push_back(mean_text(row.mean_cold));
            cells.push_back(mean_text(row.mean_warm));
        } else {
            cells.push_back(mean_text(row.mean_cold) + " → " + mean_text(row.mean_warm));
        }
        rows.push_back(std::move(cells));
    }
    std::vector<std::string>& notes = cells_out.notes;
    notes.push_back(fmt::format(
        "Each build's time over {}'s: cold at each program's smallest size, warm at its warm "
        "size{};\n  mean: the geometric mean over the programs.",
        table.baseline, with_intervals ? fmt::format(" (its {} interval)", level_text()) : ""));
    notes.push_back(
        "start ms: the median wall time less the kernel's at the smallest sizes: the runtime's "
        "start, its files.");
    notes.push_back(warm_sizes_note(table));
    // Both marks are set in warm_text, which either layout uses, so the flags hold for both.
    if (below)
        notes.push_back(
            "†: compared at a smaller size: the build was not measured, or failed, at the warm "
            "size.");
    if (warming)
        notes.push_back(
            "↓: its time over the baseline's still fell from the size below, beyond both "
            "intervals: still warming up.");
    cells_out.header = std::move(header);
    cells_out.rows = std::move(rows);
    return cells_out;
}

std::string cold_warm_markdown(const ColdWarmTable& table, bool with_intervals) {
    const ColdWarmCells cells = cold_warm_cells(table, with_intervals);
    std::string text = markdown_table(cells.header, cells.rows) + "\n";
    for (const std::string& note : cells.notes) text += note + "\n";
    return text;
}

}  // namespace matrix_bench
