/*
 * Builds one gnuplot script and the data files it reads as a map from file name to text, and runs
 * gnuplot on them once the caller has stored them. Each program with a throughput adds its
 * throughput plot, then its climb and its relative speeds where there is enough to draw; the
 * roofline comes last. Script and data agree by position only, so column order, block order and
 * bar positions must change on both sides together. All plots share one gnuplot session, where a
 * setting lasts until a later plot undoes it or sets it anew.
 */
#include "report_plots.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "climb_plot.hpp"
#include "gnuplot_text.hpp"
#include "internal_check.hpp"
#include "program_path.hpp"
#include "roofline_plot.hpp"
#include "statistics.hpp"

namespace matrix_bench {

namespace {

// One data file per program: a column of n, then three per build: the
// throughput and the ends of its interval.
std::string throughput_data(const Comparison& comparison, Program program) {
    // Column 1 is n and build i, counted from 0, has columns 2+3i to 4+3i: the second build's are
    // 5, 6 and 7. The script's `using` and columnheader count the same way.
    std::string data = "n";
    for (const std::string& build : comparison.builds)
        data += fmt::format(" {} low high", gnuplot_column_header(build));
    data += "\n";
    for (const CaseComparison& one_case : comparison.cases) {
        if (one_case.program != program) continue;
        data += std::to_string(one_case.n);
        for (const std::string& build : comparison.builds) {
            std::optional<double> value, low, high;
            for (const BuildFigures& figures : one_case.builds) {
                if (figures.result.build != build || !figures.throughput) continue;
                value = figures.throughput;
                // The slower end of the time interval is the lower throughput.
                const MedianInterval& interval = checked(figures.kernel_interval);
                low = throughput(program, one_case.n, interval.upper);
                // A time interval that reaches zero has no finite throughput at its fast end, so
                // `high` stays empty and the value is written in its place: the bar then has no
                // upper half.
                if (interval.lower > 0) high = throughput(program, one_case.n, interval.lower);
            }
            data += fmt::format(" {} {} {}", gnuplot_value(value), gnuplot_value(low),
                                gnuplot_value(high ? high : value));
        }
        data += "\n";
    }
    return data;
}

// The cases of one program, in order: their x position is their index.
std::vector<const CaseComparison*> cases_of(const Comparison& comparison, Program program) {
    // The pointers lead into `comparison`, so they hold only while it lives and its cases stay in
    // place.
    std::vector<const CaseComparison*> cases;
    for (const CaseComparison& one_case : comparison.cases)
        if (one_case.program == program) cases.push_back(&one_case);
    return cases;
}

// Blocks for gnuplot's `index`: first the baseline's line at 1, its header
// naming it; then a block per other build, a bar per case: x, the ratio, the
// ends of its interval, and 1 where it is called faster or slower.
std::string relative_data(const Comparison& comparison, Program program) {
    const auto cases = cases_of(comparison, program);
    // Needs at least two builds, which plot_files checks before it calls: with the baseline alone
    // the bar width would divide by zero.
    const std::size_t others = comparison.builds.size() - 1;
    const double bar_width = 0.8 / static_cast<double>(others);
    // The baseline's line runs half a step past the outer cases, from -0.5 to 2.5 for three of
    // them, which is also the x range the script sets.
    std::string data = fmt::format("x {}\n-0.5 1\n{} 1\n",
                                   gnuplot_column_header("baseline: " + comparison.builds.front()),
                                   static_cast<double>(cases.size()) - 0.5);
    for (std::size_t b = 1; b <= others; ++b) {
        const std::string& build = comparison.builds[b];
        // Two blank lines end a block for `index`, so build b of the comparison is block b and the
        // baseline's line is block 0.
        data += fmt::format("\n\nx {} low high significant\n", gnuplot_column_header(build));
        for (std::size_t c = 0; c < cases.size(); ++c) {
            // The bars of a case share 0.8 centred on its index, which leaves a gap of 0.2 to the
            // next case. With two other builds each bar is 0.4 wide, and those of case 3 are
            // centred on 2.8 and 3.2.
            const double x =
                static_cast<double>(c) - 0.4 + bar_width * (static_cast<double>(b) - 0.5);
            std::optional<double> ratio, low, high, significant;
            for (const BuildFigures& figures : cases[c]->builds) {
                if (figures.result.build != build || !figures.ratio) continue;
                ratio = figures.ratio;
                if (figures.ratio_estimate) {
                    low = figures.ratio_estimate->low;
                    high = figures.ratio_estimate->high;
                }
                significant = called_different(figures) ? 1 : 0;
            }
            // Without an estimate both ends fall back to the ratio, an error bar of no length. A
            // build without a ratio keeps its row, with '-' in each column but x.
            data += fmt::format("{} {} {} {} {}\n", x, gnuplot_value(ratio),
                                gnuplot_value(low ? low : ratio),
                                gnuplot_value(high ? high : ratio), gnuplot_value(significant));
        }
    }
    return data;
}

bool has_ratio(const Comparison& comparison, Program program) {
    for (const CaseComparison* one_case : cases_of(comparison, program))
        for (const BuildFigures& figures : one_case->builds)
            if (figures.ratio) return true;
    return false;
}

// The ratio axis is logarithmic and centred on 1, so that 0.89 and 1.12 lie
// as far below and above it as they differ: it reaches the farthest end of
// an interval, or the margin, whichever is farther, with a little room.
double ratio_axis_reach(const Comparison& comparison, Program program, double margin) {
    double reach = 1 + margin;
    for (const CaseComparison* one_case : cases_of(comparison, program))
        for (const BuildFigures& figures : one_case->builds) {
            if (!figures.ratio) continue;
            // A value below 1 counts by its inverse: a low end of 0.8 asks for a reach of 1.25,
            // and if nothing lies farther the axis runs from 1/1.4375 to 1.4375. Zero or less has
            // no place on a logarithmic axis and is passed over.
            for (double value :
                 {*figures.ratio,
                  figures.ratio_estimate ? figures.ratio_estimate->low : *figures.ratio,
                  figures.ratio_estimate ? figures.ratio_estimate->high : *figures.ratio})
                if (value > 0) reach = std::max({reach, value, 1 / value});
        }
    return reach * 1.15;
}

// The chart has room for one band, so the widest margin among the program's builds with a ratio is
// taken; the band may be wider than the margin of a single case.
double ratio_chart_margin(const Comparison& comparison, Program program) {
    double margin = 0;
    for (const CaseComparison* one_case : cases_of(comparison, program))
        for (const BuildFigures& figures : one_case->builds)
            if (figures.ratio) margin = std::max(margin, figures.result.margin);
    return margin;
}

// Tics at round ratios on both sides of 1 (2 and 0.5, 1.1 and 0.909) within
// the axis' reach: about a dozen at most.
std::string ratio_tics(double reach) {
    std::vector<double> steps{1.01, 1.02, 1.05, 1.1, 1.2, 1.5};
    for (double decade = 1; decade <= 1e6; decade *= 10)
        for (double step : {2.0, 5.0, 10.0}) steps.push_back(step * decade);
    // Tics too near 1 would print over each other.
    const double nearest = std::pow(reach, 0.15);
    // For a reach of 1.4375 the nearest step allowed is about 1.056, which leaves 1.1 and 1.2 and
    // so the tics 1, 1.1, 0.909, 1.2 and 0.833.
    std::vector<double> within;
    for (double step : steps)
        if (step < reach && step >= nearest) within.push_back(step);
    while (within.size() > 5) {  // thinned from the top, the largest kept
        std::vector<double> every_other;
        // Starting at (size + 1) % 2 makes the walk end on the last index: of six steps 1, 3 and 5
        // stay, of seven 0, 2, 4 and 6. Five steps at most are left, which with their inverses and
        // 1 make eleven tics.
        for (std::size_t i = (within.size() + 1) % 2; i < within.size(); i += 2)
            every_other.push_back(within[i]);
        within = every_other;
    }
    std::vector<std::string> tics{"\"1\" 1"};
    for (double step : within) {
        tics.push_back(fmt::format("\"{:.3g}\" {:.6g}", step, step));
        tics.push_back(fmt::format("\"{:.3g}\" {:.6g}", 1 / step, 1 / step));
    }
    return fmt::format("({})", fmt::join(tics, ", "));
}

// Puts each n at its case's index, the position relative_data centres the bars on, so the sizes
// stand evenly spaced however far apart they are.
std::string size_tics(const Comparison& comparison, Program program) {
    std::vector<std::string> tics;
    const auto cases = cases_of(comparison, program);
    for (std::size_t c = 0; c < cases.size(); ++c)
        tics.push_back(fmt::format("\"{}\" {}", cases[c]->n, c));
    return fmt::format("({})", fmt::join(tics, ", "));
}

// The commands in `plot` run twice, once per format, so they must leave behind nothing that would
// spoil their own second run.
std::string both_terminals(const std::string& stem, const std::string& plot) {
    return fmt::format(
        "set terminal svg size 800,500 noenhanced\nset output '{0}.svg'\n{1}"
        "set terminal pngcairo size 800,500 noenhanced\nset output '{0}.png'\n{1}",
        stem, plot);
}

}  // namespace

PlotFiles plot_files(const Comparison& comparison, const std::vector<CacheLevel>& caches,
                     const std::optional<MachineLimits>& limits) {
    // The set gives each program once, however many cases it has, and leaves out those without a
    // throughput, whose plots would have no points.
    std::set<Program> measured;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds)
            if (figures.throughput) measured.insert(one_case.program);
    if (measured.empty()) return {};

    PlotFiles files;
    std::string script =
        "# Redraws the plots: gnuplot plot.gp\nset datafile missing '-'\nset key outside right\n"
        "set grid\n";
    const std::size_t build_count = comparison.builds.size();
    for (Program program : measured) {
        const std::string name(program_name(program));
        files["throughput-" + name + ".dat"] = throughput_data(comparison, program);
        // Ranges, offsets and x tics are set anew here, because the relative plot of the program
        // before leaves its fixed x range and its case labels in the session.
        script += both_terminals(
            "throughput-" + name,
            fmt::format("set title '{0}: throughput (bars: {3:g} % interval)'\nset logscale x 2\n"
                        "set offsets graph 0.05, graph 0.05, 0, 0\nset xlabel 'n'\nset ylabel "
                        "'{1}'\nset yrange [0:*]\nset xrange [*:*]\nunset xtics\nset xtics\n"
                        "plot for [i=0:{2}] 'throughput-{0}.dat' using 1:2+3*i:3+3*i:4+3*i "
                        "with yerrorlines title columnheader(2+3*i)\n",
                        name, throughput_unit(program), build_count - 1, confidence_percent));
        // The name passed in goes into the script, so it must equal the key the data is stored
        // under.
        if (const auto climb = climb_plot(comparison, program, "climb-" + name + ".dat", caches)) {
            files["climb-" + name + ".dat"] = climb->data;
            script += both_terminals("climb-" + name, climb->script);
        }
        // gnuplot fails on a plot without a single bar.
        if (build_count < 2 || !has_ratio(comparison, program)) continue;
        const std::size_t case_count = cases_of(comparison, program).size();
        // A margin of 0.05 gives a band from about 0.952 to 1.05, equally far from 1 on the
        // logarithmic axis. The reach takes the margin in, so the band always fits within the
        // axis.
        const double margin = ratio_chart_margin(comparison, program);
        const double reach = ratio_axis_reach(comparison, program, margin);
        // Must equal the width in relative_data, since the script draws half of it to either side
        // of x: with three builds the two bars of a case then meet exactly at its index.
        const double bar_width = 0.8 / static_cast<double>(build_count - 1);
        files["relative-" + name + ".dat"] = relative_data(comparison, program);
        // Each bar runs from 1 to its ratio (boxxyerror: x, y, x low, x
        // high, y low, y high); the band is the margin within which a ratio
        // reads the same.
        script += both_terminals(
            "relative-" + name,
            fmt::format(
                "set title '{0}: baseline time / time (band: ±{5:g} %, the same)'\n"
                "unset logscale x\nset logscale y\nset offsets 0, 0, 0, 0\nset xlabel 'n'\n"
                "set ylabel 'baseline median / median'\nset yrange [{6:.6g}:{7:.6g}]\n"
                "set xrange [-0.5:{1}]\nset xtics {2}\nset ytics {10}\n"
                "set object 1 rectangle from graph 0, first {8:.6g} to graph 1, first {9:.6g} "
                "behind fillcolor rgb '#dddddd' fillstyle solid 1.0 noborder\n"
                "set style fill solid 0.6 border -1\n"
                "plot 'relative-{0}.dat' index 0 using 1:2 with lines lc 'black' dt 2 "
                "title columnheader(2), \\\n"
                "  for [j=1:{4}] 'relative-{0}.dat' index j using 1:2:($1-{3}/2):($1+{3}/2):"
                "($2 < 1 ? $2 : 1):($2 < 1 ? 1 : $2) with boxxyerror lc j title columnheader(2), "
                "\\\n"
                "  for [j=1:{4}] 'relative-{0}.dat' index j using 1:2:3:4 with yerrorbars "
                "lc 'black' pt -1 notitle, \\\n"
                "  for [j=1:{4}] 'relative-{0}.dat' index j using 1:4:($5 == 0 ? \"~\" : \"\") "
                "with labels offset 0,1 notitle\n"
                "unset object 1\nunset logscale y\nset ytics autofreq\n",
                name, static_cast<double>(case_count) - 0.5, size_tics(comparison, program),
                bar_width, build_count - 1, 100 * margin, 1 / reach, reach, 1 / (1 + margin),
                1 + margin, ratio_tics(reach)));
    }
    // The roofline's script sets its own terminals and output files, so it is appended without
    // both_terminals.
    if (limits)
        if (const RooflinePlot roofline = roofline_plot(comparison, *limits);
            !roofline.data.empty()) {
            files["roofline.dat"] = roofline.data;
            script += roofline.script;
        }
    files["plot.gp"] = script;
    return files;
}

std::optional<ChildRun> run_plot_script(const std::filesystem::path& directory,
                                        std::optional<double> timeout_seconds) {
    const auto gnuplot = find_in_path("gnuplot");
    if (!gnuplot) return std::nullopt;
    ChildOptions options;
    // The script names its files without a directory, so gnuplot has to run where they lie; the
    // images are written there too.
    options.working_directory = directory;
    options.arguments = {"plot.gp"};
    options.timeout_seconds = timeout_seconds;
    return run_child(*gnuplot, options);
}

}  // namespace matrix_bench
