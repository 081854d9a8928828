/*
 * Writes a machine's limits and huge-page settings as JSON and reads them back. Each pair of
 * functions shares its key names, so a key changed in one must change in the other. Reading is
 * lenient: only a value that is no object or lacks "peak_gflops" gives no limits, while other gaps
 * become fallbacks or empty lists.
 */
#include "machine_limits_json.hpp"

#include "json_values.hpp"

namespace matrix_bench {

namespace {

using json = nlohmann::json;

json rate_json(const MeasuredRate& rate) {
    return {{"median", rate.median}, {"low", rate.low}, {"high", rate.high}};
}

MeasuredRate rate_from_json(const json& value) {
    MeasuredRate rate;
    if (!value.is_object()) return rate;
    rate.median = number_or(value, "median", 0);
    // A missing bound falls back to the median: {"median": 12} reads as 12 with an interval of 12
    // to 12.
    rate.low = number_or(value, "low", rate.median);
    rate.high = number_or(value, "high", rate.median);
    return rate;
}

}  // namespace

json limits_json(const MachineLimits& limits) {
    json caches = json::array();
    for (const CacheLevel& cache : limits.caches)
        caches.push_back({{"level", cache.level}, {"bytes", cache.bytes}});
    // Ladders are keyed by the mix's name, not its number, so saved files survive a reordering of
    // the enum but not a change to access_mix_name.
    json ladders = json::object();
    for (AccessMix mix : all_access_mixes) {
        json steps = json::array();
        for (const LadderStep& step : limits.ladder(mix))
            steps.push_back({{"working_set_bytes", step.working_set_bytes},
                             {"gb_per_s", rate_json(step.gb_per_s)}});
        ladders[std::string(access_mix_name(mix))] = steps;
    }
    // An unset CPU is written as null, so the key is there either way.
    return {{"cpu", limits.cpu ? json(*limits.cpu) : json(nullptr)},
            {"peak_gflops", rate_json(limits.peak_gflops)},
            {"caches", caches},
            {"ladders", ladders},
            {"seconds", limits.seconds}};
}

std::optional<MachineLimits> limits_from_json(const json& value) {
    if (!value.is_object() || !value.contains("peak_gflops")) return std::nullopt;
    MachineLimits limits;
    // null or a missing key leaves the CPU unset, which limits_json wrote for a run without one.
    if (const auto cpu = value.find("cpu"); cpu != value.end() && cpu->is_number_integer())
        limits.cpu = cpu->get<int>();
    limits.peak_gflops = rate_from_json(value["peak_gflops"]);
    // The sizes pass through double, which holds whole numbers exactly up to 2^53, far more bytes
    // than a cache has.
    for (const json& cache : value.value("caches", json::array()))
        if (cache.is_object())
            limits.caches.push_back({static_cast<int>(number_or(cache, "level", 0)),
                                     static_cast<std::uint64_t>(number_or(cache, "bytes", 0))});
    const json ladders = value.value("ladders", json::object());
    // Walks the known mixes rather than the file's keys: an unknown name in the file is ignored,
    // and a mix the file lacks keeps an empty ladder. The enum's value is the index into
    // limits.ladders, so that must have a place for each mix.
    for (AccessMix mix : all_access_mixes) {
        const auto steps = ladders.find(std::string(access_mix_name(mix)));
        if (steps == ladders.end() || !steps->is_array()) continue;
        for (const json& step : *steps)
            if (step.is_object())
                limits.ladders[static_cast<std::size_t>(mix)].push_back(
                    {static_cast<std::uint64_t>(number_or(step, "working_set_bytes", 0)),
                     rate_from_json(step.value("gb_per_s", json::object()))});
    }
    limits.seconds = number_or(value, "seconds", 0);
    return limits;
}

json huge_page_settings_json(const HugePageSettings& settings) {
    return {{"enabled", settings.enabled}, {"defrag", settings.defrag}};
}

HugePageSettings huge_page_settings_from_json(const json& value) {
    HugePageSettings settings;
    if (!value.is_object()) return settings;
    // An object that lacks a setting gives "unknown", while a value that is no object has already
    // returned the struct's own defaults.
    settings.enabled = text_or(value, "enabled", "unknown");
    settings.defrag = text_or(value, "defrag", "unknown");
    return settings;
}

}  // namespace matrix_bench
