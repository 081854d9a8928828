/*
 * Produces the data files and the gnuplot script that draw the plots, as a map from file name to
 * text; nothing is written or run here. For each program with a measured throughput, plot_files
 * adds a data file from table_data and a plot drawn in two formats, and with several builds a
 * second pair for the speed relative to the baseline. Script and data must agree on column
 * numbers, file names and the sign for a missing value.
 */
#include "report_plots.hpp"

#include <fmt/format.h>

#include <optional>
#include <set>

namespace matrix_bench {

namespace {

// A build name as a quoted gnuplot column header.
std::string header_field(const std::string& name) {
    // Quotes, backslashes and control characters become '_', since they could end the quoted
    // header or break the line.
    std::string text = "\"";
    for (char c : name) {
        // Where char is signed, the bytes of a UTF-8 name would be negative and pass for control
        // characters; as unsigned values they are kept.
        const auto byte = static_cast<unsigned char>(c);
        text += c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f ? '_' : c;
    }
    return text + "\"";
}

// The "-" must match the "set datafile missing" line of the script, so that gnuplot leaves a gap
// there.
std::string value_field(std::optional<double> value) {
    return value ? fmt::format("{}", *value) : "-";
}

// One data file per program: a column of n, then a column per build.
std::string table_data(const Comparison& comparison, Program program,
                       const std::vector<std::string>& builds, bool relative) {
    std::string data = "n";
    for (const std::string& build : builds) data += fmt::format(" {}", header_field(build));
    data += "\n";
    for (const CaseComparison& one_case : comparison.cases) {
        if (one_case.program != program) continue;
        data += std::to_string(one_case.n);
        for (const std::string& build : builds) {
            // Stays empty if the build has no figures for this case; a field is written even so,
            // because a skipped one would shift the later builds into the wrong columns.
            std::optional<double> value;
            for (const BuildFigures& figures : one_case.builds)
                if (figures.result.build == build)
                    value = relative ? figures.ratio : figures.throughput;
            data += fmt::format(" {}", value_field(value));
        }
        data += "\n";
    }
    return data;
}

// The plot commands are repeated for each format, as gnuplot draws anew for each output. With
// noenhanced an underscore in a name is printed as it is, not as a subscript.
std::string both_terminals(const std::string& stem, const std::string& plot) {
    return fmt::format(
        "set terminal svg size 800,500 noenhanced\nset output '{0}.svg'\n{1}"
        "set terminal pngcairo size 800,500 noenhanced\nset output '{0}.png'\n{1}",
        stem, plot);
}

}  // namespace

ReportFiles plot_files(const ReportInput& input) {
    const Comparison& comparison = input.comparison;
    std::set<Program> measured;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds)
            if (figures.throughput) measured.insert(one_case.program);
    // With no throughput at all there is nothing to draw, and the map is empty, without even a
    // script.
    if (measured.empty()) return {};

    std::map<std::string, std::string> files;
    std::string script =
        "# Redraws the plots: gnuplot plot.gp\nset datafile missing '-'\nset key outside right\n"
        "set grid\n";
    const std::size_t build_count = comparison.builds.size();
    // The first build is taken as the baseline, whose ratio would be a constant, so only the
    // others get a column.
    const std::vector<std::string> others(comparison.builds.begin() + 1, comparison.builds.end());
    for (Program program : measured) {
        const std::string name(program_name(program));
        files["throughput-" + name + ".dat"] =
            table_data(comparison, program, comparison.builds, false);
        // Column 1 is n, so two builds fill columns 2 and 3 and the loop ends at build_count + 1.
        script += both_terminals(
            "throughput-" + name,
            fmt::format("set title '{0}: throughput'\nset logscale x 2\n"
                        "set offsets graph 0.05, graph 0.05, 0, 0\nset xlabel 'n'\nset ylabel "
                        "'{1}'\nset yrange [0:*]\nunset xtics\n"
                        "set xtics\nplot for [i=2:{2}] 'throughput-{0}.dat' using 1:i "
                        "with linespoints title columnheader(i)\n",
                        name, throughput_unit(program), build_count + 1));
        if (build_count < 2) continue;
        files["relative-" + name + ".dat"] = table_data(comparison, program, others, true);
        // Without the baseline there is one column fewer, so the loop ends at build_count.
        // Settings last from one plot to the next in a script, so the logarithmic axis and the
        // offsets are undone here and set again for each throughput plot.
        script += both_terminals(
            "relative-" + name,
            fmt::format("set title '{0}: speed relative to the baseline (above 1 is faster)'\n"
                        "unset logscale x\nset offsets 0, 0, 0, 0\nset xlabel 'n'\nset ylabel "
                        "'baseline median / median'\n"
                        "set yrange [0:*]\nset style data histograms\n"
                        "set style histogram clustered\nset style fill solid 0.6 border -1\n"
                        "plot for [i=2:{1}] 'relative-{0}.dat' using i:xtic(1) "
                        "title columnheader(i), 1 with lines lc 'black' dt 2 notitle\n",
                        name, build_count));
    }
    files["plot.gp"] = script;
    return files;
}

}  // namespace matrix_bench
