// Plots of a comparison, drawn by gnuplot: per program, throughput against n
// with a line per build, the climb of its sizes (climb_plot.hpp), and with several builds each
// build's speed relative to the baseline per case, named in the key. Error bars are the 95 %
// intervals; `~` marks a ratio called neither faster nor slower
// (called_different). Only verified results are plotted (comparison.hpp).
// The script names only fixed file names; build names, which users choose,
// reach gnuplot only as column headers in data files, cleaned of quotes and
// shown without markup.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "cache_sizes.hpp"
#include "child_process.hpp"
#include "comparison.hpp"
#include "machine_limits.hpp"

namespace matrix_bench {

// File name -> content: the data files and "plot.gp", which writes an SVG and
// a PNG of each plot, the roofline among them where the machine's `limits`
// are known (roofline_plot.hpp). Empty when nothing was measured.
// `caches`: the machine's data caches, marked on the climb of the sizes.
using PlotFiles = std::map<std::string, std::string>;
PlotFiles plot_files(const Comparison& comparison, const std::vector<CacheLevel>& caches = {},
                     const std::optional<MachineLimits>& limits = std::nullopt);

// Runs gnuplot on the "plot.gp" that `directory` holds, there; nothing when
// gnuplot is not on the PATH.
std::optional<ChildRun> run_plot_script(const std::filesystem::path& directory,
                                        std::optional<double> timeout_seconds = std::nullopt);

}  // namespace matrix_bench
