/*
 * Turns the cases of a run into an aligned Markdown table and, through write_reports, into
 * results.md, results.csv, results.json and the files of the plots. A case becomes a JSON entry
 * first, and the CSV takes its measured numbers back out of that entry, so the two files cannot
 * disagree on a median or a unit conversion. The plots come last, when the three result files are
 * already on disk. A file that cannot be written ends the work with an exception, while a missing
 * or failing gnuplot only adds a note to the returned list.
 */
#include "reports.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "child_process.hpp"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Needs at least one value: for an empty vector min_element returns end(), which must not be
// dereferenced. The callers test kernel_ms for emptiness first. The same holds for max_of.
double min_of(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double max_of(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// A failure takes the place of the verdict altogether. Otherwise the outcome comes first, then the
// numbers unless the case was unchecked, then the detail: an error of 1.234e-7 against a bound of
// 1e-5 reads "(error 1.23e-07, bound 1e-05)".
std::string verdict_text(const CaseResult& result) {
    if (!result.failure.empty()) return "FAILED: " + result.failure;
    const Verdict& verdict = result.verdict;
    std::string text(outcome_name(verdict.outcome));
    if (verdict.outcome != Verdict::Outcome::unchecked)
        text += fmt::format(" (error {:.3g}, bound {:.3g})", verdict.largest_error, verdict.bound);
    if (!verdict.detail.empty()) text += ": " + verdict.detail;
    return text;
}

// Every row needs exactly as many cells as the header: the width loop reads row[c] for each header
// column, and the line builder reads widths[c] for each cell. Widths count bytes, not characters.
std::string markdown(const std::vector<std::string>& header, const Rows& rows) {
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        // At least 3, so that the rule under the header has three dashes even below a column named
        // "n".
        widths[c] = std::max<std::size_t>(header[c].size(), 3);
        for (const auto& row : rows) widths[c] = std::max(widths[c], row[c].size());
    }
    // Each width is the maximum over its column, so the unsigned subtraction for the padding
    // cannot wrap around.
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text = "|";
        for (std::size_t c = 0; c < cells.size(); ++c)
            text += " " + cells[c] + std::string(widths[c] - cells[c].size(), ' ') + " |";
        return text + "\n";
    };
    std::string table = line(header);
    std::vector<std::string> rule;
    for (std::size_t width : widths) rule.push_back(std::string(width, '-'));
    table += line(rule);
    for (const auto& row : rows) table += line(row);
    return table;
}

// Quotes a field only when a comma, a quote or a line feed would break the row, and doubles the
// quotes inside: a "b" becomes "a ""b""".
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the test must come after it: a full disk may show only now. A
    // file that could not be opened is caught by the same test, as writing to it sets the stream's
    // error state.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

nlohmann::json case_json(const CaseResult& result) {
    // The library reads a braced list of pairs that each begin with a string as an object, which
    // is why the verification value has double braces.
    nlohmann::json entry = {
        {"program", program_name(result.program)},
        {"n", result.n},
        {"succeeded", result.succeeded()},
        {"failure", result.failure},
        {"peak_resident_mib", result.peak_resident_kib / 1024.0},
        {"kernel_ms", result.kernel_ms},
        {"wall_ms", result.wall_ms},
        {"verification",
         {{"outcome", outcome_name(result.verdict.outcome)},
          {"largest_error", result.verdict.largest_error},
          {"bound", result.verdict.bound},
          {"detail", result.verdict.detail}}},
    };
    // The derived keys are left out, not set to null or zero, when nothing was timed;
    // write_reports looks for their presence. The wall median stands under the same test, so it
    // relies on wall times being there whenever kernel times are.
    if (!result.kernel_ms.empty()) {
        const double kernel_median = median(result.kernel_ms);
        entry["kernel_ms_median"] = kernel_median;
        entry["kernel_ms_min"] = min_of(result.kernel_ms);
        entry["kernel_ms_max"] = max_of(result.kernel_ms);
        entry["wall_ms_median"] = median(result.wall_ms);
        entry["throughput"] = throughput(result.program, result.n, kernel_median);
        entry["throughput_unit"] = throughput_unit(result.program);
    }
    return entry;
}

std::string context_markdown(const RunContext& context) {
    return fmt::format(
        "- Machine: {}, {} logical CPUs, {:.1f} GiB, {}\n- Compiler: {}\n- Flags: `{}`\n"
        "- Programs: `{}`\n- Date: {}\n",
        context.cpu, context.logical_cpus, context.memory_gib, context.operating_system,
        context.compiler, context.compile_flags, context.program_directory, context.date);
}

// Tries the entries in order and takes the first hit, as a shell does. An unset PATH gives no
// entries and so no result.
std::optional<fs::path> find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream entries(path ? path : "");
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        // An empty entry stands for the current directory by convention: "/usr/bin::/opt" tries
        // /usr/bin, then ".", then /opt.
        const fs::path candidate = fs::path(entry.empty() ? "." : entry) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// One PNG per program measured at several sizes. The script and data files
// use fixed names in the output directory, so no user text reaches gnuplot.
std::vector<std::string> write_plots(const std::vector<CaseResult>& results,
                                     const fs::path& directory) {
    // Holds pointers into `results`, which outlives the map. What counts is that kernel times
    // exist, not the verdict.
    std::map<Program, std::vector<const CaseResult*>> measured;
    for (const CaseResult& result : results)
        if (!result.kernel_ms.empty()) measured[result.program].push_back(&result);

    std::string script;
    for (const auto& [program, cases] : measured) {
        // A single size gives one point and no curve.
        if (cases.size() < 2) continue;
        const std::string name(program_name(program));
        std::string data;
        // Points keep the order of `results`, and linespoints joins them in that order.
        for (const CaseResult* result : cases)
            data += fmt::format("{} {}\n", result->n,
                                throughput(program, result->n, median(result->kernel_ms)));
        write_text(directory / ("throughput-" + name + ".dat"), data);
        script += fmt::format(
            "set output 'throughput-{0}.png'\nset title '{0}'\nset ylabel '{1}'\n"
            "plot 'throughput-{0}.dat' using 1:2 with linespoints notitle\n",
            name, throughput_unit(program));
    }
    // Without any curve, neither a script nor a note about gnuplot is produced.
    if (script.empty()) return {};

    // These settings stand once ahead of the plots and hold for all of them. The base-2 axis
    // spaces doubled sizes evenly, and starting y at zero keeps heights proportional to
    // throughput.
    write_text(directory / "plot.gp",
               "set terminal pngcairo size 800,500\nset logscale x 2\nset xlabel 'n'\n"
               "set yrange [0:*]\nset grid\n" +
                   script);
    // Looked up only after the script is written, so that the user can draw the plots later by
    // hand.
    const auto gnuplot = find_in_path("gnuplot");
    if (!gnuplot)
        return {
            "gnuplot not found: no plots drawn. Install it (Debian: apt-get install "
            "gnuplot-nox) and run `gnuplot plot.gp` in " +
            directory.string()};
    ChildOptions options;
    // The script names its data and image files without a directory, so gnuplot must run where
    // they are.
    options.working_directory = directory;
    options.arguments = {"plot.gp"};
    const ChildRun run = run_child(*gnuplot, options);
    if (run.exit_status != 0) return {"gnuplot failed: " + run.err};
    return {};
}

}  // namespace

std::string results_table(const std::vector<CaseResult>& results) {
    Rows rows;
    for (const CaseResult& result : results) {
        std::vector<std::string> row{std::string(program_name(result.program)),
                                     std::to_string(result.n)};
        if (result.kernel_ms.empty()) {
            // Fills the six columns from the kernel median to the peak memory. The other branch
            // pushes six cells too, so with program, n and result both kinds of row match the nine
            // headings.
            row.insert(row.end(), 6, "-");
        } else {
            const double kernel_median = median(result.kernel_ms);
            row.push_back(fmt::format("{:.4g}", kernel_median));
            row.push_back(fmt::format("{:.4g}", min_of(result.kernel_ms)));
            row.push_back(fmt::format("{:.4g}", max_of(result.kernel_ms)));
            row.push_back(fmt::format("{:.3g} {}",
                                      throughput(result.program, result.n, kernel_median),
                                      throughput_unit(result.program)));
            row.push_back(fmt::format("{:.4g}", median(result.wall_ms)));
            row.push_back(fmt::format("{:.1f}", result.peak_resident_kib / 1024.0));
        }
        row.push_back(verdict_text(result));
        rows.push_back(std::move(row));
    }
    return markdown({"program", "n", "kernel ms (median)", "min", "max", "throughput",
                     "wall ms (median)", "peak MiB", "result"},
                    rows);
}

std::vector<std::string> write_reports(const std::vector<CaseResult>& results,
                                       const RunContext& context, const fs::path& directory) {
    // An existing directory is fine here, and files of the same names in it are overwritten.
    fs::create_directories(directory);
    write_text(directory / "results.md", "# matrix-bench results\n\n" + context_markdown(context) +
                                             "\n" + results_table(results));

    std::string csv =
        "program,n,kernel_ms_median,kernel_ms_min,kernel_ms_max,throughput,throughput_unit,"
        "wall_ms_median,peak_resident_mib,verification,largest_error,bound,failure\n";
    nlohmann::json cases = nlohmann::json::array();
    for (const CaseResult& result : results) {
        const nlohmann::json entry = case_json(result);
        cases.push_back(entry);
        // Gives an empty CSV cell for a key that case_json left out, so that a case without times
        // cannot be mistaken for one that took 0 ms.
        const auto number = [&](const char* key) {
            return entry.contains(key) ? fmt::format("{}", entry[key].get<double>())
                                       : std::string();
        };
        // Thirteen placeholders for the thirteen names in the heading; a new column must be added
        // to both. The last one holds the verdict's detail when there was no failure. It is free
        // text, hence the only field that goes through csv_field.
        csv += fmt::format(
            "{},{},{},{},{},{},{},{},{},{},{},{},{}\n", program_name(result.program), result.n,
            number("kernel_ms_median"), number("kernel_ms_min"), number("kernel_ms_max"),
            number("throughput"), throughput_unit(result.program), number("wall_ms_median"),
            number("peak_resident_mib"), outcome_name(result.verdict.outcome),
            result.verdict.largest_error, result.verdict.bound,
            csv_field(result.failure.empty() ? result.verdict.detail : result.failure));
    }
    write_text(directory / "results.csv", csv);

    const nlohmann::json document = {
        {"machine",
         {{"cpu", context.cpu},
          {"logical_cpus", context.logical_cpus},
          {"memory_gib", context.memory_gib},
          {"operating_system", context.operating_system}}},
        {"build",
         {{"compiler", context.compiler},
          {"flags", context.compile_flags},
          {"program_directory", context.program_directory}}},
        {"date", context.date},
        {"results", cases},
    };
    // dump throws when a string is not valid UTF-8; by then results.md and results.csv have been
    // written.
    write_text(directory / "results.json", document.dump(2) + "\n");
    return write_plots(results, directory);
}
