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
    if (!run)
        return {
            "gnuplot not found: no plots drawn. Install it (Debian: apt-get install "
            "gnuplot-nox) and run `gnuplot plot.gp` in " +
            directory.string()};
    if (run->exit_status != 0) return {"gnuplot failed: " + run->err};
    return {};
}

constexpr ReportFile report_file_table[] = {
    {"results.md", results_markdown, true},
    {"results.csv", results_csv, true},
    {"results.json", results_json, true},
    {"report.html", results_html, true},
};

constexpr ReportFileGroup report_file_group_table[] = {
    {"plots", plot_files, draw_plots},
};

}  // namespace

std::span<const ReportFile> report_files() { return report_file_table; }
std::span<const ReportFileGroup> report_file_groups() { return report_file_group_table; }

namespace {

Comparison comparison_of(const ResultSet& results) {
    std::vector<std::string> names;
    for (const BuildProvenance& build : results.builds) names.push_back(build.name);
    return compare_builds(names, results.results, results.machine_drift);
}

void write_files(const ReportInput& input, bool every, const fs::path& directory) {
    fs::create_directories(directory);
    for (const ReportFile& file : report_files())
        if (every || file.after_every_case)
            write_file_atomically(directory / file.name, file.write(input));
}

}  // namespace

std::vector<std::string> write_reports(const ResultSet& results, const fs::path& directory) {
    const Comparison comparison = comparison_of(results);
    const ReportInput input{results, comparison};
    write_files(input, true, directory);
    std::vector<std::string> notes;
    for (const ReportFileGroup& group : report_file_groups()) {
        const ReportFiles files = group.write(input);
        if (files.empty()) continue;
        for (const auto& [name, text] : files) write_file_atomically(directory / name, text);
        if (!group.finish) continue;
        for (std::string& note : group.finish(directory)) notes.push_back(std::move(note));
    }
    return notes;
}

void write_results_files(const ResultSet& results, const fs::path& directory) {
    const Comparison comparison = comparison_of(results);
    write_files({results, comparison}, false, directory);
}

}  // namespace matrix_bench
