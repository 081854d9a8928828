#include "stop_rule.hpp"

#include <algorithm>
#include <vector>

#include "statistics.hpp"

namespace matrix_bench {

std::optional<double> relative_half_width(std::span<const double> times) {
    const std::vector<double> values(times.begin(), times.end());
    const auto interval = median_confidence_interval(values);
    const double middle = median(values);
    if (!interval || !interval->reaches_level || middle <= 0) return std::nullopt;
    return std::max(middle - interval->lower, interval->upper - middle) / middle;
}

bool precision_reached(std::span<const double> times, double precision) {
    const auto half_width = relative_half_width(times);
    return half_width && *half_width <= precision;
}

StopReason stop_reason(const StopRule& rule, std::span<const double> times,
                       double measured_seconds) {
    const int made = static_cast<int>(times.size());
    if (rule.runs && made >= *rule.runs) return StopReason::run_count;
    if (!rule.runs && made >= rule.min_runs && precision_reached(times, rule.precision))
        return StopReason::precision;
    if (made >= fewest_limited_runs && rule.max_seconds && measured_seconds >= *rule.max_seconds)
        return StopReason::time_limit;
    if (made >= largest_run_count) return StopReason::run_count;
    return StopReason::none;
}

const char* stop_reason_name(StopReason reason) {
    switch (reason) {
        case StopReason::none:
            return "";
        case StopReason::precision:
            return "precision";
        case StopReason::time_limit:
            return "time limit";
        case StopReason::run_count:
            return "run count";
    }
    return "";
}

std::optional<StopReason> stop_reason_named(std::string_view name) {
    for (StopReason reason : {StopReason::precision, StopReason::time_limit, StopReason::run_count})
        if (name == stop_reason_name(reason)) return reason;
    return std::nullopt;
}

}  // namespace matrix_bench
