/*
 * Reduces a build's times, grouped by occasion, to one median and, given a baseline, one paired
 * log ratio per occasion. The medians are packed, skipping occasions without runs, while a ratio's
 * index is its occasion's number, so the two vectors need not line up. present() packs the ratios
 * before an interval is made from them.
 */
#include "occasion_summary.hpp"

#include <algorithm>
#include <cmath>

#include "occasion_interval.hpp"
#include "statistics.hpp"

namespace matrix_bench {

namespace {

std::vector<double> logs_if_all_positive(const std::vector<double>& values) {
    // Written as !(value > 0) so that a NaN is turned down too.
    if (std::any_of(values.begin(), values.end(), [](double value) { return !(value > 0); }))
        return {};
    std::vector<double> logs;
    for (double value : values) logs.push_back(std::log(value));
    return logs;
}

std::vector<std::optional<double>> paired_log_ratios(const TimesByOccasion& baseline,
                                                     const TimesByOccasion& other) {
    std::vector<std::optional<double>> ratios;
    if (baseline.empty()) return ratios;
    // The map is sorted, so rbegin() has the highest occasion: keys 0 and 3 give four entries, 1
    // and 2 staying empty. Keys must not be negative, as they serve as indices.
    ratios.resize(static_cast<std::size_t>(baseline.rbegin()->first + 1));
    for (const auto& [occasion, times] : baseline) {
        const auto found = other.find(occasion);
        if (found != other.end())
            ratios[static_cast<std::size_t>(occasion)] = occasion_log_ratio(times, found->second);
    }
    return ratios;
}

}  // namespace

OccasionSummary summarise_occasions(const TimesByOccasion& times, const TimesByOccasion* baseline) {
    OccasionSummary summary;
    for (const auto& [occasion, occasion_times] : times)
        if (!occasion_times.empty()) summary.medians.push_back(median(occasion_times));
    summary.log_medians = logs_if_all_positive(summary.medians);
    if (baseline) summary.log_ratios = paired_log_ratios(*baseline, times);
    return summary;
}

std::vector<double> present(const std::vector<std::optional<double>>& values) {
    std::vector<double> result;
    for (const auto& value : values)
        if (value) result.push_back(*value);
    return result;
}

}  // namespace matrix_bench
