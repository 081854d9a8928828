/*
 * Builds the table that ties each figure of a build's result to its JSON key, its CSV column and,
 * where the figure can't be worked out again, a reader that puts a saved value back. Writers turn
 * BuildFigures into an optional json: nothing means the field is absent, while a JSON null is a
 * value of its own. Readers share one CaseResult and lean on the table's order: kernel_ms creates
 * the runs that later fields fill in, run_occasions settles the spread before run_id, and
 * limit.throughput creates the limit its sibling fields write to. An invalid program or n throws;
 * the other readers shown fall back to defaults or leave members alone.
 */
#include "result_fields.hpp"

#include <algorithm>
#include <array>

#include "huge_page_check.hpp"
#include "json_values.hpp"
#include "limit_share.hpp"
#include "saved_results.hpp"

namespace matrix_bench {

namespace {

using nlohmann::json;
using Value = std::optional<json>;

// An absent figure stays absent here, so it can't be mistaken for a measured 0 or for a JSON null.
Value number_if(std::optional<double> value) { return value ? Value(json(*value)) : std::nullopt; }

// The member pointer picks lower, upper or coverage, so one test of the interval decides for all
// three fields and they are present or absent together.
Value interval_bound(const BuildFigures& f, double MedianInterval::*bound) {
    return f.kernel_interval ? Value(json((*f.kernel_interval).*bound)) : std::nullopt;
}

// Works as interval_bound does, for the low and high ends of the ratio estimate.
Value ratio_bound(const BuildFigures& f, double RatioEstimate::*bound) {
    return f.ratio_estimate ? Value(json((*f.ratio_estimate).*bound)) : std::nullopt;
}

// The median is tested before the figure is called because least and most can't take an empty
// list. This relies on a median being there only when there is at least one run.
Value runs_figure(const BuildFigures& f, double (*figure)(const std::vector<double>&)) {
    return f.kernel_median ? Value(json(figure(kernel_times(f.result.runs)))) : std::nullopt;
}

// The list must not be empty: min_element would then return end(), which can't be dereferenced.
// runs_figure keeps that rule for its callers.
double least(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// Needs at least one value, for the same reason as least.
double most(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// All numeric parts of the limit go through this test, so without a limit none of them is written.
Value limit_part(const BuildFigures& f, double CaseLimit::*part) {
    return f.result.limit ? Value(json((*f.result.limit).*part)) : std::nullopt;
}

// A part of the limit read after its throughput, which makes the limit.
void read_limit_part(const json* saved, CaseResult& result, double CaseLimit::*part) {
    // Never creates a limit: a saved gflops or intensity without a saved throughput is ignored. A
    // value that is not a number leaves the member as it was when the limit was created.
    if (result.limit && saved && saved->is_number()) (*result.limit).*part = saved->get<double>();
}

// Runs in one stretch give an empty list, not an absent value. On reading, an empty list beside,
// say, 10 runs differs in length, so read_occasions sets one_stretch again and the spread survives
// the round trip.
Value occasions_of_runs(const BuildFigures& f) {
    std::vector<int> occasions;
    if (f.result.spread == RunSpread::over_occasions)
        for (const MeasuredRun& run : f.result.runs) occasions.push_back(run.occasion);
    return json(occasions);
}

// Without an occasion for every run, the runs are one stretch: as results
// saved before occasions, in no occasion and, without a run id, paired with
// none.
void read_occasions(const json* saved, CaseResult& result) {
    // The lengths are compared with the runs already made from kernel_ms, so this must be read
    // after it. With 10 runs and 9 occasions, no occasion is assigned at all, since there is no
    // telling which run lacks one.
    const std::vector<int> occasions = integers(saved);
    if (occasions.size() != result.runs.size()) {
        result.spread = RunSpread::one_stretch;
        return;
    }
    // Matching lists leave the spread as it came in; only the mismatch above changes it. Zero runs
    // with an empty list count as matching.
    for (std::size_t i = 0; i < occasions.size(); ++i) result.runs[i].occasion = occasions[i];
}

// Runs without a setup are skipped, so the list can be shorter than the runs. If 9 of 10 runs have
// one, 9 values are written and read_per_run drops them on reading, because they can no longer be
// matched to their runs.
Value setups_of_runs(const BuildFigures& f, int RunSetup::*part) {
    std::vector<int> values;
    for (const MeasuredRun& run : f.result.runs)
        if (run.setup) values.push_back((*run.setup).*part);
    return json(values);
}

// A saved list of one value per run; a list of another length is dropped,
// as runs that were not recorded.
template <typename Set>
void read_per_run(const std::vector<int>& values, CaseResult& result, Set set) {
    if (values.size() != result.runs.size()) return;
    for (std::size_t i = 0; i < values.size(); ++i) set(result.runs[i], values[i]);
}

// Called once for each member of the setup.
void read_setup(const json* saved, CaseResult& result, int RunSetup::*part) {
    read_per_run(integers(saved), result, [&](MeasuredRun& run, int value) {
        // Whichever list is read first creates the setup and the next one fills in the same
        // object. Creating it without this test would wipe the member read before. If only one
        // list fits the runs, the other member keeps its initial value.
        if (!run.setup) run.setup.emplace();
        (*run.setup).*part = value;
    });
}

// The words must match those outcome_name writes, or a saved outcome comes back as unchecked. A
// word not listed here is never taken for a pass: it gives unchecked and is quoted in the detail,
// while a plain "unchecked" leaves the detail alone.
Verdict::Outcome outcome_named(const std::string& name, std::string& detail) {
    if (name == "exact") return Verdict::Outcome::exact;
    if (name == "within bound") return Verdict::Outcome::within_bound;
    if (name == "wrong") return Verdict::Outcome::wrong;
    if (name != "unchecked") detail = "unknown outcome \"" + name + "\"";
    return Verdict::Outcome::unchecked;
}

// Files written before the kind was recorded, or by a later version with a
// kind this one does not know, give `unknown` for a failure.
FailureKind failure_kind_from(const json* saved, const std::string& failure) {
    // The failure text must already be read, since it decides what a missing or doubtful kind
    // means.
    const auto kind = failure_kind_named(text_or(saved, ""));
    // A known kind is kept unless it says none while there is a failure text, a contradiction that
    // ends as unknown. A kind other than none is kept even when the text is empty.
    if (kind && (*kind != FailureKind::none || failure.empty())) return *kind;
    return failure.empty() ? FailureKind::none : FailureKind::unknown;
}

// Each entry gives key, column, type, value, csv_value and read, in that order; a nullptr in fifth
// place keeps the CSV value equal to the JSON one and only makes room for the reader. The
// functions are plain pointers, so a lambda here can't capture anything. Moving an entry changes
// the CSV column order and the reading order at once, so check which earlier fields its reader
// depends on.
const std::array fields = {
    ResultField{"program", "program", "string",
                [](const BuildFigures& f) -> Value { return json(program_name(f.result.program)); },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    // An absent key goes on as an empty name and meets the same check as an
                    // unknown one. There is no default, as the program decides the unit and other
                    // figures.
                    const auto program = program_named(text_or(saved, ""));
                    if (!program) throw SavedResultsError("a result names no known program");
                    r.program = *program;
                }},
    ResultField{"n", "n", "integer", [](const BuildFigures& f) -> Value { return json(f.result.n); },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    // The type is tested first, so 512.0 is refused as well as text. The range is
                    // tested as long long, before the value is narrowed to 32 bits: 4294967297 is
                    // compared whole and not as the 1 it would narrow to.
                    if (!saved || !saved->is_number_integer() || saved->get<long long>() < 1 ||
                        saved->get<long long>() > largest_side_length)
                        throw SavedResultsError("a result has no valid side length n");
                    r.n = saved->get<std::int32_t>();
                }},
    ResultField{"build", "build", "string",
                [](const BuildFigures& f) -> Value { return json(f.result.build); }, nullptr,
                [](const json* saved, CaseResult& r) { r.build = text_or(saved, ""); }},
    ResultField{"", "runs", "integer",
                [](const BuildFigures& f) -> Value { return json(f.result.runs.size()); }},
    ResultField{"succeeded", "", "boolean",
                [](const BuildFigures& f) -> Value { return json(f.result.succeeded()); }},
    ResultField{"kernel_ms", "", "array of numbers",
                [](const BuildFigures& f) -> Value { return json(kernel_times(f.result.runs)); },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    // The length of this list sets the number of runs, which the wall times,
                    // occasions and setups are then matched against. Read after them, it would
                    // find their values already dropped.
                    const std::vector<double> times = numbers(saved);
                    // Runs are appended, so the result must come in without any. The index tells
                    // them apart until other fields are read: three times give runs numbered 0, 1
                    // and 2.
                    for (std::size_t i = 0; i < times.size(); ++i)
                        r.runs.push_back({times[i], 0, 0, static_cast<int>(i), {}});
                }},
    ResultField{"wall_ms", "", "array of numbers",
                [](const BuildFigures& f) -> Value { return json(wall_times(f.result.runs)); },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    // Where the counts differ, the runs without a wall time get 0.
                    const std::vector<double> times = numbers(saved);
                    // Wall times beyond the last run are ignored: with 10 runs and 12 wall times,
                    // the last two are left out.
                    for (std::size_t i = 0; i < std::min(times.size(), r.runs.size()); ++i)
                        r.runs[i].wall_ms = times[i];
                }},
    ResultField{"run_occasions", "", "array of integers", occasions_of_runs, nullptr,
                read_occasions},
    ResultField{"environment_padding_bytes", "", "array of integers",
                [](const BuildFigures& f) { return setups_of_runs(f, &RunSetup::environment_padding); },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    read_setup(saved, r, &RunSetup::environment_padding);
                }},
    ResultField{"directory_name_length", "", "array of integers",
                [](const BuildFigures& f) { return setups_of_runs(f, &RunSetup::directory_name_length); },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    read_setup(saved, r, &RunSetup::directory_name_length);
                }},
    ResultField{"kernel_ms_median", "kernel_ms_median", "number",
                [](const BuildFigures& f) { return number_if(f.kernel_median); }},
    ResultField{"kernel_ms_min", "", "number",
                [](const BuildFigures& f) { return runs_figure(f, least); }},
    ResultField{"kernel_ms_max", "", "number",
                [](const BuildFigures& f) { return runs_figure(f, most); }},
    ResultField{"kernel_ms_ci.low", "kernel_ms_ci_low", "number",
                [](const BuildFigures& f) { return interval_bound(f, &MedianInterval::lower); }},
    ResultField{"kernel_ms_ci.high", "kernel_ms_ci_high", "number",
                [](const BuildFigures& f) { return interval_bound(f, &MedianInterval::upper); }},
    ResultField{"kernel_ms_ci.coverage", "kernel_ms_ci_coverage", "number",
                [](const BuildFigures& f) { return interval_bound(f, &MedianInterval::coverage); }},
    ResultField{"throughput", "throughput", "number",
                [](const BuildFigures& f) { return number_if(f.throughput); }},
    // results.csv names the unit on every line.
    ResultField{"throughput_unit", "throughput_unit", "string",
                [](const BuildFigures& f) -> Value {
                    // In the JSON the unit goes with the throughput and is absent without it; the
                    // function after this one gives the CSV its own rule.
                    if (!f.throughput) return std::nullopt;
                    return json(throughput_unit(f.result.program));
                },
                [](const BuildFigures& f) -> Value { return json(throughput_unit(f.result.program)); }},
    ResultField{"wall_ms_median", "wall_ms_median", "number",
                [](const BuildFigures& f) { return number_if(f.wall_median); }},
    ResultField{"peak_resident_mib", "peak_resident_mib", "number",
                [](const BuildFigures& f) -> Value { return json(f.result.peak_resident_kib / 1024.0); },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    // Undoes the division by 1024 above: 1536 KiB is written as 1.5 and read back
                    // as 1536. Dividing by a power of two loses nothing in a double of this size,
                    // so the cast doesn't cut the value one short.
                    r.peak_resident_kib = static_cast<long>(number_or(saved, 0) * 1024);
                }},
    // Read before the outcome, which replaces it where the outcome is unknown.
    ResultField{"verification.detail", "", "string",
                [](const BuildFigures& f) -> Value { return json(f.result.verdict.detail); }, nullptr,
                [](const json* saved, CaseResult& r) { r.verdict.detail = text_or(saved, ""); }},
    ResultField{"verification.outcome", "verification", "string",
                [](const BuildFigures& f) -> Value { return json(outcome_name(f.result.verdict.outcome)); },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    r.verdict.outcome = outcome_named(text_or(saved, "unchecked"), r.verdict.detail);
                }},
    ResultField{"verification.differing_elements", "differing_elements", "integer",
                [](const BuildFigures& f) -> Value { return json(f.result.verdict.differing_elements); },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    r.verdict.differing_elements = static_cast<std::int64_t>(number_or(saved, 0));
                }},
    ResultField{"verification.largest_ulp_difference", "largest_ulp_difference", "integer",
                [](const BuildFigures& f) -> Value {
                    return json(f.result.verdict.largest_ulp_difference);
                },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    r.verdict.largest_ulp_difference = static_cast<std::uint64_t>(number_or(saved, 0));
                }},
    ResultField{"verification.largest_error", "largest_error", "number",
                [](const BuildFigures& f) -> Value { return json(f.result.verdict.largest_error); },
                nullptr,
                [](const json* saved, CaseResult& r) { r.verdict.largest_error = number_or(saved, 0); }},
    ResultField{"verification.bound", "bound", "number",
                [](const BuildFigures& f) -> Value { return json(f.result.verdict.bound); }, nullptr,
                [](const json* saved, CaseResult& r) { r.verdict.bound = number_or(saved, 0); }},
    ResultField{"verification.checked_rows", "", "integer",
                [](const BuildFigures& f) -> Value {
                    // Zero rows are left out of the file, and an absent key is read as 0, so both
                    // directions agree.
                    const std::int64_t rows = f.result.verdict.checked_rows;
                    return rows > 0 ? Value(json(rows)) : std::nullopt;
                },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    r.verdict.checked_rows = static_cast<std::int64_t>(number_or(saved, 0));
                }},
    ResultField{"relative_speed", "relative_speed", "number",
                [](const BuildFigures& f) { return number_if(f.ratio); }},
    ResultField{"p_value", "p_value", "number",
                [](const BuildFigures& f) { return number_if(f.p_value); }},
    ResultField{"relation", "relation", "string",
                [](const BuildFigures& f) -> Value { return json(relation_name(f)); }},
    // results.csv gives the verdict's detail where nothing failed.
    ResultField{"failure", "failure", "string",
                [](const BuildFigures& f) -> Value { return json(f.result.failure); },
                [](const BuildFigures& f) -> Value {
                    const CaseResult& r = f.result;
                    return json(r.failure.empty() ? r.verdict.detail : r.failure);
                },
                [](const json* saved, CaseResult& r) { r.failure = text_or(saved, ""); }},
    ResultField{"failure_stderr", "", "string",
                [](const BuildFigures& f) -> Value { return json(f.result.failure_stderr); }, nullptr,
                [](const json* saved, CaseResult& r) { r.failure_stderr = text_or(saved, ""); }},
    ResultField{"failure_stdout", "", "string",
                [](const BuildFigures& f) -> Value { return json(f.result.failure_stdout); }, nullptr,
                [](const json* saved, CaseResult& r) { r.failure_stdout = text_or(saved, ""); }},
    ResultField{"noisy", "noisy", "boolean",
                [](const BuildFigures& f) -> Value {
                    // Absent where the spread was not judged, since false would claim that the
                    // runs were found to be quiet.
                    return f.spread.judged ? Value(json(f.spread.noisy)) : std::nullopt;
                }},
    ResultField{"kernel_ms_mad", "kernel_ms_mad", "number",
                [](const BuildFigures& f) -> Value {
                    // Follows the same test as noisy, so the two fields appear together.
                    if (!f.spread.judged) return std::nullopt;
                    return json(f.spread.median_absolute_deviation);
                }},
    // Read after the failure, which it describes.
    ResultField{"failure_kind", "failure_kind", "string or null",
                [](const BuildFigures& f) -> Value {
                    // No failure is written as an explicit null, so the key is there in either
                    // case.
                    const FailureKind kind = f.result.failure_kind;
                    return kind == FailureKind::none ? json(nullptr) : json(failure_kind_name(kind));
                },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    r.failure_kind = failure_kind_from(saved, r.failure);
                }},
    // null with -r N, which asks for no precision.
    ResultField{"precision_percent", "precision_percent", "number or null",
                [](const BuildFigures& f) -> Value {
                    // The result holds a fraction and the file a percentage: 0.01 is written as 1.
                    // The reader divides by 100 again.
                    return f.result.precision_asked ? json(100 * f.result.precision) : json(nullptr);
                },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    // Only an explicit null means that no precision was asked for. An absent key
                    // counts as asked, with the default precision of StopRule.
                    r.precision_asked = !(saved && saved->is_null());
                    // Results saved before a precision was asked for are judged by the default.
                    const double percent = number_or(saved, 100 * StopRule{}.precision);
                    // Zero or a negative percentage leaves the precision the result already had.
                    if (percent > 0) r.precision = percent / 100;
                }},
    ResultField{"half_width_percent", "half_width_percent", "number",
                [](const BuildFigures& f) -> Value {
                    // The first star is a product and the second reads the optional: a half width
                    // of 0.012 is written as 1.2.
                    return f.half_width ? Value(json(100 * *f.half_width)) : std::nullopt;
                }},
    ResultField{"precision_reached", "precision_reached", "boolean",
                [](const BuildFigures& f) -> Value {
                    // The test asks whether there is an answer, not what it is: a precision that
                    // was not reached is written as false, and one that was not judged is absent.
                    return f.precision_reached ? Value(json(*f.precision_reached)) : std::nullopt;
                }},
    ResultField{"stopped_by", "stopped_by", "string",
                [](const BuildFigures& f) -> Value {
                    // None is written by leaving the field out; the reader turns an absent or
                    // unknown word back into none.
                    if (f.result.stopped_by == StopReason::none) return std::nullopt;
                    return json(stop_reason_name(f.result.stopped_by));
                },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    r.stopped_by = stop_reason_named(text_or(saved, "")).value_or(StopReason::none);
                }},
    ResultField{"relative_speed_ci.low", "relative_speed_ci_low", "number",
                [](const BuildFigures& f) { return ratio_bound(f, &RatioEstimate::low); }},
    ResultField{"relative_speed_ci.high", "relative_speed_ci_high", "number",
                [](const BuildFigures& f) { return ratio_bound(f, &RatioEstimate::high); }},
    ResultField{"occasions", "occasions", "integer",
                [](const BuildFigures& f) -> Value { return json(f.by_occasion.occasions()); }},
    ResultField{"occasion_medians_ms", "", "array of numbers",
                [](const BuildFigures& f) -> Value { return json(f.by_occasion.medians); }},
    ResultField{"occasion_log_ratios", "", "array of numbers or nulls",
                [](const BuildFigures& f) -> Value {
                    // Unpaired results have no such list at all, which differs from a paired one
                    // whose entries are null.
                    if (!f.paired) return std::nullopt;
                    json logs = json::array();
                    // A null holds the place of a missing ratio, so later values keep their
                    // positions: 0.1, nothing, 0.2 becomes [0.1, null, 0.2].
                    for (const auto& value : f.by_occasion.log_ratios)
                        logs.push_back(value ? json(*value) : json(nullptr));
                    return logs;
                }},
    ResultField{"speed_verdict", "speed_verdict", "string",
                [](const BuildFigures& f) -> Value { return json(speed_verdict_word(f)); }},
    ResultField{"margin_percent", "margin_percent", "number",
                [](const BuildFigures& f) -> Value { return json(100 * f.result.margin); }, nullptr,
                [](const json* saved, CaseResult& r) {
                    // Results saved before the speed verdict are judged by the default margin.
                    const double percent = number_or(saved, 100 * StopRule{}.margin);
                    // Unlike the precision, a margin of 0 is accepted. A negative one leaves the
                    // margin as it was.
                    if (percent >= 0) r.margin = percent / 100;
                }},
    ResultField{"run_id", "", "string",
                [](const BuildFigures& f) -> Value { return json(f.result.run_id); }, nullptr,
                // Read after the occasions: one stretch is paired with none.
                [](const json* saved, CaseResult& r) {
                    // For one stretch a saved id is passed over, even when the file has one.
                    if (r.spread == RunSpread::over_occasions) r.run_id = text_or(saved, "");
                }},
    ResultField{"not_measured", "", "string",
                [](const BuildFigures& f) -> Value {
                    // Written only for a case that was not measured; for the others the key is
                    // absent and is read as empty text.
                    if (f.result.measured()) return std::nullopt;
                    return json(f.result.not_measured);
                },
                nullptr,
                [](const json* saved, CaseResult& r) { r.not_measured = text_or(saved, ""); }},
    ResultField{"limit.throughput", "limit", "number",
                [](const BuildFigures& f) { return limit_part(f, &CaseLimit::throughput); },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    // This is the one place where reading creates a limit, and emplace would
                    // replace one already there, so it must come before the other limit fields.
                    // Without a numeric throughput the result has no limit and they are all
                    // skipped.
                    if (saved && saved->is_number()) r.limit.emplace().throughput = saved->get<double>();
                }},
    ResultField{"limit.gflops", "", "number",
                [](const BuildFigures& f) { return limit_part(f, &CaseLimit::gflops); }, nullptr,
                [](const json* saved, CaseResult& r) { read_limit_part(saved, r, &CaseLimit::gflops); }},
    ResultField{"limit.intensity", "", "number",
                [](const BuildFigures& f) { return limit_part(f, &CaseLimit::intensity); }, nullptr,
                [](const json* saved, CaseResult& r) {
                    read_limit_part(saved, r, &CaseLimit::intensity);
                }},
    ResultField{"limit.level", "", "string",
                [](const BuildFigures& f) -> Value {
                    if (!f.result.limit) return std::nullopt;
                    return json(memory_level_name(f.result.limit->level));
                },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    // The name is looked up by comparing it with what memory_level_name gives for
                    // each level, so reading follows the written names by itself. An unknown name
                    // matches nothing and the level stays as it was.
                    const std::string name = text_or(saved, "");
                    for (MemoryLevel level : all_memory_levels)
                        if (r.limit && memory_level_name(level) == name) r.limit->level = level;
                }},
    ResultField{"limit.binding", "limit_binding", "string",
                [](const BuildFigures& f) -> Value {
                    if (!f.result.limit) return std::nullopt;
                    return json(binding_name(f.result.limit->binding));
                },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    // Both a known word and a limit are needed; otherwise the binding is left
                    // alone.
                    if (const auto binding = binding_named(text_or(saved, "")); binding && r.limit)
                        r.limit->binding = *binding;
                }},
    ResultField{"of_limit_percent", "of_limit_percent", "number",
                [](const BuildFigures& f) -> Value {
                    // Worked out from the figures each time and so has no reader; a share of 0.85
                    // is written as 85.
                    const auto share = share_of_limit(f);
                    return share ? Value(json(100 * *share)) : std::nullopt;
                }},
    ResultField{"huge_pages.kib", "huge_page_kib", "integer",
                [](const BuildFigures& f) -> Value {
                    return f.result.huge_page_kib ? Value(json(*f.result.huge_page_kib)) : std::nullopt;
                },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    // Any other type leaves the amount unrecorded, which is not the same as a
                    // recorded 0.
                    if (saved && saved->is_number_integer()) r.huge_page_kib = saved->get<long>();
                }},
    ResultField{"huge_pages.asked", "huge_pages_asked", "boolean",
                [](const BuildFigures& f) -> Value {
                    // There are three states: asked, not asked and not recorded. The first two are
                    // written as true and false, the last is absent.
                    return f.result.huge_pages_asked ? Value(json(*f.result.huge_pages_asked))
                                                     : std::nullopt;
                },
                nullptr,
                [](const json* saved, CaseResult& r) {
                    if (saved && saved->is_boolean()) r.huge_pages_asked = saved->get<bool>();
                }},
    ResultField{"huge_pages.backing", "huge_pages", "string",
                [](const BuildFigures& f) -> Value {
                    // Derived from the program, n and the huge page amount, which all have
                    // readers, so a saved result gives it again without a reader here.
                    if (!f.result.huge_page_kib) return std::nullopt;
                    return json(huge_page_backing(f.result.program, f.result.n, *f.result.huge_page_kib));
                }},
};

}  // namespace

// The span refers to the static table and copies nothing.
std::span<const ResultField> result_fields() { return fields; }

}  // namespace matrix_bench
