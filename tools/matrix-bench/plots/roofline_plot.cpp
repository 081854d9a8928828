#include "roofline_plot.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "gnuplot_text.hpp"

namespace matrix_bench {

namespace {

// The n of each program's cases in order, for spreading them along x.
std::vector<std::int32_t> sizes_of(const Comparison& comparison, Program program) {
    std::vector<std::int32_t> sizes;
    for (const CaseComparison& one_case : comparison.cases)
        if (one_case.program == program) sizes.push_back(one_case.n);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

// The case's x: its intensity, moved right by a quarter of an octave per
// size, so that the sizes stand side by side (and the builds within each,
// a fifth of an octave in all).
double spread_x(const Comparison& comparison, Program program, std::int32_t n, double intensity) {
    const std::vector<std::int32_t> sizes = sizes_of(comparison, program);
    const auto index = std::find(sizes.begin(), sizes.end(), n) - sizes.begin();
    return intensity * std::pow(2.0, static_cast<double>(index) / 4);
}

double gflops_of(const BuildFigures& figures) {
    const CaseResult& result = figures.result;
    const ProgramFacts& facts = program_facts(result.program);
    // The addition counts bytes: its flops are its throughput over its bytes.
    return *figures.throughput * facts.flops.at(result.n) / counted_work(result.program, result.n);
}

constexpr std::array<int, 3> point_types{5, 7, 9};  // square, circle, triangle per program

}  // namespace

RooflinePlot roofline_plot(const Comparison& comparison, const MachineLimits& limits) {
    // Block 0: each case's limit, x, GFLOP/s and its label; then a block per
    // build: x, GFLOP/s, point type, and its percentage of the limit where
    // it is above it.
    std::string ticks = "x limit label\n";
    std::vector<std::string> builds(comparison.builds.size());
    double lowest = std::numeric_limits<double>::max();
    double highest = limits.peak_gflops.median;
    double x_low = std::numeric_limits<double>::max();
    double x_high = 0;
    for (const CaseComparison& one_case : comparison.cases) {
        const auto with_limit = std::find_if(one_case.builds.begin(), one_case.builds.end(),
                                             [](const BuildFigures& f) { return f.result.limit; });
        if (with_limit == one_case.builds.end()) continue;
        const CaseLimit& limit = *with_limit->result.limit;
        const double x = spread_x(comparison, one_case.program, one_case.n, limit.intensity);
        x_low = std::min(x_low, limit.intensity);
        x_high = std::max(x_high, x);
        ticks += fmt::format("{} {} \"{}\"\n", x, limit.gflops, one_case.n);
        lowest = std::min(lowest, limit.gflops);
        for (const BuildFigures& figures : one_case.builds) {
            if (!figures.throughput || !figures.result.limit) continue;
            const auto b = std::find(comparison.builds.begin(), comparison.builds.end(),
                                     figures.result.build) -
                           comparison.builds.begin();
            const double gflops = gflops_of(figures);
            const double share = gflops / figures.result.limit->gflops;
            lowest = std::min(lowest, gflops);
            highest = std::max(highest, gflops);
            // The builds side by side within a fifth of an octave.
            const double build_x =
                x * std::pow(2.0, 0.2 * static_cast<double>(b) /
                                      static_cast<double>(comparison.builds.size()));
            builds[static_cast<std::size_t>(b)] +=
                fmt::format("{} {} {} \"{}\"\n", build_x, gflops,
                            point_types[static_cast<std::size_t>(one_case.program)],
                            share > 1 ? fmt::format("{:.0f} %", 100 * share) : "");
        }
    }
    if (x_high == 0) return {};
    std::string data = ticks;
    for (std::size_t b = 0; b < builds.size(); ++b)
        data += fmt::format("\n\nx {} type above\n{}", gnuplot_column_header(comparison.builds[b]),
                            builds[b].empty() ? "- - - \"\"\n" : builds[b]);

    // The roofs: the peak, and each level's read-only bandwidth times x.
    std::string roofs = fmt::format("{:.6g} with lines lw 3 lc 'black' title 'peak {:.3g} GFLOP/s'",
                                    limits.peak_gflops.median, limits.peak_gflops.median);
    constexpr std::array<const char*, 4> level_colours{"#1b9e77", "#d95f02", "#7570b3", "#e7298a"};
    for (MemoryLevel level : all_memory_levels)
        if (const auto rate = level_bandwidth(limits, AccessMix::read_only, level))
            roofs += fmt::format(
                ", \\\n  ({1:.6g} * x < {0:.6g} ? {1:.6g} * x : {0:.6g}) with lines lw 2 dt 2 lc "
                "rgb '{2}' "
                "title '{3} read only {1:.3g} GB/s'",
                limits.peak_gflops.median, rate->median,
                level_colours[static_cast<std::size_t>(level)], memory_level_name(level));

    const double x_min = x_low / 2;
    const double x_max = x_high * 2;
    std::string script = fmt::format(
        "set terminal svg size 1100,640 noenhanced font ',14'\nset output 'roofline.svg'\n"
        "set title 'each case and build against the machine''s roofs'\n"
        "unset logscale\nset logscale xy 2\nset offsets 0, 0, 0, 0\nset key outside right top\n"
        "set xlabel 'flops per byte streamed from the level that holds the arrays'\n"
        "set ylabel 'GFLOP/s'\nset xrange [{0:.6g}:{1:.6g}]\nset yrange [{2:.6g}:{3:.6g}]\n"
        "set xtics auto\nset ytics auto\n"
        "plot {4}, \\\n"
        "  'roofline.dat' index 0 using 1:2 with points pt 2 ps 3 lc 'black' "
        "title 'each case''s limit', \\\n"
        "  'roofline.dat' index 0 using 1:2:3 with labels offset 0,1.2 font ',12' notitle, \\\n"
        "  for [b=1:{5}] 'roofline.dat' index b using 1:2:3 with points pt variable ps 1.6 "
        "lc b notitle, \\\n"
        "  for [b=1:{5}] 'roofline.dat' index b using (NaN):(NaN) with points pt 13 ps 1.6 "
        "lc b title columnheader(2), \\\n"
        "  for [b=1:{5}] 'roofline.dat' index b using 1:2:4 with labels offset 1.5,(b-1)*0.7 "
        "font ',12' notitle, \\\n"
        "  NaN with points pt 5 lc 'grey' title 'gauss-jordan', \\\n"
        "  NaN with points pt 7 lc 'grey' title 'dense-product', \\\n"
        "  NaN with points pt 9 lc 'grey' title 'dense-addition'\n"
        "unset logscale\n",
        x_min, x_max, lowest / 2, highest * 2, roofs, builds.size());
    // The same again as PNG.
    std::string png = script;
    png.replace(png.find("set terminal svg"), std::string("set terminal svg").size(),
                "set terminal pngcairo");
    png.replace(png.find("roofline.svg"), std::string("roofline.svg").size(), "roofline.png");
    return {data, script + png};
}

}  // namespace matrix_bench
