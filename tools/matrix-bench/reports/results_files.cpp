#include "results_files.hpp"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "child_process.hpp"
#include "output_files.hpp"
#include "report_csv.hpp"
#include "report_json.hpp"
#include "report_markdown.hpp"
#include "report_plots.hpp"

namespace matrix_bench {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream entries(path ? path : "");
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        const fs::path candidate = fs::path(entry.empty() ? "." : entry) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> draw_plots(const fs::path& directory) {
    const auto gnuplot = find_in_path("gnuplot");
    if (!gnuplot)
        return {
            "gnuplot not found: no plots drawn. Install it (Debian: apt-get install "
            "gnuplot-nox) and run `gnuplot plot.gp` in " +
            directory.string()};
    ChildOptions options;
    options.working_directory = directory;
    options.arguments = {"plot.gp"};
    const ChildRun run = run_child(*gnuplot, options);
    if (run.exit_status != 0) return {"gnuplot failed: " + run.err};
    return {};
}

}  // namespace

namespace {

std::map<std::string, std::string> results_texts(const ResultSet& results,
                                                 const Comparison& comparison) {
    return {{"results.md", results_markdown(results, comparison)},
            {"results.csv", results_csv(comparison)},
            {"results.json", results_json(results, comparison).dump(2) + "\n"}};
}

Comparison comparison_of(const ResultSet& results) {
    std::vector<std::string> names;
    for (const BuildProvenance& build : results.builds) names.push_back(build.name);
    return compare_builds(names, results.results);
}

void write_all(const std::map<std::string, std::string>& files, const fs::path& directory) {
    fs::create_directories(directory);
    for (const auto& [name, text] : files) write_file_atomically(directory / name, text);
}

}  // namespace

std::vector<std::string> write_reports(const ResultSet& results, const fs::path& directory) {
    const Comparison comparison = comparison_of(results);
    std::map<std::string, std::string> files = plot_files(comparison);
    const bool plots = !files.empty();
    files.merge(results_texts(results, comparison));
    write_all(files, directory);
    return plots ? draw_plots(directory) : std::vector<std::string>{};
}

void write_results_files(const ResultSet& results, const fs::path& directory) {
    write_all(results_texts(results, comparison_of(results)), directory);
}

}  // namespace matrix_bench
