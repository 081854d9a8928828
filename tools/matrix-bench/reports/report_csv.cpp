/*
 * Turns the comparison into CSV text: a header line, then a line for each build within each case,
 * in the order the comparison holds them. Values that were not measured become empty fields, so
 * the columns stay aligned on every line. Free text goes through csv_field and optional figures
 * through number.
 */
#include "report_csv.hpp"

#include <fmt/format.h>

#include <optional>

namespace matrix_bench {

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside. The text a "b", c becomes "a ""b"", c" while plain text passes unchanged.
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// An empty field keeps "no value" apart from a measured 0.
std::string number(std::optional<double> value) {
    return value ? fmt::format("{}", *value) : std::string();
}

}  // namespace

std::string results_csv(const ReportInput& input) {
    const Comparison& comparison = input.comparison;
    // The header names 33 columns, and the format string below has 33 placeholders filled by
    // position. A new column needs its name, its placeholder and its argument at the same place in
    // all three.
    std::string csv =
        "program,n,build,runs,kernel_ms_median,kernel_ms_ci_low,kernel_ms_ci_high,"
        "kernel_ms_ci_coverage,throughput,throughput_unit,wall_ms_median,peak_resident_mib,"
        "verification,differing_elements,largest_ulp_difference,largest_error,bound,"
        "relative_speed,p_value,relation,failure,noisy,kernel_ms_mad,failure_kind,"
        "precision_percent,half_width_percent,precision_reached,stopped_by,"
        "relative_speed_ci_low,relative_speed_ci_high,occasions,speed_verdict,margin_percent\n";
    for (const CaseComparison& one_case : comparison.cases) {
        for (const BuildFigures& figures : one_case.builds) {
            const CaseResult& result = figures.result;
            const Verdict& verdict = result.verdict;
            const auto& interval = figures.kernel_interval;
            const Spread& spread = figures.spread;
            const auto& ratio = figures.ratio_estimate;
            // The failure column falls back to the verdict's detail when the result has no failure
            // text of its own. The noisy column is empty when the spread was not judged, which
            // differs from "false"; precision_reached is likewise empty without a kernel median.
            // Precision, half width and margin are fractions written as percentages, so 0.02
            // stands as 2, and a peak of 1536 KiB is written as 1.5 MiB.
            csv += fmt::format(
                "{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},"
                "{},{},{},{},{}\n",
                program_name(result.program), result.n, csv_field(result.build),
                result.kernel_ms.size(), number(figures.kernel_median),
                number(interval ? std::optional(interval->lower) : std::nullopt),
                number(interval ? std::optional(interval->upper) : std::nullopt),
                number(interval ? std::optional(interval->coverage) : std::nullopt),
                number(figures.throughput), throughput_unit(result.program),
                number(figures.wall_median), result.peak_resident_kib / 1024.0,
                outcome_name(verdict.outcome), verdict.differing_elements,
                verdict.largest_ulp_difference, verdict.largest_error, verdict.bound,
                number(figures.ratio), number(figures.p_value), relation_name(figures.relation),
                csv_field(result.failure.empty() ? verdict.detail : result.failure),
                spread.judged ? (spread.noisy ? "true" : "false") : "",
                number(spread.judged ? std::optional(spread.median_absolute_deviation)
                                     : std::nullopt),
                result.failure_kind == FailureKind::none ? std::string_view()
                                                         : failure_kind_name(result.failure_kind),
                100 * result.precision,
                number(figures.half_width ? std::optional(100 * *figures.half_width)
                                          : std::nullopt),
                figures.kernel_median ? (figures.precision_reached ? "true" : "false") : "",
                stop_reason_name(result.stopped_by),
                number(ratio ? std::optional(ratio->low) : std::nullopt),
                number(ratio ? std::optional(ratio->high) : std::nullopt), figures.occasions,
                verdict_name(figures.relation), 100 * result.margin);
        }
    }
    return csv;
}

}  // namespace matrix_bench
