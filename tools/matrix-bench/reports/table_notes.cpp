/*
 * Words the notes under the results tables according to what the rows contain. For a comparison of
 * builds, one pass over the cases gathers flags, counts and distinct settings into a TableFacts,
 * and the note functions turn those into sentences, or into an empty string when the table gives
 * no cause for them. The notes on the limit and on broken contracts scan the comparison again
 * themselves. The machines view gets its facts ready-made from the caller. Text is returned as
 * strings, and no state is kept between calls.
 */
#include "table_notes.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <set>

#include "cell_texts.hpp"
#include "internal_check.hpp"
#include "table_model.hpp"

namespace matrix_bench {

// confidence_level is a fraction, so 0.95 becomes "95 %"; {:g} leaves out trailing zeros.
std::string level_text() { return fmt::format("{:g} %", 100 * confidence_level); }

namespace {

// What the table's rows hold, for the notes that explain them.
struct TableFacts {
    // Brings in the ratio notes and makes the note on the mark speak of ratios instead of medians.
    bool several = false;
    bool short_interval = false;
    bool over_occasions = false;  // some median's interval comes from occasions
    bool one_stretch = false;     // and some from one stretch of runs
    bool paired = false;          // some ratio from the pairs of one run
    bool no_interval = false;
    bool other_work = false;  // some ratio of a result within bound
    // Both sets hold fractions (0.05 is printed as ±5 %); being sets, they quote a value shared by
    // many rows once, in ascending order.
    std::set<double> margins;
    std::set<double> precisions_missed;  // as asked for by the marked cases
    int stopped_by_time = 0;             // marked cases that ran out of time
};

TableFacts table_facts(const Comparison& comparison) {
    TableFacts facts;
    facts.several = comparison.builds.size() > 1;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            const CaseResult& result = figures.result;
            const int occasions = figures.by_occasion.occasions();
            // Scatter between occasions needs at least two of them. A row with 3 occasions sets
            // over_occasions, a row with a kernel median and 1 occasion sets one_stretch, and one
            // table can hold both kinds.
            facts.over_occasions |= occasions >= 2;
            facts.one_stretch |= figures.kernel_median && occasions < 2;
            facts.paired |= figures.paired;
            if (imprecise(figures, facts.several)) {
                facts.precisions_missed.insert(result.precision);
                // Adds 1 per marked row, so two marked builds of the same case count twice,
                // matching the note's "of these rows".
                facts.stopped_by_time += result.stopped_by == StopReason::time_limit;
            }
            // The interval is asked for only where there is a kernel median, so a failed or
            // unmeasured row does not reach checked().
            if (figures.kernel_median)
                facts.short_interval |= !checked(figures.kernel_interval).reaches_level;
            // A row that was compared but got no speed call is what the n/a note explains.
            facts.no_interval |= figures.standing == Standing::compared && !figures.speed;
            // Only rows with an estimated ratio contribute, so the notes do not quote a margin
            // that was applied to nothing.
            if (figures.ratio_estimate) facts.margins.insert(result.margin);
            facts.other_work |= figures.ratio && !figures.same_work;
        }
    return facts;
}

// over_occasions is tested first because its text can cover a mixed table: the clause on rows with
// fewer than 2 occasions is appended to it. The order-statistic text serves only tables in which
// no row reached two occasions.
std::string figures_note(const TableFacts& facts) {
    if (facts.over_occasions)
        return fmt::format(
                   "kernel ms: the geometric mean of the medians of the occasions (passes over "
                   "the cases, each on a CPU chosen anew), with its {} interval from their "
                   "scatter; wall ms: the median of all runs; ± %: the interval's larger side in "
                   "% of kernel ms",
                   level_text()) +
               std::string(facts.one_stretch ? "; a row with fewer than 2 occasions shows the "
                                               "median of its runs and the order-statistic "
                                               "interval of it"
                                             : "") +
               ".\n";
    if (facts.one_stretch)
        return fmt::format(
            "kernel ms and wall ms are medians; {} CI: a distribution-free confidence "
            "interval of the kernel median, from order statistics; ± %: the larger side of that "
            "interval in % of the median, the precision reached.\n",
            level_text());
    return "";  // no case was measured, and there are no figures to explain
}

std::string mark_note(const TableFacts& facts) {
    // An empty set doubles as "no row is marked", since table_facts inserts a precision for each
    // marked row.
    if (facts.precisions_missed.empty()) return "";
    std::vector<std::string> asked;
    // Precisions of 0.01 and 0.02 give "±1 %, ±2 %".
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
    return note + fmt::format(". Trust these {} less; see the system state in results.json.\n",
                              facts.several ? "ratios" : "medians");
}

std::string short_interval_note(const TableFacts& facts) {
    if (!facts.short_interval) return "";
    // The widest distribution-free interval of a median runs from the smallest to the largest
    // value and covers it with probability 1 - 2 / 2^n: 93.75 % for 5 runs, 96.875 % for 6. Too
    // few runs therefore cannot reach a high level, however little they scatter.
    return fmt::format(
        "With fewer than {} runs no such interval reaches {}: the whole range is "
        "shown, with the confidence it has.\n",
        fewest_values_reaching(), level_text());
}

// Needs at least one build, because it names the first as the baseline; comparison_notes calls it
// only when there are several.
std::string ratio_notes(const Comparison& comparison, const TableFacts& facts) {
    std::vector<std::string> margin_texts;
    for (double margin : facts.margins)
        margin_texts.push_back(fmt::format("±{:g} %", 100 * margin));
    // Without an estimated ratio there is no margin to quote, and the general wording keeps the
    // sentence below readable.
    const std::string margin =
        margin_texts.empty() ? "the margin" : fmt::format("{}", fmt::join(margin_texts, ", "));
    // The arguments are numbered because the baseline's name and the margin each appear twice; a
    // new argument must not shift these numbers. As for the direction of the ratio, a baseline of
    // 12 ms against a build of 10 ms gives 1.2, which is faster.
    std::string notes = fmt::format(
        "vs {0}: {0}'s time / the build's (above 1 is faster){1}, with its {3} interval; "
        "faster or slower: by more than {2} with the interval clear of half of it; same: the "
        "interval within {2}; else undecided.\n",
        comparison.builds.front(),
        facts.paired ? ", from the pairs of runs in each round, over the occasions" : "", margin,
        level_text());
    if (facts.no_interval)
        notes += "n/a: too few runs or occasions for an interval (at least 2 of each).\n";
    // The closing clause speaks of the geometric mean, so it is dropped when the comparison has no
    // means.
    if (facts.other_work)
        notes += fmt::format(
            "{}: a result within bound, not exact: another arithmetic, so the ratio is not of "
            "the same work{}.\n",
            other_work_mark, comparison.means.empty() ? "" : "; the geometric mean leaves it out");
    if (!comparison.means.empty())
        notes += fmt::format(
            "geometric mean: of the build's ratios over the cases where both builds "
            "succeeded and were verified, with its {} interval from the occasions' "
            "means over the cases.\n",
            level_text());
    return notes;
}

// Builds whose programs broke the contract: a case refused or lost to the
// machine says nothing about them.
std::string conform_note(const Comparison& comparison) {
    // A set, so a build that fails in many cases is named once, and the names come out sorted.
    std::set<std::string> failing_builds;
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            const CaseResult& result = figures.result;
            // A non-empty failure text is the sign that a case failed; failure_kind is consulted
            // only then, to separate the program's own failures from those it is not to blame for.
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

// Where some case has its limit on the machine: what the column of limit says.
std::string limit_note(const Comparison& comparison) {
    // The text is the same whichever row has a limit, so the first one found settles it.
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds)
            if (figures.result.limit)
                return "of limit: the throughput as a share of the case's limit on the machine "
                       "measured, and the roof that binds it (compute, L1, L2, L3 or memory; "
                       "docs/roofline.md); above 100 % the build beats the model.\n";
    return "";
}

std::string comparison_notes(const Comparison& comparison) {
    // Gathered once and shared, so that the notes agree with each other about the table.
    const TableFacts facts = table_facts(comparison);
    // Each piece is either empty or ends in its own line feed, so plain concatenation gives whole
    // lines without blank ones between them.
    return figures_note(facts) + limit_note(comparison) + mark_note(facts) +
           short_interval_note(facts) + (facts.several ? ratio_notes(comparison, facts) : "") +
           conform_note(comparison);
}

std::string machines_notes(const MachinesFacts& facts) {
    const bool several = facts.machines.size() > 1;
    // The sentence is left without its full stop here, so that the clause on ratios can continue
    // it; the stop and line feed are added after that for both forms.
    std::string text = fmt::format(
        "Each cell: the kernel ms of that machine (the median, or the geometric mean of the "
        "occasions' medians), ± the precision reached (the larger side of its {} interval, "
        "in % of it)",
        level_text());
    // The first machine is the baseline of the ratios, and more than one machine guarantees that
    // front() exists.
    if (several)
        text += fmt::format(
            "; in parentheses {0}'s time / the machine's (above 1 is faster) with its verdict "
            "from its {1} interval (in the table of each machine's cases): faster or slower "
            "by more than the margin with the interval clear of half of it, same with the interval "
            "within the margin, else undecided; n/a "
            "without an interval, - where either has no verified times.\ngeometric mean: of "
            "each machine's ratios over the cases where both it and {0} succeeded and were "
            "verified, with its verdict and {1} interval",
            facts.machines.front(), level_text());
    text += ".\n";
    // With several machines the mark belongs to the ratio, with one to the median, so the wording
    // follows the same switch as the cells' description.
    if (facts.marked)
        text += several ? fmt::format(
                              "{}: the ratio's interval is wider than the precision asked "
                              "for, and it was called neither faster nor slower. Trust "
                              "these ratios less.\n",
                              imprecise_mark)
                        : fmt::format(
                              "{}: the precision asked for was not reached. Trust these "
                              "medians less.\n",
                              imprecise_mark);
    if (facts.without_precision)
        text += fmt::format("No ±: fewer than {} runs, no {} interval of the median.\n",
                            fewest_values_reaching(), level_text());
    // The leading dash makes each problem a list item below the notes.
    for (const std::string& problem : facts.problems) text += "- " + problem + "\n";
    return text;
}

}  // namespace matrix_bench
