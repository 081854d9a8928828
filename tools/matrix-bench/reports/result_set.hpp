// Everything a report is made from: where and when, which builds, their
// results, and notes to show above the table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cpu_watch.hpp"
#include "provenance.hpp"
#include "run_context.hpp"
#include "suite_run.hpp"
#include "system_state.hpp"

namespace matrix_bench {

// A saved results file that a comparison drew on.
struct ResultSource {
    std::string file;
    RunContext context;
};

struct ResultSet {
    RunContext context;                   // of the baseline
    std::vector<BuildProvenance> builds;  // the baseline first
    std::vector<CaseResult> results;
    std::vector<ResultSource> sources;  // empty for a run
    std::vector<std::string> notes;     // for instance differences between saved files
    // A comparison of saved runs from different machines: each build is named
    // after its machine, and the reports show the machines side by side.
    bool across_machines = false;
    // Of a comparison of saved runs from one machine: for each build from
    // another run than the baseline's, how far the machine moved between
    // the two runs (machine_drift.hpp); its intervals are widened by it.
    std::map<std::string, double> machine_drift;

    // A run's results are incomplete while it goes on (they are written
    // after every case) and when a signal stopped it.
    bool complete = true;
    int interrupted_by = 0;                    // the signal that stopped the run, 0 when none
    std::size_t planned_cases = 0;             // programs × sizes of a run; 0 for a comparison
    std::optional<SystemState> system_before;  // of a run, before its first case
    std::optional<SystemState> system_after;   // once it has ended
    // Each CPU's busy share from the first case to the end of the run.
    BusyShares busy_during_run;
    std::optional<CpuRecord> cpu;  // of a run: the CPU choice and its probes
    // Of a run: other matrix-bench runs on this machine as it started,
    // "pid 1234: matrix-bench run -o x".
    std::vector<std::string> other_runs;
};

}  // namespace matrix_bench
