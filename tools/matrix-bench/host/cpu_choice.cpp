/*
 * Decides which CPU a run is pinned to and puts the decision into words. rate_candidates marks the
 * busy CPUs, cpus_to_probe narrows the list, and once the caller has filled in probe_ms,
 * fastest_steady picks from the measured ones. summarize_probe is the shared measure behind the
 * choice, the drift test and the text, so all three judge a series of times alike. Nothing here
 * touches the machine or keeps state between calls.
 */
#include "cpu_choice.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "statistics.hpp"

namespace matrix_bench {

std::optional<CpuRequest> parse_cpu_request(const std::string& text) {
    if (text == "auto") return CpuRequest{CpuRequest::Mode::automatic, 0};
    if (text == "none") return CpuRequest{CpuRequest::Mode::none, 0};
    // Digits alone are accepted, so a sign or a space is refused, and six of them fit an int.
    // Whether such a CPU exists is not checked here.
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return CpuRequest{CpuRequest::Mode::fixed, std::stoi(text)};
}

std::string cpu_mode_name(CpuRequest::Mode mode) {
    switch (mode) {
        case CpuRequest::Mode::automatic:
            return "auto";
        case CpuRequest::Mode::fixed:
            return "fixed";
        case CpuRequest::Mode::none:
            return "none";
    }
    return "unknown";
}

std::optional<ProbeSummary> summarize_probe(const std::vector<double>& times_ms) {
    if (times_ms.empty()) return std::nullopt;
    ProbeSummary summary;
    summary.median_ms = median(times_ms);
    const auto [fastest, slowest] = std::minmax_element(times_ms.begin(), times_ms.end());
    // Times of 10.0, 10.1 and 10.2 ms spread by 0.2 / 10.1, about 0.02, and are steady; with 10.4
    // as the slowest it is about 0.04 and they are not. A single time has spread 0 and counts as
    // steady, and a zero median is kept out of the division.
    summary.spread = summary.median_ms > 0 ? (*slowest - *fastest) / summary.median_ms : 0;
    summary.steady = summary.spread <= steady_spread_limit;
    return summary;
}

double core_busy_share(int cpu, const BusyShares& shares,
                       const std::map<int, std::vector<int>>& siblings) {
    auto share_of = [&](int one) {
        const auto found = shares.find(one);
        return found == shares.end() ? 0.0 : found->second;
    };
    // Starting from the CPU itself gives a right answer even when the sibling map has no entry for
    // it. A CPU at 0.05 whose sibling is at 0.90 scores 0.90.
    double busiest = share_of(cpu);
    if (const auto found = siblings.find(cpu); found != siblings.end())
        for (const int sibling : found->second) busiest = std::max(busiest, share_of(sibling));
    return busiest;
}

std::vector<CpuCandidate> rate_candidates(const std::vector<int>& allowed, const BusyShares& shares,
                                          const std::map<int, std::vector<int>>& siblings) {
    std::vector<CpuCandidate> candidates;
    for (const int cpu : allowed) {
        CpuCandidate candidate;
        candidate.cpu = cpu;
        const auto found = shares.find(cpu);
        candidate.busy_share = found == shares.end() ? 0.0 : found->second;
        candidate.core_busy_share = core_busy_share(cpu, shares, siblings);
        // Judged by the core, not the CPU's own share, so an idle CPU can be marked busy. A share
        // exactly at the limit is not.
        candidate.busy = candidate.core_busy_share > busy_share_limit;
        candidates.push_back(candidate);
    }
    return candidates;
}

std::vector<int> cpus_to_probe(const std::vector<CpuCandidate>& candidates) {
    std::vector<int> quiet;
    std::vector<int> all;
    for (const CpuCandidate& candidate : candidates) {
        all.push_back(candidate.cpu);
        if (!candidate.busy) quiet.push_back(candidate.cpu);
    }
    // Falling back to every candidate means the result is empty only when there were no
    // candidates.
    return quiet.empty() ? all : quiet;
}

// Tracks two winners in one pass, the best steady CPU and the best of all. A steady CPU at 10.0 ms
// wins over an unsteady one at 9.8 ms. The comparisons are strict, so on equal medians the earlier
// candidate stays.
std::optional<int> fastest_steady(const std::vector<CpuCandidate>& candidates) {
    std::optional<int> best_steady;
    std::optional<int> best_any;
    double steady_median = 0;
    double any_median = 0;
    for (const CpuCandidate& candidate : candidates) {
        const auto summary = summarize_probe(candidate.probe_ms);
        if (!summary) continue;
        if (!best_any || summary->median_ms < any_median) {
            best_any = candidate.cpu;
            any_median = summary->median_ms;
        }
        if (summary->steady && (!best_steady || summary->median_ms < steady_median)) {
            best_steady = candidate.cpu;
            steady_median = summary->median_ms;
        }
    }
    return best_steady ? best_steady : best_any;
}

// From 10 ms to 10.5 ms is 10.5 / 10 - 1 = +0.05. The reference must be above zero for the result
// to mean a share.
double probe_drift(double reference_ms, double now_ms) { return now_ms / reference_ms - 1; }

bool drifted(const std::vector<double>& reference_ms, const std::vector<double>& now_ms,
             double limit) {
    const auto reference = summarize_probe(reference_ms);
    const auto now = summarize_probe(now_ms);
    // With either series empty there is nothing to compare, which counts as no drift.
    if (!reference || !now) return false;
    if (std::abs(probe_drift(reference->median_ms, now->median_ms)) <= limit) return false;
    const auto [reference_low, reference_high] =
        std::minmax_element(reference_ms.begin(), reference_ms.end());
    const auto [now_low, now_high] = std::minmax_element(now_ms.begin(), now_ms.end());
    // Reference times of 10.0 to 10.2 and new ones of 10.4 to 10.6 lie apart, as 10.4 > 10.2. New
    // times of 10.1 to 10.9 overlap the reference, so even a large change of median is put down to
    // scatter. Touching ends count as overlap.
    return *now_low > *reference_high || *now_high < *reference_low;
}

std::string describe_choice(const CpuChoice& choice) {
    if (!choice.cpu) return "no CPU could be pinned: the runs are not pinned";
    // No space before the second placeholder: why_chosen brings its own leading colon or
    // semicolon.
    return fmt::format("CPU {} chosen{}", *choice.cpu, why_chosen(choice));
}

std::string why_chosen(const CpuChoice& choice) {
    if (!choice.cpu) return "";
    // Points into choice.candidates, and stays null when the chosen CPU is not among them; the
    // text then begins with the closing parts.
    const CpuCandidate* chosen = nullptr;
    std::vector<double> others;
    std::size_t busy = 0;
    for (const CpuCandidate& candidate : choice.candidates) {
        if (candidate.busy) ++busy;
        // CPUs that were not probed have no summary and stay out of the comparison, though a busy
        // one still counts towards the number skipped.
        const auto summary = summarize_probe(candidate.probe_ms);
        if (candidate.cpu == *choice.cpu)
            chosen = &candidate;
        else if (summary)
            others.push_back(summary->median_ms);
    }
    std::string text;
    if (chosen) {
        text += fmt::format(": {:.0f} % busy (its core {:.0f} %)", 100 * chosen->busy_share,
                            100 * chosen->core_busy_share);
        if (const auto summary = summarize_probe(chosen->probe_ms)) {
            text += fmt::format(", probe {:.2f} ms{}", summary->median_ms,
                                summary->steady ? "" : " (not steady)");
            if (!others.empty()) {
                const auto [low, high] = std::minmax_element(others.begin(), others.end());
                text += *low == *high ? fmt::format(" against {:.2f} ms on the other CPU", *low)
                                      : fmt::format(" against {:.2f} to {:.2f} ms on {} other CPUs",
                                                    *low, *high, others.size());
            }
        }
    }
    // When all are busy none was passed over for it, so the warning replaces the count of skipped
    // CPUs.
    if (choice.every_cpu_busy)
        text += "; every CPU is busy, timings will be disturbed";
    else if (busy > 0)
        text += fmt::format("; {} busy CPU{} skipped", busy, busy == 1 ? "" : "s");
    text += fmt::format("; choosing took {:.1f} s", choice.seconds);
    return text;
}

}  // namespace matrix_bench
