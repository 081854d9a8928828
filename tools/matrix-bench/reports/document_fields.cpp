/*
 * Maps the results document to and from JSON through one table, document_keys, with an entry per
 * top-level key. An entry's first function yields the value to write, or nothing to leave the key
 * out; the second, where there is one, takes the saved value and stores it in a SavedRun. The
 * order of the entries counts when reading: the builds must be in place before the results, which
 * refer to them by name and fall back on the first. Descriptive keys such as the machine's have
 * defaults, while a document without builds or with a malformed build or result ends in
 * SavedResultsError.
 */
#include "document_fields.hpp"

#include <algorithm>
#include <array>

#include "interrupts.hpp"
#include "json_values.hpp"
#include "machine_limits_json.hpp"
#include "report_json.hpp"
#include "result_fields.hpp"

namespace matrix_bench {

namespace {

using nlohmann::json;
using Value = std::optional<json>;

// The machine's keys, written for the run and for each file it compares.
json machine_json(const MachineDescription& machine) {
    json record = {
        {"host_name", machine.host_name},   {"cpu", machine.cpu},
        {"cpu_model", machine.cpu_model},   {"logical_cpus", machine.logical_cpus},
        {"memory_gib", machine.memory_gib}, {"operating_system", machine.operating_system}};
    // Unknown caches leave the key out instead of writing an empty list; read_machine ends up with
    // an empty list in either case.
    if (!machine.caches.empty()) {
        json caches = json::array();
        for (const CacheLevel& cache : machine.caches)
            caches.push_back({{"level", cache.level}, {"bytes", cache.bytes}});
        record["caches"] = caches;
    }
    record["transparent_huge_pages"] = huge_page_settings_json(machine.huge_pages);
    // The limits too are written only when the machine has them.
    if (machine.limits) record["limits"] = limits_json(*machine.limits);
    return record;
}

void read_machine(const json* saved, SavedRun& run) {
    // A document without a usable machine object leaves the machine's description as the SavedRun
    // had it.
    if (!saved || !saved->is_object()) return;
    MachineDescription& machine = run.context.machine;
    machine.host_name = text_or(*saved, "host_name", "");
    machine.cpu = text_or(*saved, "cpu", unknown_text);
    // The fallback is the cpu text just read, so that line has to come first.
    machine.cpu_model = text_or(*saved, "cpu_model", machine.cpu);
    machine.logical_cpus = static_cast<unsigned>(number_or(*saved, "logical_cpus", 0));
    machine.memory_gib = number_or(*saved, "memory_gib", 0);
    machine.operating_system = text_or(*saved, "operating_system", unknown_text);
    const json caches = saved->value("caches", json::array());
    // Entries that are not objects or have no positive size are dropped, and the others keep the
    // file's order. last_level_cache_bytes depends on both: it takes the last entry and treats 0
    // bytes as unknown.
    if (caches.is_array())
        for (const json& cache : caches)
            if (cache.is_object() && number_or(cache, "bytes", 0) > 0)
                machine.caches.push_back(
                    {static_cast<int>(number_or(cache, "level", 0)),
                     static_cast<std::uint64_t>(number_or(cache, "bytes", 0))});
    machine.huge_pages =
        huge_page_settings_from_json(saved->value("transparent_huge_pages", json::object()));
    // An absent key is passed on as a JSON null, so limits_from_json handles both cases alike.
    machine.limits = limits_from_json(saved->value("limits", json()));
}

json build_json(const BuildProvenance& build) {
    json executables = json::object();
    // A JSON object keeps its keys sorted, so the programs come back in alphabetical order, not in
    // the order they were described in; were a program listed twice, its last digest would stay.
    for (const auto& [program, digest] : build.executables) executables[program] = digest;
    return {{"name", build.name},
            {"directory", build.directory},
            {"compiler", build.compiler},
            {"flags", build.flags},
            {"sha256", executables}};
}

BuildProvenance build_from(const json& entry) {
    if (!entry.is_object()) throw SavedResultsError("a build is not an object");
    BuildProvenance build;
    build.name = text_or(entry, "name", "");
    // The name is the one key a build must have, because results find their build by it. The
    // others fall back to an empty or unknown text.
    if (build.name.empty()) throw SavedResultsError("a build has no name");
    build.directory = text_or(entry, "directory", "");
    build.compiler = text_or(entry, "compiler", unknown_text);
    build.flags = text_or(entry, "flags", unknown_text);
    const json digests = entry.value("sha256", json::object());
    // A digest that is not a string is skipped, and its program is then missing from the list,
    // without an error.
    if (digests.is_object())
        for (const auto& [program, digest] : digests.items())
            if (digest.is_string())
                build.executables.emplace_back(program, digest.get<std::string>());
    return build;
}

void read_builds(const json* saved, SavedRun& run) {
    if (saved && saved->is_array())
        for (const json& entry : *saved) run.builds.push_back(build_from(entry));
    // Covers a missing key, a value that is not an array, and an empty array. read_results relies
    // on this check when it calls front() on the builds.
    if (run.builds.empty()) throw SavedResultsError("no builds");
}

// Each field of the result table read back in its order; a result without
// a build name belongs to `default_build`.
CaseResult result_from(const json& entry, const std::string& default_build) {
    if (!entry.is_object()) throw SavedResultsError("a result is not an object");
    CaseResult result;
    for (const ResultField& field : result_fields()) {
        // A field without a reader is only written, for instance because it can be computed again
        // from the others.
        if (!field.read) continue;
        try {
            field.read(value_at(entry, field.json_key), result);
        } catch (const BadValue& error) {
            // The key is put before the reader's message, so that the user learns which field of
            // the result was bad.
            throw SavedResultsError(std::string(field.json_key) + " " + error.what());
        }
    }
    // Has to follow the loop, as the build's name is itself one of the fields read there.
    if (result.build.empty()) result.build = default_build;
    return result;
}

Value results_entries(const ReportInput& input) {
    json entries = json::array();
    // Goes through the comparison, not the raw results, because the fields take their values from
    // BuildFigures. The entries are grouped by case, with the builds of a case next to each other.
    for (const CaseComparison& one_case : input.comparison.cases)
        for (const BuildFigures& figures : one_case.builds) {
            json entry = json::object();
            for (const ResultField& field : result_fields())
                if (!field.json_key.empty())
                    if (auto value = field.value(figures))
                        set_value_at(entry, field.json_key, std::move(*value));
            entries.push_back(entry);
        }
    return entries;
}

// After the builds: a result may name a build the file does not describe.
void read_results(const json* saved, SavedRun& run) {
    for (const json& entry : *saved) {
        // The first build is the default here. Builds appended below go to the end, so the default
        // stays the same for all entries.
        run.results.push_back(result_from(entry, run.builds.front().name));
        const std::string& name = run.results.back().build;
        // Adds each undescribed build once: with builds A and results naming A, C and C, the first
        // C appends a build with unknown compiler and flags and no digests, and the second finds
        // it there.
        if (std::none_of(run.builds.begin(), run.builds.end(),
                         [&](const BuildProvenance& b) { return b.name == name; }))
            run.builds.push_back({name, "", unknown_text, unknown_text, {}});
    }
}

Value geometric_means_json(const ReportInput& input) {
    json means = json::array();
    for (const GeometricMean& mean : input.comparison.means) {
        json entry = {{"build", mean.build}, {"relative_speed", mean.ratio}, {"cases", mean.cases}};
        // A mean without an interval keeps the key with a null, and speed_verdict then says "no
        // interval" if the mean has no speed call either.
        entry["ci"] = mean.interval
                          ? json{{"low", mean.interval->low}, {"high", mean.interval->high}}
                          : json(nullptr);
        entry["significant"] = mean.significant();
        entry["speed_verdict"] = mean.speed ? speed_call_name(*mean.speed) : "no interval";
        means.push_back(entry);
    }
    return means;
}

// CPU numbers as object keys: {"0": 0.02, "1": 0.97}.
json busy_shares_json(const BusyShares& shares) {
    json object = json::object();
    // JSON object keys are strings, and they sort as text: CPU 10 comes before CPU 2. A script
    // reading them has to convert them to numbers for numeric order.
    for (const auto& [cpu, share] : shares) object[std::to_string(cpu)] = share;
    return object;
}

json system_state_json(const SystemState& state) {
    // Stays null when the load could not be had, so the key is present either way.
    json load = nullptr;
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

Value system_json(const ReportInput& input) {
    const ResultSet& results = input.results;
    // The state before the run decides about the whole key. The state after it may be missing on
    // its own and is then written as null.
    if (!results.system_before) return std::nullopt;
    const std::optional<double> mean = mean_busy_share(results.busy_during_run);
    return json{
        {"before", system_state_json(*results.system_before)},
        {"after", results.system_after ? system_state_json(*results.system_after) : json(nullptr)},
        {"busy_during_run",
         {{"per_cpu", busy_shares_json(results.busy_during_run)},
          {"mean", mean ? json(*mean) : json(nullptr)}}}};
}

json candidate_json(const CpuCandidate& candidate) {
    json entry = {{"cpu", candidate.cpu},
                  {"busy_share", candidate.busy_share},
                  {"core_busy_share", candidate.core_busy_share},
                  {"busy", candidate.busy},
                  {"probe_ms", candidate.probe_ms}};
    // The raw probe times are always written; the three summary keys appear only when
    // summarize_probe yields a summary, so a script must not count on them.
    if (const auto summary = summarize_probe(candidate.probe_ms)) {
        entry["probe_median_ms"] = summary->median_ms;
        entry["probe_spread"] = summary->spread;
        entry["steady"] = summary->steady;
    }
    return entry;
}

// Writes null for no CPU, so that the key exists and cannot be mistaken for CPU 0.
json optional_cpu_json(const std::optional<int>& cpu) { return cpu ? json(*cpu) : json(nullptr); }

json cpu_json(const CpuRecord& record) {
    json choices = json::array();
    // Each choice keeps all its candidates, not just the CPU it settled on, so the document shows
    // what the choice was made from.
    for (const CpuChoice& choice : record.choices) {
        json candidates = json::array();
        for (const CpuCandidate& candidate : choice.candidates)
            candidates.push_back(candidate_json(candidate));
        choices.push_back({{"cpu", optional_cpu_json(choice.cpu)},
                           {"before_case", choice.before_case},
                           {"every_cpu_busy", choice.every_cpu_busy},
                           {"seconds", choice.seconds},
                           {"candidates", candidates}});
    }
    json probes = json::array();
    for (const CpuProbe& probe : record.probes)
        probes.push_back({{"after_case", probe.after_case},
                          {"occasion", probe.occasion},
                          {"cpu", probe.cpu},
                          {"probe_ms", probe.probe_ms},
                          {"median_ms", probe.median_ms},
                          {"reference_ms", probe.reference_ms},
                          {"drift", probe.drift},
                          {"drifted", probe.drifted}});
    // "pinned" is derived from the CPU itself, so the two cannot disagree. The limits are written
    // beside the measurements so that flags such as "busy" and "drifted" can be read against the
    // values in force; the drift limit comes from the record, the other two are constants of the
    // program.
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

// compare reads only the probes' medians, for how far the machine moved.
void read_cpu(const json* saved, SavedRun& run) {
    const json* probes = saved ? value_at(*saved, "probes") : nullptr;
    if (!probes || !probes->is_array()) return;
    // Probes without a numeric median are skipped, so a position in probe_medians_ms need not
    // match the probe's position in the file.
    for (const json& probe : *probes)
        if (const json* median = value_at(probe, "median_ms"); median && median->is_number())
            run.probe_medians_ms.push_back(median->get<double>());
}

// An entry with no second function is written but not read back through this table. Keep "builds"
// ahead of "results": read_results needs at least one build in place. A new key needs only an
// entry here.
const std::array document_keys = {
    // Read before this table, by upgraded_document (saved_format.hpp).
    DocumentField{"format_version",
                  [](const ReportInput&) -> Value { return json(results_format_version); }},
    DocumentField{
        "date", [](const ReportInput& in) -> Value { return json(in.results.context.date); },
        [](const json* saved, SavedRun& run) { run.context.date = text_or(saved, unknown_text); }},
    DocumentField{
        "machine",
        [](const ReportInput& in) -> Value { return machine_json(in.results.context.machine); },
        read_machine},
    DocumentField{"builds",
                  [](const ReportInput& in) -> Value {
                      json builds = json::array();
                      // The order is kept in the file, since the first build is the baseline both
                      // here and after reading.
                      for (const BuildProvenance& build : in.results.builds)
                          builds.push_back(build_json(build));
                      return builds;
                  },
                  read_builds},
    // The baseline, where scripts older than `builds` look for it.
    DocumentField{"build",
                  [](const ReportInput& in) -> Value {
                      // Guards the front() below: without builds there is no baseline, and the key
                      // is left out.
                      if (in.results.builds.empty()) return std::nullopt;
                      const BuildProvenance& baseline = in.results.builds.front();
                      return json{{"compiler", baseline.compiler},
                                  {"flags", baseline.flags},
                                  {"program_directory", baseline.directory}};
                  }},
    DocumentField{"results", results_entries, read_results},
    DocumentField{"geometric_means", geometric_means_json},
    DocumentField{"notes", [](const ReportInput& in) -> Value { return json(in.results.notes); }},
    DocumentField{"sources",
                  [](const ReportInput& in) -> Value {
                      // Only results with recorded sources get this key. Each source carries its
                      // own machine and date, as these may differ from file to file.
                      if (in.results.sources.empty()) return std::nullopt;
                      json sources = json::array();
                      for (const ResultSource& source : in.results.sources)
                          sources.push_back({{"file", source.file},
                                             {"machine", machine_json(source.context.machine)},
                                             {"date", source.context.date}});
                      return sources;
                  }},
    DocumentField{"complete",
                  [](const ReportInput& in) -> Value { return json(in.results.complete); },
                  [](const json* saved, SavedRun& run) {
                      // Only an explicit false marks a run as incomplete: an absent key or a value
                      // that is not a boolean counts as complete.
                      run.complete = !saved || !saved->is_boolean() || saved->get<bool>();
                  }},
    DocumentField{
        "interrupted_by",
        [](const ReportInput& in) -> Value {
            // Signal 0 means that nothing interrupted the run and is written as null; any other is
            // written by name, and that text is what the reader takes back.
            const int signal = in.results.interrupted_by;
            return signal != 0 ? json(signal_name(signal)) : json(nullptr);
        },
        [](const json* saved, SavedRun& run) { run.interrupted_by = text_or(saved, ""); }},
    DocumentField{"system", system_json},
    DocumentField{"cpu",
                  [](const ReportInput& in) -> Value {
                      // A run without a CPU record leaves the key out, and read_cpu then adds no
                      // medians.
                      if (!in.results.cpu) return std::nullopt;
                      return cpu_json(*in.results.cpu);
                  },
                  read_cpu},
    DocumentField{"other_runs_at_start",
                  [](const ReportInput& in) -> Value {
                      // Tied to the same condition as "system", so the two keys appear together or
                      // not at all.
                      if (!in.results.system_before) return std::nullopt;
                      return json(in.results.other_runs);
                  }},
};

}  // namespace

// The span points at an array that lasts until the program ends, so callers may keep it.
std::span<const DocumentField> document_fields() { return document_keys; }

}  // namespace matrix_bench
