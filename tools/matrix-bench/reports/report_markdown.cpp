#include "report_markdown.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <set>

#include "internal_check.hpp"
#include "interrupts.hpp"
#include "machines_markdown.hpp"
#include "markdown_table.hpp"
#include "ratio_figure.hpp"
#include "statistics.hpp"

namespace matrix_bench {

namespace {

std::string plural(std::int64_t count, const char* word) {
    return fmt::format("{} {}{}", count, word, count == 1 ? "" : "s");
}

std::string interval_text(const BuildFigures& figures) {
    if (!figures.kernel_interval) return "-";
    const MedianInterval& interval = *figures.kernel_interval;
    std::string text = fmt::format("{:.4g}–{:.4g}", interval.lower, interval.upper);
    if (!interval.reaches_level) text += fmt::format(" ({:.1f} %)", 100 * interval.coverage);
    return text;
}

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
    std::set<std::pair<Program, std::int32_t>> cases;
    for (const CaseResult& result : results) cases.insert({result.program, result.n});
    return cases.size();
}

}  // namespace

std::string half_width_text(const BuildFigures& figures) {
    return figures.half_width ? fmt::format("{:.2f}", 100 * *figures.half_width) : "-";
}

bool turned_over(double ratio, Relation relation) {
    return relation == Relation::slower && ratio > 0 && ratio < turned_over_below;
}

std::string factor_text(double ratio, Relation relation) {
    return fmt::format("{}× {}", ratio_figure(turned_over(ratio, relation) ? 1 / ratio : ratio),
                       verdict_name(relation));
}

std::string ratio_text(double ratio, Relation relation, const RatioEstimate& interval,
                       const std::string& extra) {
    const std::string range =
        turned_over(ratio, relation)
            ? ratio_figure(1 / interval.high) + "–" + ratio_figure(1 / interval.low)
            : ratio_figure(interval.low) + "–" + ratio_figure(interval.high);
    return fmt::format("{} ({}{})", factor_text(ratio, relation), range, extra);
}

std::string mean_text(const GeometricMean& mean) {
    const std::string cases = plural(mean.cases, "case");
    if (!mean.interval || !mean.verdict)
        return fmt::format("n/a ({}×, no interval, {})", ratio_figure(mean.ratio), cases);
    return ratio_text(mean.ratio, *mean.verdict, *mean.interval, ", " + cases);
}

std::string relation_text(const BuildFigures& figures) {
    switch (figures.relation) {
        case Relation::baseline:
            return "baseline";
        case Relation::faster:
        case Relation::slower:
        case Relation::same:
        case Relation::undecided:  // only ever set beside an interval
            return ratio_text(checked(figures.ratio), figures.relation,
                              checked(figures.ratio_estimate), "") +
                   (figures.same_work ? "" : fmt::format(" {}", other_work_mark));
        case Relation::no_interval:
            return "n/a";
        case Relation::not_measured:
            return "-";
    }
    return "";
}

std::string verdict_text(const CaseResult& result) {
    if (!result.failure.empty()) return "FAILED: " + result.failure;
    const Verdict& verdict = result.verdict;
    std::string text(outcome_name(verdict.outcome));
    // Results saved before exactness was judged have no count of differences.
    if (verdict.outcome == Verdict::Outcome::within_bound && verdict.differing_elements > 0)
        text += fmt::format(" ({}, {} ulp)", plural(verdict.differing_elements, "element"),
                            verdict.largest_ulp_difference);
    if (verdict.outcome == Verdict::Outcome::wrong && verdict.bound > 0)
        text += fmt::format(" (error {:.3g}, bound {:.3g})", verdict.largest_error, verdict.bound);
    if (!verdict.detail.empty()) text += ": " + verdict.detail;
    return text;
}

std::string kernel_text(const BuildFigures& figures, bool marked) {
    return fmt::format("{:.4g}{}", checked(figures.kernel_median),
                       marked ? std::string(" ") + imprecise_mark : "");
}

std::string throughput_text(const BuildFigures& figures) {
    return figures.throughput ? fmt::format("{:.3g} {}", *figures.throughput,
                                            throughput_unit(figures.result.program))
                              : "-";
}

bool carries_judgement(const BuildFigures& figures, bool several) {
    if (!figures.precision_reached) return false;
    // With several builds the mark follows a ratio: the baseline and a row
    // without a ratio have none to carry it.
    return !several ||
           (figures.relation != Relation::baseline && figures.relation != Relation::not_measured);
}

bool imprecise(const BuildFigures& figures, bool several) {
    return carries_judgement(figures, several) && !*figures.precision_reached;
}

namespace {

// What the table's rows hold, for the notes that explain them.
struct TableFacts {
    bool several = false;
    bool short_interval = false;
    bool over_occasions = false;  // some median's interval comes from occasions
    bool one_stretch = false;     // and some from one stretch of runs
    bool paired = false;          // some ratio from the pairs of one run
    bool no_interval = false;
    bool other_work = false;  // some ratio of a result within bound
    std::set<double> margins;
    std::set<double> precisions_missed;  // as asked for by the marked cases
    int stopped_by_time = 0;             // marked cases that ran out of time
};

std::vector<std::string> table_row_of(const BuildFigures& figures, TableFacts& facts) {
    const CaseResult& result = figures.result;
    const int occasions = figures.by_occasion.occasions();
    std::vector<std::string> row{
        std::string(program_name(result.program)), std::to_string(result.n), result.build,
        std::to_string(result.runs.size()), occasions > 0 ? std::to_string(occasions) : "-"};
    facts.over_occasions |= occasions >= 2;
    facts.one_stretch |= figures.kernel_median && occasions < 2;
    facts.paired |= figures.paired;
    const bool marked = imprecise(figures, facts.several);
    if (marked) {
        facts.precisions_missed.insert(result.precision);
        facts.stopped_by_time += result.stopped_by == StopReason::time_limit;
    }
    if (figures.kernel_median) {
        row.push_back(kernel_text(figures, marked && !facts.several));
        row.push_back(interval_text(figures));
        row.push_back(half_width_text(figures));
        row.push_back(throughput_text(figures));
        // Every figure of the runs comes with the kernel median.
        row.push_back(fmt::format("{:.4g}", checked(figures.wall_median)));
        facts.short_interval |= !checked(figures.kernel_interval).reaches_level;
    } else {
        row.insert(row.end(), 5, "-");
    }
    row.push_back(result.peak_resident_kib > 0
                      ? fmt::format("{:.1f}", result.peak_resident_kib / 1024.0)
                      : "-");
    row.push_back(verdict_text(result));
    if (facts.several)
        row.push_back(relation_text(figures) +
                      (marked ? std::string(" ") + imprecise_mark : std::string()));
    facts.no_interval |= figures.relation == Relation::no_interval;
    if (figures.ratio_estimate) facts.margins.insert(result.margin);
    facts.other_work |= figures.ratio && !figures.same_work;
    return row;
}

std::string figures_note(const TableFacts& facts) {
    if (facts.over_occasions)
        return fmt::format(
                   "kernel ms: the geometric mean of the medians of the occasions "
                   "(passes over the cases, each on a CPU chosen anew), with its {:g} % "
                   "interval from their scatter; wall ms: the median of all runs; ± %: "
                   "the interval's larger side in % of kernel ms",
                   confidence_percent) +
               std::string(facts.one_stretch ? "; a row with fewer than 2 occasions shows the "
                                               "median of its runs and the order-statistic "
                                               "interval of it"
                                             : "") +
               ".\n";
    if (facts.one_stretch)
        return fmt::format(
            "kernel ms and wall ms are medians; {:g} % CI: a distribution-free confidence "
            "interval of the kernel median, from order statistics; ± %: the larger side of that "
            "interval in % of the median, the precision reached.\n",
            confidence_percent);
    return "";  // no case was measured, and there are no figures to explain
}

std::string mark_note(const TableFacts& facts) {
    if (facts.precisions_missed.empty()) return "";
    std::vector<std::string> asked;
    for (double precision : facts.precisions_missed)
        asked.push_back(fmt::format("±{:g} %", 100 * precision));
    std::string note =
        fmt::format("{}: the precision asked for ({}) was not reached{}", imprecise_mark,
                    fmt::join(asked, ", "),
                    facts.several ? " by the ratio, nor was it called faster or slower" : "");
    if (facts.stopped_by_time > 0)
        note += fmt::format(
            "; {} of these rows stopped at the time limit (--max-time) before "
            "reaching it",
            facts.stopped_by_time);
    return note + (facts.several
                       ? ". Trust these ratios less; see the system state in results.json.\n"
                       : ". Trust these medians less; see the system state in results.json.\n");
}

std::string ratio_notes(const Comparison& comparison, const TableFacts& facts) {
    std::vector<std::string> margin_texts;
    for (double margin : facts.margins)
        margin_texts.push_back(fmt::format("±{:g} %", 100 * margin));
    const std::string margin =
        margin_texts.empty() ? "the margin" : fmt::format("{}", fmt::join(margin_texts, ", "));
    std::string notes = fmt::format(
        "vs {0}: {0}'s time / the build's (above 1 is faster){1}, with its {3:g} % interval; "
        "faster or slower: by more than {2} with the interval clear of half of it; same: the "
        "interval within {2}; else undecided.\n",
        comparison.builds.front(),
        facts.paired ? ", from the pairs of runs in each round, over the occasions" : "", margin,
        confidence_percent);
    if (facts.no_interval)
        notes += "n/a: too few runs or occasions for an interval (at least 2 of each).\n";
    if (facts.other_work)
        notes += fmt::format(
            "{}: a result within bound, not exact: another arithmetic, so the ratio is not of "
            "the same work{}.\n",
            other_work_mark, comparison.means.empty() ? "" : "; the geometric mean leaves it out");
    if (!comparison.means.empty())
        notes += fmt::format(
            "geometric mean: of the build's ratios over the cases where both builds "
            "succeeded and were verified, with its {:g} % interval from the occasions' "
            "means over the cases.\n",
            confidence_percent);
    return notes;
}

// Builds whose programs broke the contract: a case refused or lost to the
// machine says nothing about them.
std::string conform_note(const Comparison& comparison) {
    std::set<std::string> failing_builds;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            const CaseResult& result = figures.result;
            if (result.verdict.outcome == Verdict::Outcome::wrong ||
                (!result.failure.empty() && failed_by_the_program(result.failure_kind)))
                failing_builds.insert(result.build);
        }
    if (failing_builds.empty()) return "";
    return fmt::format(
        "{}: a program failed or a result is wrong; `matrix-bench conform DIR` on the build's "
        "directory tells what differs from the programs' contract.\n",
        fmt::join(failing_builds, ", "));
}

}  // namespace

ComparisonTable comparison_table(const Comparison& comparison) {
    TableFacts facts;
    facts.several = comparison.builds.size() > 1;
    ComparisonTable table;
    table.header = {"program",
                    "n",
                    "build",
                    "runs",
                    "occasions",
                    "kernel ms",
                    fmt::format("{:g} % CI", confidence_percent),
                    "± %",
                    "throughput",
                    "wall ms",
                    "peak MiB",
                    "verdict"};
    if (facts.several) table.header.push_back("vs " + comparison.builds.front());
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            table.rows.push_back(table_row_of(figures, facts));
            table.row_figures.push_back(&figures);
        }
    if (facts.several)
        for (const GeometricMean& mean : comparison.means) {
            std::vector<std::string> row(table.header.size());
            row[0] = "geometric mean";
            row[2] = mean.build;
            row.back() = mean_text(mean);
            table.rows.push_back(std::move(row));
            table.row_figures.push_back(nullptr);
        }
    table.notes = figures_note(facts) + mark_note(facts);
    if (facts.short_interval)
        table.notes += fmt::format(
            "With fewer than {} runs no such interval reaches {:g} %: the whole range is "
            "shown, with the confidence it has.\n",
            fewest_values_reaching(), confidence_percent);
    if (facts.several) table.notes += ratio_notes(comparison, facts);
    table.notes += conform_note(comparison);
    return table;
}

namespace {

// Each line of `text` as a code block inside a list item.
std::string indented_block(const std::string& text) {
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
    return text.empty() ? text : "\nWhat the failed programs printed (first lines):\n\n" + text;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> failure_outputs(const CaseResult& result) {
    std::vector<std::pair<std::string, std::string>> outputs;
    if (!result.failure_stderr.empty())
        outputs.emplace_back("standard error", result.failure_stderr);
    if (!result.failure_stdout.empty())
        outputs.emplace_back("standard output", result.failure_stdout);
    return outputs;
}

std::string comparison_markdown(const Comparison& comparison) {
    const ComparisonTable table = comparison_table(comparison);
    std::string text = markdown_table(table.header, table.rows);
    if (!table.notes.empty()) text += '\n';  // the notes a paragraph apart from the table
    text += table.notes;
    return text + failure_output_markdown(comparison);
}

std::string system_text(const SystemState& state) { return system_state_text(state); }

std::string incompleteness_text(const ResultSet& results) {
    const std::string finished =
        fmt::format("{} of {} cases finished", case_count(results.results), results.planned_cases);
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
    if (results.across_machines)
        text += "\n## Machines side by side\n\n" + machines_markdown(input.comparison) +
                "\n## Each machine's cases\n";
    return text + "\n" + comparison_markdown(input.comparison);
}

}  // namespace matrix_bench
