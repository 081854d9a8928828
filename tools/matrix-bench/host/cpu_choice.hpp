// Choosing the CPU that a run is pinned to, and watching it: pure decisions
// on plain data (busy shares, topologies, probe times), so that they can be
// tested on made-up machines. Reading the machine is in cpu_busy.hpp and
// cpu_probe.hpp; cpu_watch.hpp puts the parts together.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cpu_busy.hpp"

namespace matrix_bench {

// A core whose busiest hardware thread was busy for more than this share of
// the sample is skipped: an idle CPU shows a few %, one shared with a build
// or a busy loop shows most of its time.
constexpr double busy_share_limit = 0.20;
// A CPU whose probe times spread by more than this share of their median
// ((slowest - fastest) / median) is not steady: something else runs there.
constexpr double steady_spread_limit = 0.03;

// What `--cpu` asks for: auto (choose), a CPU, or none (no pinning).
struct CpuRequest {
    enum class Mode { automatic, fixed, none };
    Mode mode = Mode::automatic;
    int cpu = 0;  // for fixed
};

// "auto", "none" or a CPU number; nothing for anything else.
std::optional<CpuRequest> parse_cpu_request(const std::string& text);
std::string cpu_mode_name(CpuRequest::Mode mode);  // "auto", "fixed", "none"

// The probe's times on one CPU, summed up.
struct ProbeSummary {
    double median_ms = 0;
    double spread = 0;  // (slowest - fastest) / median
    bool steady = false;
};
// Nothing for no times.
std::optional<ProbeSummary> summarize_probe(const std::vector<double>& times_ms);

// One CPU considered for the run.
struct CpuCandidate {
    int cpu = 0;
    double busy_share = 0;         // of the CPU itself in the sample
    double core_busy_share = 0;    // of its busiest SMT sibling, itself included
    bool busy = false;             // core_busy_share above busy_share_limit
    std::vector<double> probe_ms;  // empty when not probed
};

// A core scores by its busiest hardware thread: a CPU idle beside a busy
// sibling shares its core's execution units with that work. A CPU missing
// from the sample counts as idle.
double core_busy_share(int cpu, const BusyShares& shares,
                       const std::map<int, std::vector<int>>& siblings);

// Every allowed CPU with its shares and whether it is busy.
std::vector<CpuCandidate> rate_candidates(const std::vector<int>& allowed, const BusyShares& shares,
                                          const std::map<int, std::vector<int>>& siblings);

// The CPUs to probe: the quiet ones, or every candidate when all are busy.
std::vector<int> cpus_to_probe(const std::vector<CpuCandidate>& candidates);

// The probed candidate to choose: the one with the lowest probe median among
// the steady ones, else (no steady one) among all probed; nothing when none
// was probed.
std::optional<int> fastest_steady(const std::vector<CpuCandidate>& candidates);

// The relative change of the probe median from `reference_ms` to `now_ms`
// (+0.05: 5 % slower now).
double probe_drift(double reference_ms, double now_ms);
// Whether the probe has moved: its median changed by more than `limit` (a
// share, 0.01 for 1 %) either way, and the two series of probe times lie
// apart (every time of one below every time of the other). The probe's own
// scatter between occasions is several per cent even on a quiet CPU; a
// change within it is not a change of the machine.
bool drifted(const std::vector<double>& reference_ms, const std::vector<double>& now_ms,
             double limit);

// One choice of CPU and what it was made from.
struct CpuChoice {
    std::optional<int> cpu;   // nothing: none could be pinned
    std::string before_case;  // the case it was made before; empty for the first
    bool every_cpu_busy = false;
    double seconds = 0;  // how long choosing took
    std::vector<CpuCandidate> candidates;
};

// The terminal line that says which CPU and why: its busy share, its probe
// median against the other probed CPUs, how many were skipped as busy and
// how long choosing took.
std::string describe_choice(const CpuChoice& choice);
// The same without its "CPU n chosen" head, for a place that names the CPU
// already: from ": 2 % busy ..." on.
std::string why_chosen(const CpuChoice& choice);

}  // namespace matrix_bench
