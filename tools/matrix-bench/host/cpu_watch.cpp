/*
 * Keeps one CpuRecord up to date over a run and turns it into text for the terminal.
 * start_cpu_watch fills the record first; after that cpu_for_occasion may replace the CPU before a
 * pass, and probe_after_case appends one probe per finished case. The state they share is the CPU
 * in use and the reference probe, whose median and times are set and cleared together, so that
 * each later probe has a level to be compared with. machine_movement, every_cpu_busy and
 * busy_warnings read the record without changing it.
 */
#include "cpu_watch.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "cpu_probe.hpp"

namespace matrix_bench {

namespace {

// Samples, rates and probes the allowed CPUs; the choice has no CPU when
// none could be pinned.
CpuChoice choose_cpu(const std::vector<int>& allowed, BusyShares& shares) {
    const auto start = std::chrono::steady_clock::now();
    CpuChoice choice;
    // Sampled before any probe runs, since the probes would themselves show up as load. The shares
    // go back through the reference for choose_into to store.
    shares = sample_busy_shares(busy_sample_duration);
    choice.candidates = rate_candidates(allowed, shares, read_thread_siblings("/", allowed));
    choice.every_cpu_busy =
        std::all_of(choice.candidates.begin(), choice.candidates.end(),
                    [](const CpuCandidate& candidate) { return candidate.busy; });
    const std::vector<int> probed = cpus_to_probe(choice.candidates);
    for (CpuCandidate& candidate : choice.candidates) {
        // A candidate left out of the probing, or one that could not be pinned, stays in the list
        // without times, so the record still shows it was considered.
        if (std::find(probed.begin(), probed.end(), candidate.cpu) == probed.end()) continue;
        if (auto times = probe_cpu(candidate.cpu)) candidate.probe_ms = std::move(*times);
    }
    choice.cpu = fastest_steady(choice.candidates);
    choice.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return choice;
}

// Probes `cpu` once more and makes that the level later probes are compared
// with. Not the probe the choice was made from: the fastest of several noisy
// probes is faster than that CPU's usual, and every later probe would seem
// to have drifted.
void take_reference(CpuRecord& record, int cpu) {
    // Cleared first, so that a failed probe cannot leave the level of a CPU used earlier. With no
    // reference, probe_after_case takes its own first probe as the level.
    record.reference_ms.reset();
    record.reference_probe.clear();
    if (auto times = probe_cpu(cpu)) {
        // The median has to be taken before the times are moved away on the next line.
        record.reference_ms = summarize_probe(*times)->median_ms;
        record.reference_probe = std::move(*times);
    }
}

// Makes a choice among the allowed CPUs and puts it in the record.
void choose_into(CpuRecord& record, const std::string& before_case,
                 std::vector<std::string>& lines) {
    const auto allowed = allowed_cpus();
    if (!allowed) {
        // Drops the CPU of an earlier choice, so that callers and probe_after_case treat the run
        // as unpinned. Nothing is added to the choices on this path.
        record.cpu.reset();
        record.unpinned_reason = "this system cannot pin a process to a CPU";
        record.busy_at_start = sample_busy_shares(busy_sample_duration);
        lines.push_back(record.unpinned_reason + ": the runs are not pinned");
        return;
    }
    BusyShares shares;
    CpuChoice choice = choose_cpu(*allowed, shares);
    choice.before_case = before_case;
    // Tested before the push at the end of this function: the choices are still empty for the
    // first one, whose sample is kept, and later samples do not overwrite it.
    if (record.choices.empty()) record.busy_at_start = shares;
    record.cpu = choice.cpu;
    if (choice.cpu)
        take_reference(record, *choice.cpu);
    else
        record.unpinned_reason = "no allowed CPU could be pinned";
    // The description is made before the choice is moved into the record.
    lines.push_back((before_case.empty() ? "" : "before " + before_case + ": ") +
                    describe_choice(choice));
    record.choices.push_back(std::move(choice));
}

}  // namespace

CpuRecord start_cpu_watch(CpuRequest request, double drift_limit, std::vector<std::string>& lines) {
    CpuRecord record;
    record.request = request;
    record.drift_limit = drift_limit;
    switch (request.mode) {
        case CpuRequest::Mode::automatic:
            choose_into(record, "", lines);
            break;
        case CpuRequest::Mode::fixed:
            record.busy_at_start = sample_busy_shares(busy_sample_duration);
            // Set before the probe and kept even if the probe fails: the user asked for this CPU,
            // and only the reference is then missing.
            record.cpu = request.cpu;
            take_reference(record, request.cpu);
            break;
        // The CPU stays empty here, which turns probe_after_case into a no-op for the whole run.
        case CpuRequest::Mode::none:
            record.busy_at_start = sample_busy_shares(busy_sample_duration);
            break;
    }
    return record;
}

void probe_after_case(CpuRecord& record, const std::string& case_name, int occasion) {
    if (!record.cpu) return;
    const auto times = probe_cpu(*record.cpu);
    if (!times) return;
    CpuProbe probe;
    probe.after_case = case_name;
    probe.occasion = occasion;
    probe.cpu = *record.cpu;
    probe.probe_ms = *times;
    probe.median_ms = summarize_probe(*times)->median_ms;
    // No reference could be taken at the start, so this probe becomes the level and is compared
    // with itself.
    if (!record.reference_ms) {
        record.reference_ms = probe.median_ms;
        record.reference_probe = probe.probe_ms;
    }
    // Copied into the probe because the record's reference may be replaced below; the probe keeps
    // the level it was really judged by.
    probe.reference_ms = *record.reference_ms;
    probe.drift = probe_drift(probe.reference_ms, probe.median_ms);
    probe.drifted = drifted(record.reference_probe, probe.probe_ms, record.drift_limit);
    record.probes.push_back(probe);
    // A probe within the limits leaves the reference alone, so slow changes add up: 4.00, 4.02 and
    // 4.05 ms are all compared with 4.00, not with each other.
    if (!probe.drifted) return;

    // The next probes are compared with the new level.
    record.reference_ms = probe.median_ms;
    record.reference_probe = probe.probe_ms;
}

std::optional<int> cpu_for_occasion(CpuRecord& record, int occasion) {
    if (occasion > 0 && record.request.mode == CpuRequest::Mode::automatic) {
        std::vector<std::string> quiet;
        // Occasions count from 0 but are named from 1, so occasion 1 reads "occasion 2". The
        // choice also takes a new reference, since times from the previous CPU would be no measure
        // for this one.
        choose_into(record, fmt::format("occasion {}", occasion + 1), quiet);
    }
    return record.cpu;
}

std::vector<std::string> machine_movement(const CpuRecord& record) {
    std::vector<std::string> lines;
    if (record.choices.size() > 1) {
        std::string cpus;
        for (const CpuChoice& choice : record.choices)
            cpus += (cpus.empty() ? "" : ", ") +
                    (choice.cpu ? std::to_string(*choice.cpu) : std::string("none"));
        lines.push_back(
            fmt::format("CPUs chosen for the {} occasions: {}", record.choices.size(), cpus));
    }
    // One probe has nothing to be compared with, so no movement is reported.
    if (record.probes.size() < 2) return lines;
    double fastest = record.probes.front().median_ms;
    double slowest = fastest;
    std::vector<std::string> touched;
    for (const CpuProbe& probe : record.probes) {
        fastest = std::min(fastest, probe.median_ms);
        slowest = std::max(slowest, probe.median_ms);
        if (probe.drifted &&
            std::find(touched.begin(), touched.end(), probe.after_case) == touched.end())
            touched.push_back(probe.after_case);
    }
    // The spread runs over all probes, whichever CPU they ran on: 4.00 to 4.20 ms gives 100 *
    // (4.20 / 4.00 - 1) = 5.0 %.
    std::string line =
        fmt::format("the machine moved: the probe took {:.2f} to {:.2f} ms ({:.1f} %)", fastest,
                    slowest, 100 * (slowest / fastest - 1));
    if (touched.empty()) {
        line += ", never beyond its own scatter between two cases";
    } else {
        // Names at most four cases, in the order they first drifted; six give four names and "and
        // 2 more".
        std::string names;
        for (std::size_t i = 0; i < touched.size() && i < 4; ++i)
            names += (names.empty() ? "" : ", ") + touched[i];
        if (touched.size() > 4) names += fmt::format(" and {} more", touched.size() - 4);
        line += fmt::format("; it moved beyond its scatter during {}", names);
    }
    lines.push_back(line +
                    "; the intervals take in what moved between this run's occasions, not what "
                    "moves between runs: another run's medians may differ by as much, ratios of "
                    "builds measured together far less");
    return lines;
}

bool every_cpu_busy(const CpuRecord& record) {
    if (!record.choices.empty()) return record.choices.front().every_cpu_busy;
    const BusyShares& shares = record.busy_at_start;
    // The check for an empty sample is needed because all_of is true of an empty range.
    return !shares.empty() && std::all_of(shares.begin(), shares.end(), [](const auto& entry) {
        return entry.second > busy_share_limit;
    });
}

std::vector<std::string> busy_warnings(const CpuRecord& record) {
    std::vector<std::string> warnings;
    const BusyShares& shares = record.busy_at_start;
    if (shares.empty()) return warnings;
    // Comes first, so that a wholly busy machine gets this one warning and not a second about the
    // same load.
    if (every_cpu_busy(record)) {
        warnings.push_back(fmt::format(
            "every CPU this process may use was busy in a {} ms sample: other work will "
            "disturb the timings",
            busy_sample_duration.count()));
    } else if (record.request.mode == CpuRequest::Mode::fixed) {
        const auto found = shares.find(record.request.cpu);
        if (found != shares.end() && found->second > busy_share_limit)
            warnings.push_back(fmt::format(
                "CPU {} was {:.0f} % busy in a {} ms sample: other work will disturb the "
                "timings",
                record.request.cpu, 100 * found->second, busy_sample_duration.count()));
    } else if (record.request.mode == CpuRequest::Mode::none) {
        const auto busy = std::count_if(shares.begin(), shares.end(), [](const auto& entry) {
            return entry.second > busy_share_limit;
        });
        // More than half must be busy: 4 of 8 gives 8 > 8 and no warning, 5 of 8 gives 10 > 8 and
        // warns.
        if (2 * static_cast<std::size_t>(busy) > shares.size())
            warnings.push_back(fmt::format(
                "{} of {} CPUs were busy in a {} ms sample: other work will disturb the "
                "timings",
                busy, shares.size(), busy_sample_duration.count()));
    }
    return warnings;
}

}  // namespace matrix_bench
