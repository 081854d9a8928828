// The roofline chart of a comparison, drawn by gnuplot with the other plots
// (report_plots.hpp): arithmetic intensity (flops per byte streamed)
// against GFLOP/s, both logarithmic; the machine's roofs (its compute peak,
// and each level's read-only bandwidth times the intensity); each case's
// own limit (its mix's bandwidth, and its loop's loads) as a short tick;
// and a point per case and build, coloured by build, shaped by program.
// The sizes of a program share its intensity: they are spread a little to
// the right of it in size order, each tick labelled with its n. A point
// above its tick is drawn where it is, never clipped, with its percentage.
#pragma once

#include <string>

#include "comparison.hpp"
#include "machine_limits.hpp"

namespace matrix_bench {

struct RooflinePlot {
    std::string data;    // roofline.dat
    std::string script;  // the part of plot.gp that draws roofline.svg and .png
};

// Nothing to draw (empty texts) where no case has a limit and a throughput.
RooflinePlot roofline_plot(const Comparison& comparison, const MachineLimits& limits);

}  // namespace matrix_bench
