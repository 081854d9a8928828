/*
 * Compares the builds once, renders the reports from that one comparison in memory, and only then
 * touches the directory. gnuplot runs last, since it works on the files just written there. A file
 * that cannot be written throws, while a missing or failing gnuplot only yields a note, leaving
 * the written results in place.
 */
#include "results_files.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "child_process.hpp"
#include "report_csv.hpp"
#include "report_json.hpp"
#include "report_markdown.hpp"
#include "report_plots.hpp"

namespace {

namespace fs = std::filesystem;

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes what is still buffered, so a full disk shows in the stream's state tested
    // below; the destructor would swallow that error.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::optional<fs::path> find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream entries(path ? path : "");
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        // An empty entry in PATH, as in the middle of "/usr/bin::/bin", stands for the current
        // directory.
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

std::vector<std::string> write_reports(const ResultSet& results, const fs::path& directory) {
    std::vector<std::string> names;
    // The names keep the order of the builds, in which the baseline comes first.
    for (const BuildProvenance& build : results.builds) names.push_back(build.name);
    const Comparison comparison = compare_builds(names, results.results);

    std::map<std::string, std::string> files = plot_files(comparison);
    // Asked before the reports join the map, which is never empty after that.
    const bool plots = !files.empty();
    files["results.md"] = results_markdown(results, comparison);
    files["results.csv"] = results_csv(comparison);
    files["results.json"] = results_json(results, comparison).dump(2) + "\n";

    fs::create_directories(directory);
    for (const auto& [name, text] : files) write_text(directory / name, text);
    return plots ? draw_plots(directory) : std::vector<std::string>{};
}
