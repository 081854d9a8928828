/*
 * Turns one build's figures, or one geometric mean, into the text of single table cells. A figure
 * that may be missing becomes "-" or "n/a" here, but the kernel median and the ratio of a compared
 * row go through checked() and have to be present. The ratio texts build on each other:
 * relation_text and mean_text call ratio_text, which calls factor_text, and both of the latter ask
 * turned_over, so that a ratio and its interval are inverted together or not at all.
 */
#include "cell_texts.hpp"

#include <fmt/format.h>

#include "internal_check.hpp"
#include "ratio_figure.hpp"

namespace matrix_bench {

namespace {

std::string plural(std::int64_t count, const char* word) {
    return fmt::format("{} {}{}", count, word, count == 1 ? "" : "s");
}

// A ratio of 0 is left as it is, since inverting it would divide by zero; so is one of exactly
// 0.1.
bool turned_over(double ratio, SpeedCall call) {
    return call == SpeedCall::slower && ratio > 0 && ratio < turned_over_below;
}

}  // namespace

std::string verdict_text(const CaseResult& result) {
    // A failure comes before a missing measurement, and the verdict is read only once both are
    // ruled out.
    if (!result.failure.empty()) return "FAILED: " + result.failure;
    if (!result.measured()) return result.not_measured;
    const Verdict& verdict = result.verdict;
    std::string text(outcome_name(verdict.outcome));
    // Results saved before exactness was judged have no count of differences.
    if (verdict.outcome == Verdict::Outcome::within_bound && verdict.differing_elements > 0)
        text += fmt::format(" ({}, {} ulp)", plural(verdict.differing_elements, "element"),
                            verdict.largest_ulp_difference);
    // Without a positive bound there is nothing to set the error against, so neither figure is
    // shown.
    if (verdict.outcome == Verdict::Outcome::wrong && verdict.bound > 0)
        text += fmt::format(" (error {:.3g}, bound {:.3g})", verdict.largest_error, verdict.bound);
    if (!verdict.detail.empty()) text += ": " + verdict.detail;
    return text;
}

std::string kernel_text(const BuildFigures& figures) {
    return fmt::format("{:.4g}", checked(figures.kernel_median));
}

std::string interval_text(const BuildFigures& figures) {
    if (!figures.kernel_interval) return "-";
    const MedianInterval& interval = *figures.kernel_interval;
    std::string text = fmt::format("{:.4g}–{:.4g}", interval.lower, interval.upper);
    // The coverage is a fraction: 0.75 is printed as "(75.0 %)".
    if (!interval.reaches_level) text += fmt::format(" ({:.1f} %)", 100 * interval.coverage);
    return text;
}

std::string throughput_text(const BuildFigures& figures) {
    return figures.throughput ? fmt::format("{:.3g} {}", *figures.throughput,
                                            throughput_unit(figures.result.program))
                              : "-";
}

std::string half_width_text(const BuildFigures& figures) {
    return figures.half_width ? fmt::format("{:.2f}", 100 * *figures.half_width) : "-";
}

std::string factor_text(double ratio, SpeedCall call) {
    return fmt::format("{}× {}", ratio_figure(turned_over(ratio, call) ? 1 / ratio : ratio),
                       speed_call_name(call));
}

std::string ratio_text(double ratio, SpeedCall call, const RatioEstimate& interval,
                       const std::string& extra) {
    // The ratio alone decides, and inverting swaps the ends: 0.0008 to 0.001 becomes 1 / 0.001 =
    // 1,000 to 1 / 0.0008 = 1,250, so the smaller figure still stands first.
    const std::string range =
        turned_over(ratio, call)
            ? ratio_figure(1 / interval.high) + "–" + ratio_figure(1 / interval.low)
            : ratio_figure(interval.low) + "–" + ratio_figure(interval.high);
    return fmt::format("{} ({}{})", factor_text(ratio, call), range, extra);
}

std::string mean_text(const GeometricMean& mean) {
    const std::string cases = plural(mean.cases, "case");
    // ratio_text needs both the call and the interval, so lacking either one gives the "n/a" form,
    // which still shows the bare ratio.
    if (!mean.interval || !mean.speed)
        return fmt::format("n/a ({}×, no interval, {})", ratio_figure(mean.ratio), cases);
    return ratio_text(mean.ratio, *mean.speed, *mean.interval, ", " + cases);
}

std::string short_mean_text(const GeometricMean& mean) {
    return mean.interval && mean.speed ? ratio_text(mean.ratio, *mean.speed, *mean.interval, "")
                                       : mean_text(mean);
}

std::string relation_text(const BuildFigures& figures) {
    switch (figures.standing) {
        case Standing::baseline:
            return "baseline";
        case Standing::compared:
            // The interval is fetched through checked() below, so a row with a speed call must
            // also have its ratio and estimate.
            if (!figures.speed) return "n/a";
            return ratio_text(checked(figures.ratio), *figures.speed,
                              checked(figures.ratio_estimate), "");
        case Standing::not_measured:
            return "-";
    }
    return "";
}

bool carries_judgement(const BuildFigures& figures, bool several) {
    if (!figures.precision_reached) return false;
    // With several builds the mark follows a ratio: the baseline and a row
    // without a ratio have none to carry it.
    return !several || figures.standing == Standing::compared;
}

bool imprecise(const BuildFigures& figures, bool several) {
    // The dereference relies on carries_judgement being false whenever precision_reached is empty;
    // keep the two in this order.
    return carries_judgement(figures, several) && !*figures.precision_reached;
}

}  // namespace matrix_bench
