#include "report_json.hpp"

#include <nlohmann/json.hpp>

#include "interrupts.hpp"
#include "json_values.hpp"
#include "result_fields.hpp"

namespace matrix_bench {

namespace {

nlohmann::json figures_json(const BuildFigures& figures) {
    nlohmann::json entry = nlohmann::json::object();
    for (const ResultField& field : result_fields())
        if (!field.json_key.empty())
            if (auto value = field.value(figures))
                set_value_at(entry, field.json_key, std::move(*value));
    return entry;
}

nlohmann::json build_json(const BuildProvenance& build) {
    nlohmann::json executables = nlohmann::json::object();
    for (const auto& [program, digest] : build.executables) executables[program] = digest;
    return {{"name", build.name},
            {"directory", build.directory},
            {"compiler", build.compiler},
            {"flags", build.flags},
            {"sha256", executables}};
}

// CPU numbers as object keys: {"0": 0.02, "1": 0.97}.
nlohmann::json busy_shares_json(const BusyShares& shares) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [cpu, share] : shares) object[std::to_string(cpu)] = share;
    return object;
}

nlohmann::json candidate_json(const CpuCandidate& candidate) {
    nlohmann::json entry = {{"cpu", candidate.cpu},
                            {"busy_share", candidate.busy_share},
                            {"core_busy_share", candidate.core_busy_share},
                            {"busy", candidate.busy},
                            {"probe_ms", candidate.probe_ms}};
    if (const auto summary = summarize_probe(candidate.probe_ms)) {
        entry["probe_median_ms"] = summary->median_ms;
        entry["probe_spread"] = summary->spread;
        entry["steady"] = summary->steady;
    }
    return entry;
}

nlohmann::json optional_cpu_json(const std::optional<int>& cpu) {
    return cpu ? nlohmann::json(*cpu) : nlohmann::json(nullptr);
}

nlohmann::json cpu_json(const CpuRecord& record) {
    nlohmann::json choices = nlohmann::json::array();
    for (const CpuChoice& choice : record.choices) {
        nlohmann::json candidates = nlohmann::json::array();
        for (const CpuCandidate& candidate : choice.candidates)
            candidates.push_back(candidate_json(candidate));
        choices.push_back({{"cpu", optional_cpu_json(choice.cpu)},
                           {"before_case", choice.before_case},
                           {"every_cpu_busy", choice.every_cpu_busy},
                           {"seconds", choice.seconds},
                           {"candidates", candidates}});
    }
    nlohmann::json probes = nlohmann::json::array();
    for (const CpuProbe& probe : record.probes)
        probes.push_back({{"after_case", probe.after_case},
                          {"occasion", probe.occasion},
                          {"cpu", probe.cpu},
                          {"probe_ms", probe.probe_ms},
                          {"median_ms", probe.median_ms},
                          {"reference_ms", probe.reference_ms},
                          {"drift", probe.drift},
                          {"drifted", probe.drifted}});
    return {{"mode", cpu_mode_name(record.request.mode)},
            {"cpu", optional_cpu_json(record.cpu)},
            {"pinned", record.cpu.has_value()},
            {"unpinned_reason", record.unpinned_reason},
            {"every_cpu_busy", every_cpu_busy(record)},
            {"busy_share_limit", busy_share_limit},
            {"steady_spread_limit", steady_spread_limit},
            {"drift_limit", record.drift_limit},
            {"choices", choices},
            {"probes", probes}};
}

nlohmann::json system_state_json(const SystemState& state) {
    nlohmann::json load = nullptr;
    if (state.load)
        load = {{"1min", state.load->one_minute},
                {"5min", state.load->five_minutes},
                {"15min", state.load->fifteen_minutes}};
    return {{"load_average", load},
            {"governor", state.governor},
            {"boost", state.boost},
            {"hypervisor", state.hypervisor},
            {"online_cpus", state.online_cpus},
            {"busy_shares", busy_shares_json(state.busy_shares)}};
}

}  // namespace

nlohmann::json machine_json(const MachineDescription& machine) {
    nlohmann::json record = {
        {"host_name", machine.host_name},   {"cpu", machine.cpu},
        {"cpu_model", machine.cpu_model},   {"logical_cpus", machine.logical_cpus},
        {"memory_gib", machine.memory_gib}, {"operating_system", machine.operating_system}};
    if (!machine.caches.empty()) {
        nlohmann::json caches = nlohmann::json::array();
        for (const CacheLevel& cache : machine.caches)
            caches.push_back({{"level", cache.level}, {"bytes", cache.bytes}});
        record["caches"] = caches;
    }
    return record;
}

nlohmann::json results_document(const ReportInput& input) {
    const ResultSet& results = input.results;
    const Comparison& comparison = input.comparison;
    nlohmann::json document = {
        {"format_version", results_format_version},
        {"machine", machine_json(results.context.machine)},
        {"date", results.context.date},
    };
    nlohmann::json builds = nlohmann::json::array();
    for (const BuildProvenance& build : results.builds) builds.push_back(build_json(build));
    document["builds"] = builds;
    if (!results.builds.empty()) {  // the baseline, where older scripts look for it
        const BuildProvenance& baseline = results.builds.front();
        document["build"] = {{"compiler", baseline.compiler},
                             {"flags", baseline.flags},
                             {"program_directory", baseline.directory}};
    }
    if (!results.sources.empty()) {
        nlohmann::json sources = nlohmann::json::array();
        for (const ResultSource& source : results.sources)
            sources.push_back({{"file", source.file},
                               {"machine", machine_json(source.context.machine)},
                               {"date", source.context.date}});
        document["sources"] = sources;
    }
    document["notes"] = results.notes;
    document["complete"] = results.complete;
    document["interrupted_by"] = results.interrupted_by != 0
                                     ? nlohmann::json(signal_name(results.interrupted_by))
                                     : nlohmann::json(nullptr);
    if (results.system_before)
        document["system"] = {
            {"before", system_state_json(*results.system_before)},
            {"after", results.system_after ? system_state_json(*results.system_after)
                                           : nlohmann::json(nullptr)},
            {"busy_during_run",
             {{"per_cpu", busy_shares_json(results.busy_during_run)},
              {"mean", mean_busy_share(results.busy_during_run)
                           ? nlohmann::json(*mean_busy_share(results.busy_during_run))
                           : nlohmann::json(nullptr)}}}};
    if (results.cpu) document["cpu"] = cpu_json(*results.cpu);
    if (results.system_before) document["other_runs_at_start"] = results.other_runs;

    nlohmann::json entries = nlohmann::json::array();
    for (const CaseComparison& one_case : comparison.cases)
        for (const BuildFigures& figures : one_case.builds)
            entries.push_back(figures_json(figures));
    document["results"] = entries;

    nlohmann::json means = nlohmann::json::array();
    for (const GeometricMean& mean : comparison.means) {
        nlohmann::json entry = {
            {"build", mean.build}, {"relative_speed", mean.ratio}, {"cases", mean.cases}};
        entry["ci"] = mean.interval ? nlohmann::json{{"low", mean.interval->low},
                                                     {"high", mean.interval->high}}
                                    : nlohmann::json(nullptr);
        entry["significant"] = mean.significant();
        entry["speed_verdict"] = mean.speed ? speed_call_name(*mean.speed) : "no interval";
        means.push_back(entry);
    }
    document["geometric_means"] = means;
    return document;
}

std::string results_json(const ReportInput& input) {
    return results_document(input).dump(2) + "\n";
}

}  // namespace matrix_bench
