/*
 * Turns a comparison into SVG texts keyed by plot name: the plot files go into a scratch
 * directory, the plot script runs there, and the drawings are read back into strings; failures are
 * reported in `problem`.
 */
#include "svg_charts.hpp"

#include <filesystem>
#include <fstream>

#include "report_plots.hpp"
#include "scratch_directory.hpp"
#include "text_file.hpp"

namespace matrix_bench {

SvgCharts svg_charts(const Comparison& comparison, const std::vector<CacheLevel>& caches,
                     const std::optional<MachineLimits>& limits) {
    namespace fs = std::filesystem;
    SvgCharts charts;
    const PlotFiles files = plot_files(comparison, caches, limits);
    // With nothing to plot, both `svg` and `problem` stay empty, so having no charts is not
    // reported as a failure.
    if (files.empty()) return charts;
    // A page without charts is still a page: nothing here fails the report.
    try {
        const ScratchDirectory scratch;
        for (const auto& [name, content] : files)
            std::ofstream(scratch / name, std::ios::binary) << content;
        // A few plots take gnuplot well under a second.
        const auto run = run_plot_script(scratch.path(), 60);
        if (!run) {
            charts.problem = "gnuplot not found: no charts (Debian: apt-get install gnuplot-nox)";
            return charts;
        }
        // A failed run may have drawn some charts already; they are left unread, so `svg` stays
        // empty whenever `problem` is set here.
        if (run->exit_status != 0) {
            charts.problem = run->timed_out ? "gnuplot timed out" : "gnuplot failed: " + run->err;
            return charts;
        }
        // The directory also holds the inputs and any PNGs, hence the filter. The stem is the key:
        // roofline.svg becomes "roofline". An SVG that cannot be read keeps its key with an empty
        // text.
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path()))
            if (entry.path().extension() == ".svg")
                charts.svg[entry.path().stem().string()] =
                    read_text_file(entry.path()).value_or("");
    } catch (const std::exception& error) {
        // The exception may come midway through the reading loop, with some charts already stored.
        charts.svg.clear();
        charts.problem = std::string("charts not drawn: ") + error.what();
    }
    return charts;
}

}  // namespace matrix_bench
