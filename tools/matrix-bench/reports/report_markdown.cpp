/*
 * Writes the comparison and the whole report as Markdown, and supplies the wording for system
 * state, failure output and incompleteness that the HTML report uses too. results_markdown sets
 * the heading and the facts, then appends comparison_markdown, which adds the failed programs'
 * output below the table and its notes. Blank lines between the parts are written by hand, since
 * Markdown would otherwise run neighbouring blocks together.
 */
#include "report_markdown.hpp"

#include <fmt/format.h>

#include <set>

#include "cold_warm_markdown.hpp"
#include "comparison_table.hpp"
#include "interrupts.hpp"
#include "limits_markdown.hpp"
#include "machines_markdown.hpp"

namespace matrix_bench {

namespace {

std::string load_text(const SystemState& state) {
    if (!state.load) return "unknown";
    return fmt::format("{:.2f} {:.2f} {:.2f}", state.load->one_minute, state.load->five_minutes,
                       state.load->fifteen_minutes);
}

std::string system_state_text(const SystemState& state) {
    return fmt::format("load {}, governor {}, boost {}, hypervisor {}, online CPUs {}",
                       load_text(state), state.governor, state.boost, state.hypervisor,
                       state.online_cpus);
}

// The cases (program and size) among the results.
std::size_t case_count(const std::vector<CaseResult>& results) {
    // A set of pairs, so a case measured by three builds counts once. It counts as soon as one
    // build has a result for it.
    std::set<std::pair<Program, std::int32_t>> cases;
    for (const CaseResult& result : results) cases.insert({result.program, result.n});
    return cases.size();
}

// Each line of `text` as a code block inside a list item.
std::string indented_block(const std::string& text) {
    // Six spaces are two for the list item's content and four for a code block. The newline in
    // front ends up as a blank line after the item's text, without which Markdown would read the
    // block as part of that paragraph. "a\nb" becomes two lines, both indented by six.
    std::string block = "\n      ";
    for (char c : text) block += c == '\n' ? std::string("\n      ") : std::string(1, c);
    return block + "\n";
}

// What the failed runs printed, under the table.
std::string failure_output_markdown(const Comparison& comparison) {
    std::string text;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            const CaseResult& result = figures.result;
            for (const auto& [stream, output] : failure_outputs(result))
                text +=
                    fmt::format("- {} {} n={}, {}:\n{}", result.build, program_name(result.program),
                                result.n, stream, indented_block(output));
        }
    // Stays empty when nothing was printed, so the heading never stands alone.
    return text.empty() ? text : "\nWhat the failed programs printed (first lines):\n\n" + text;
}

}  // namespace

// Standard error comes first, as the order here is the order in both reports. Empty streams are
// left out, so a silent failure gives an empty list.
std::vector<std::pair<std::string, std::string>> failure_outputs(const CaseResult& result) {
    std::vector<std::pair<std::string, std::string>> outputs;
    if (!result.failure_stderr.empty())
        outputs.emplace_back("standard error", result.failure_stderr);
    if (!result.failure_stdout.empty())
        outputs.emplace_back("standard output", result.failure_stdout);
    return outputs;
}

std::string comparison_markdown(const Comparison& comparison) {
    const Table table = comparison_table(comparison);
    std::string text = table_markdown(table);
    // Without the blank line the first note would be read as one more row of the table.
    if (!table.notes.empty()) text += '\n';  // the notes a paragraph apart from the table
    text += table.notes;
    return text + failure_output_markdown(comparison);
}

std::string system_text(const SystemState& state) { return system_state_text(state); }

std::string incompleteness_text(const ResultSet& results) {
    const std::string finished =
        fmt::format("{} of {} cases finished", case_count(results.results), results.planned_cases);
    // A signal number of 0 means that no signal stopped the run, so incomplete results then come
    // from a run still under way.
    return results.interrupted_by != 0
               ? fmt::format("interrupted by {}; {}", signal_name(results.interrupted_by), finished)
               : fmt::format("{} so far, the run has not ended", finished);
}

std::string results_markdown(const ReportInput& input) {
    const ResultSet& results = input.results;
    const MachineDescription& machine = results.context.machine;
    std::string text =
        results.complete ? "# matrix-bench results\n\n" : "# matrix-bench results (incomplete)\n\n";
    if (!results.complete) text += "- Incomplete: " + incompleteness_text(results) + "\n";
    text += fmt::format("- Machine: {}\n- Date: {}\n", machine_text(machine), results.context.date);
    if (results.system_before)
        text += "- System before the run: " + system_state_text(*results.system_before) + "\n";
    if (results.system_after)
        text += "- System after the run: " + system_state_text(*results.system_after) + "\n";
    for (const BuildProvenance& build : results.builds)
        text += fmt::format("- Build {}: `{}`, compiler {}, flags `{}`\n", build.name,
                            build.directory, build.compiler, build.flags);
    for (const ResultSource& source : results.sources)
        text += fmt::format("- From {}, measured {}\n",
                            machine_text(source.file, source.context.machine), source.context.date);
    if (!results.notes.empty()) {
        text += "\n";
        for (const std::string& note : results.notes) text += "- " + note + "\n";
    }
    // The second heading is needed only here: it separates the per-machine table from the table of
    // cases that follows in either case.
    if (results.across_machines)
        text += "\n## Machines side by side\n\n" + machines_markdown(input.comparison) +
                "\n## Each machine's cases\n";
    text += "\n" + comparison_markdown(input.comparison);
    if (const auto cold_warm = cold_warm_table(input.comparison, last_level_cache_bytes(machine)))
        text += "\n## Cold and warm\n\n" + cold_warm_markdown(*cold_warm, true);
    // Appended with no heading or blank line of its own, so limits_markdown has to bring both when
    // it has something to say.
    return text + limits_markdown(results);
}

}  // namespace matrix_bench
