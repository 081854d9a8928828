// The CPU a run's programs are pinned to, chosen and watched over the run.
//
// `--cpu auto` samples how busy each allowed CPU is, skips busy cores, runs
// the probe (cpu_probe.hpp) on every remaining CPU and takes the fastest
// steady one, before every occasion (pass over the cases) anew. After each
// case's occasion the probe runs again on the CPU in use: the machine can
// change under a run (other tenants of a host), and a probe that has
// drifted by more than the limit and beyond its own scatter (drifted() in
// cpu_choice.hpp) is recorded with the case it touched; the run says so
// once, at its end (machine_movement). `--cpu N` is probed the same way but
// never changed; `--cpu none` pins nothing.
//
// Where the system cannot pin (no affinity interface, a failing call) the
// run goes on unpinned and the record says why.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cpu_busy.hpp"
#include "cpu_choice.hpp"

namespace matrix_bench {

// How long the busy sample before each choice lasts.
constexpr std::chrono::milliseconds busy_sample_duration{250};

// One probe of the CPU in use, taken after a case.
struct CpuProbe {
    std::string after_case;
    int occasion = 0;
    int cpu = 0;
    std::vector<double> probe_ms;
    double median_ms = 0;
    double reference_ms = 0;  // the median it is compared with
    double drift = 0;         // probe_drift(reference_ms, median_ms)
    bool drifted = false;
};

struct CpuRecord {
    CpuRequest request;
    double drift_limit = 0.01;
    std::optional<int> cpu;          // the CPU in use; nothing: unpinned
    std::string unpinned_reason;     // why not, when pinning was asked for
    BusyShares busy_at_start;        // the sample taken before the first case
    std::vector<CpuChoice> choices;  // auto mode: the first and every later one
    std::vector<CpuProbe> probes;
    std::optional<double> reference_ms;   // what the next probe is compared with: its
    std::vector<double> reference_probe;  // median and its times
};

// Samples the busy shares and, by the request, chooses or checks the CPU;
// returns the lines to print before the first case. A fixed CPU must have
// been checked already (cpu_pinning_problem).
CpuRecord start_cpu_watch(CpuRequest request, double drift_limit, std::vector<std::string>& lines);

// Probes the CPU in use after `case_name`'s occasion `occasion` and records
// the probe; one that drifted beyond the limit becomes the level the next
// are compared with. Does nothing while unpinned.
void probe_after_case(CpuRecord& record, const std::string& case_name, int occasion = 0);

// The CPU for occasion `occasion` (from 0): in auto mode chosen anew for
// every occasion after the first (which start_cpu_watch chose), quietly:
// the choice goes into the record only.
std::optional<int> cpu_for_occasion(CpuRecord& record, int occasion);

// At most two lines for under the table on how the machine moved during
// the run: the CPUs the occasions used, and how far the probe moved, with
// the cases where it moved beyond its own scatter. Nothing when there is
// nothing to say.
std::vector<std::string> machine_movement(const CpuRecord& record);

// Whether every CPU this process may use was busy before the first case
// (their cores, in auto mode).
bool every_cpu_busy(const CpuRecord& record);

// Warnings for the terminal from the busy sample: every CPU busy, the CPU
// asked for busy, or (unpinned) most CPUs busy.
std::vector<std::string> busy_warnings(const CpuRecord& record);

}  // namespace matrix_bench
