/*
 * Writes a report's files to a directory, driven by two tables: single files with one writer each,
 * and groups whose writer gives several named texts and may have a finishing step. write_reports
 * writes the single files through write_results_files, which also creates the directory, then the
 * groups, and returns the notes of their finishing steps.
 */
#include "results_files.hpp"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "output_files.hpp"
#include "report_csv.hpp"
#include "report_html.hpp"
#include "report_json.hpp"
#include "report_markdown.hpp"
#include "report_plots.hpp"

namespace matrix_bench {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> draw_plots(const fs::path& directory) {
    const auto run = run_plot_script(directory);
    // No result and a failed exit both become notes and don't throw, so the reports already
    // written stand without their plots.
    if (!run)
        return {
            "gnuplot not found: no plots drawn. Install it (Debian: apt-get install "
            "gnuplot-nox) and run `gnuplot plot.gp` in " +
            directory.string()};
    if (run->exit_status != 0) return {"gnuplot failed: " + run->err};
    return {};
}

// The plots need only the comparison.
ReportFiles plot_report_files(const ReportInput& input) {
    return plot_files(input.comparison, input.results.context.machine.caches,
                      input.results.context.machine.limits);
}

constexpr ReportFile report_file_table[] = {
    {"results.md", results_markdown},
    {"results.csv", results_csv},
    {"results.json", results_json},
    {"report.html", results_html},
};

constexpr ReportFileGroup report_file_group_table[] = {
    {"plots", plot_report_files, draw_plots},
};

}  // namespace

std::span<const ReportFile> report_files() { return report_file_table; }
std::span<const ReportFileGroup> report_file_groups() { return report_file_group_table; }

Comparison comparison_of(const ResultSet& results) {
    std::vector<std::string> names;
    // The order of the builds is kept, so the baseline stays first.
    for (const BuildProvenance& build : results.builds) names.push_back(build.name);
    return compare_builds(names, results.results, results.machine_drift);
}

void write_results_files(const ReportInput& input, const fs::path& directory) {
    fs::create_directories(directory);
    for (const ReportFile& file : report_files())
        write_file_atomically(directory / file.name, file.write(input));
}

std::vector<std::string> write_reports(const ReportInput& input, const fs::path& directory) {
    write_results_files(input, directory);
    std::vector<std::string> notes;
    for (const ReportFileGroup& group : report_file_groups()) {
        const ReportFiles files = group.write(input);
        // A group without files also skips its finishing step, which would have nothing to work
        // on.
        if (files.empty()) continue;
        for (const auto& [name, text] : files) write_file_atomically(directory / name, text);
        if (!group.finish) continue;
        // Runs only after all files of the group are written, because the step gets just the
        // directory and works from what is there.
        for (std::string& note : group.finish(directory)) notes.push_back(std::move(note));
    }
    return notes;
}

}  // namespace matrix_bench
