#include "report_json.hpp"

#include "internal_check.hpp"
#include "interrupts.hpp"

namespace matrix_bench {

namespace {

nlohmann::json failure_kind_json(FailureKind kind) {
    return kind == FailureKind::none ? nlohmann::json(nullptr)
                                     : nlohmann::json(failure_kind_name(kind));
}

nlohmann::json figures_json(const BuildFigures& figures) {
    const CaseResult& result = figures.result;
    const Verdict& verdict = result.verdict;
    nlohmann::json entry = {
        {"program", program_name(result.program)},
        {"n", result.n},
        {"build", result.build},
        {"succeeded", result.succeeded()},
        {"failure", result.failure},
        {"failure_kind", failure_kind_json(result.failure_kind)},
        {"failure_stderr", result.failure_stderr},
        {"failure_stdout", result.failure_stdout},
        {"peak_resident_mib", result.peak_resident_kib / 1024.0},
        {"kernel_ms", result.kernel_ms},
        {"wall_ms", result.wall_ms},
        {"verification",
         {{"outcome", outcome_name(verdict.outcome)},
          {"differing_elements", verdict.differing_elements},
          {"largest_ulp_difference", verdict.largest_ulp_difference},
          {"largest_error", verdict.largest_error},
          {"bound", verdict.bound},
          {"detail", verdict.detail}}},
        {"relation", relation_name(figures.relation)},
    };
    if (figures.kernel_median) {
        entry["kernel_ms_median"] = *figures.kernel_median;
        entry["kernel_ms_min"] =
            *std::min_element(result.kernel_ms.begin(), result.kernel_ms.end());
        entry["kernel_ms_max"] =
            *std::max_element(result.kernel_ms.begin(), result.kernel_ms.end());
        // Every figure of the runs comes with the kernel median.
        const MedianInterval& interval = checked(figures.kernel_interval);
        entry["kernel_ms_ci"] = {
            {"low", interval.lower}, {"high", interval.upper}, {"coverage", interval.coverage}};
        entry["wall_ms_median"] = checked(figures.wall_median);
        if (figures.throughput) {
            entry["throughput"] = *figures.throughput;
            entry["throughput_unit"] = throughput_unit(result.program);
        }
    }
    if (figures.spread.judged) {
        entry["noisy"] = figures.spread.noisy;
        entry["kernel_ms_mad"] = figures.spread.median_absolute_deviation;
    }
    if (figures.ratio) entry["relative_speed"] = *figures.ratio;
    if (figures.p_value) entry["p_value"] = *figures.p_value;
    entry["precision_percent"] = 100 * result.precision;
    if (figures.half_width) entry["half_width_percent"] = 100 * *figures.half_width;
    if (figures.kernel_median) entry["precision_reached"] = figures.precision_reached;
    if (result.stopped_by != StopReason::none)
        entry["stopped_by"] = stop_reason_name(result.stopped_by);
    if (figures.ratio_estimate)
        entry["relative_speed_ci"] = {{"low", figures.ratio_estimate->low},
                                      {"high", figures.ratio_estimate->high}};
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
            {"online_cpus", state.online_cpus}};
}

}  // namespace

nlohmann::json machine_json(const MachineDescription& machine) {
    return {{"host_name", machine.host_name},   {"cpu", machine.cpu},
            {"cpu_model", machine.cpu_model},   {"logical_cpus", machine.logical_cpus},
            {"memory_gib", machine.memory_gib}, {"operating_system", machine.operating_system}};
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
                                           : nlohmann::json(nullptr)}};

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
        means.push_back(entry);
    }
    document["geometric_means"] = means;
    return document;
}

std::string results_json(const ReportInput& input) {
    return results_document(input).dump(2) + "\n";
}

}  // namespace matrix_bench
