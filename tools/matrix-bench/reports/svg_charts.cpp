/*
 * Draws the plots as SVG by running gnuplot in a scratch directory and reads the images back into
 * memory, keyed by file name without extension. No plot files means an empty result without a
 * problem; a missing gnuplot, a failed run or an exception leaves its reason in `problem`.
 */
#include "svg_charts.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.hpp"
#include "program_path.hpp"
#include "report_plots.hpp"
#include "scratch_directory.hpp"

namespace matrix_bench {

namespace {

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

SvgCharts svg_charts(const ReportInput& input) {
    namespace fs = std::filesystem;
    SvgCharts charts;
    const ReportFiles files = plot_files(input);
    if (files.empty()) return charts;
    const auto gnuplot = find_in_path("gnuplot");
    if (!gnuplot) {
        charts.problem = "gnuplot not found: no charts (Debian: apt-get install gnuplot-nox)";
        return charts;
    }
    // A page without charts is still a page: nothing here fails the report.
    try {
        const ScratchDirectory scratch;
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // flushed before gnuplot starts.
        for (const auto& [name, content] : files)
            std::ofstream(scratch / name, std::ios::binary) << content;
        ChildOptions options;
        // "plot.gp" is a bare name, found only because the child runs in the scratch directory.
        options.working_directory = scratch.path();
        options.arguments = {"plot.gp"};
        options.timeout_seconds = 60;  // a few plots take gnuplot well under a second
        const ChildRun run = run_child(*gnuplot, options);
        if (run.exit_status != 0) {
            charts.problem = run.timed_out ? "gnuplot timed out" : "gnuplot failed: " + run.err;
            return charts;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path()))
            if (entry.path().extension() == ".svg")
                charts.svg[entry.path().stem().string()] = read_text(entry.path());
    } catch (const std::exception& error) {
        // Drops charts read before the exception, so that a problem never comes with a partial
        // set.
        charts.svg.clear();
        charts.problem = std::string("charts not drawn: ") + error.what();
    }
    return charts;
}

}  // namespace matrix_bench
