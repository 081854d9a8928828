/*
 * Turns one program's cases into a gnuplot data file and the commands that plot it. A single pass
 * writes a row per case with a time and tracks the smallest and largest n, which then decide the x
 * range and which cache marks are drawn. The script finds a build's figures by column position
 * alone, so the order of the columns written here and the `using` clause must change together.
 */
#include "climb_plot.hpp"

#include <fmt/format.h>

#include <cmath>

#include "gnuplot_text.hpp"
#include "internal_check.hpp"
#include "programs.hpp"
#include "statistics.hpp"

namespace matrix_bench {

namespace {}  // namespace

// Solves c2 × n² = bytes for n, counting the quadratic term alone: with a c2 of 8, 32768 bytes are
// filled at n = 64.
double side_length_filling(Program program, double bytes) {
    return std::sqrt(bytes / program_facts(program).kernel_bytes.c2);
}

std::optional<ClimbPlot> climb_plot(const Comparison& comparison, Program program,
                                    const std::string& data_file,
                                    const std::vector<CacheLevel>& caches) {
    // `data_file` is only named in the script; the caller has to store `data` under that name.
    ClimbPlot plot;
    plot.data = "n";
    for (const std::string& build : comparison.builds)
        plot.data += fmt::format(" {} low high", gnuplot_column_header(build));
    plot.data += "\n";
    int sizes = 0;
    std::int32_t smallest = 0, largest = 0;
    for (const CaseComparison& one_case : comparison.cases) {
        if (one_case.program != program) continue;
        const double work = counted_work(program, one_case.n);
        std::string line = std::to_string(one_case.n);
        bool any = false;
        for (const std::string& build : comparison.builds) {
            std::optional<double> value, low, high;
            for (const BuildFigures& figures : one_case.builds) {
                if (figures.result.build != build || !figures.throughput) continue;
                // Nanoseconds per unit of work: kernel ms × 1e6 / work.
                value = *figures.kernel_median * 1e6 / work;
                const MedianInterval& interval = checked(figures.kernel_interval);
                // A logarithmic axis has no zero, so an interval that reaches it gets the median
                // as its lower end.
                low = interval.lower > 0 ? interval.lower * 1e6 / work : *value;
                high = interval.upper * 1e6 / work;
                any = true;
            }
            // A build without a time still writes three '-', or the columns of the builds after it
            // would shift.
            line += fmt::format(" {} {} {}", gnuplot_value(value), gnuplot_value(low),
                                gnuplot_value(high));
        }
        if (!any) continue;
        plot.data += line + "\n";
        // The first row sets the smallest n outright, as the initial 0 would win every min.
        smallest = sizes == 0 ? one_case.n : std::min(smallest, one_case.n);
        largest = std::max(largest, one_case.n);
        ++sizes;
    }
    if (sizes < 2) return std::nullopt;
    const ProgramFacts& facts = program_facts(program);
    const std::string unit = facts.throughput_measure == WorkMeasure::flops ? "flop" : "byte";
    std::string marks;
    int arrow = 1;
    for (const CacheLevel& cache : caches) {
        const double n = side_length_filling(program, static_cast<double>(cache.bytes));
        if (n < smallest || n > largest) continue;  // only where the axis reaches
        marks += fmt::format(
            "set arrow {0} from {1:.6g}, graph 0 to {1:.6g}, graph 1 nohead dt 3 lc 'gray40'\n"
            "set label {0} 'L{2}' at {1:.6g}, graph 0.97 offset 0.5,0 tc 'gray40'\n",
            arrow, n, cache.level);
        ++arrow;
    }
    // Sizes from 120 to 1000 give an x range of 100 to 1200. Arrows and labels are unset at the
    // end, or they would show up in the plots that follow in the same session.
    plot.script = fmt::format(
        "set title '{0}: ns per {1} (bars: {7:g} %; dotted: arrays fill a cache)'\n"
        "set logscale x 2\nset logscale y\nset offsets 0, 0, 0, 0\n"
        "set xlabel 'n'\nset ylabel 'ns per {1}'\nset yrange [*:*]\nset xrange [{5}:{6}]\n"
        "unset xtics\nset xtics\n{2}"
        "plot for [i=0:{3}] '{4}' using 1:2+3*i:3+3*i:4+3*i with yerrorlines "
        "title columnheader(2+3*i)\nunset arrow\nunset label\nunset logscale y\n",
        program_name(program), unit, marks, comparison.builds.size() - 1, data_file,
        fmt::format("{:.6g}", smallest / 1.2), fmt::format("{:.6g}", largest * 1.2),
        confidence_percent);
    return plot;
}

}  // namespace matrix_bench
