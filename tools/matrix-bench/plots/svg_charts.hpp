// The plots of report_plots.hpp as SVG text, for a page to hold inline:
// gnuplot draws them in a scratch directory that is removed afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "cache_sizes.hpp"
#include "comparison.hpp"
#include "machine_limits.hpp"

namespace matrix_bench {

struct SvgCharts {
    std::map<std::string, std::string> svg;  // "throughput-dense-product" -> <svg ...>
    std::optional<std::string> problem;      // why there are none: no gnuplot, or it failed
};

SvgCharts svg_charts(const Comparison& comparison, const std::vector<CacheLevel>& caches = {},
                     const std::optional<MachineLimits>& limits = std::nullopt);

}  // namespace matrix_bench
