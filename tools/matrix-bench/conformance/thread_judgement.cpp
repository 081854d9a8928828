#include "thread_judgement.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace matrix_bench {

namespace {

// Fewer readings of a run than this cannot show a stretch within it.
constexpr int least_readings = 3;

using ThreadVerdict = ThreadJudgement::Verdict;

}  // namespace

// A runtime's own threads (a JIT compiler, a collector) compute beside the
// working thread in every run, but hardly more at a larger n once the loops
// are hot; a kernel split over threads makes the time done beside the
// first grow with the kernel's n³ (n² for the addition). So both growths
// are taken from the runs of at most half the largest's side length, where
// the kernel did an eighth (a quarter) of the largest's work: the parallel
// time's from the most it was there, the working thread's from the largest
// of those runs. The check can fail a kernel on two threads only where the
// second thread's time, about the printed time's growth (on a busy machine
// the share of it that got a CPU), would exceed the allowance: where it
// would not, the kernel is too short to tell, and nothing is judged. Nor is
// it where fewer than two CPUs were free: what shows there fails a
// program, but too little may show to pass one.
ThreadJudgement judge_threads(const std::vector<SizedThreadUse>& runs) {
    const SizedThreadUse& largest = runs.back();
    if (!largest.use)
        return {ThreadVerdict::not_judged,
                fmt::format("n = {}: the threads' scheduler times could not be read "
                            "(/proc/PID/task/TID/schedstat)",
                            largest.n)};
    const ThreadUse& use = *largest.use;
    const SizedThreadUse* reference = nullptr;
    double background = 0;
    for (const SizedThreadUse& run : runs)
        if (run.use && 2 * run.n <= largest.n) {
            background = std::max(background, run.use->parallel_ms);
            if (!reference || run.n > reference->n) reference = &run;
        }
    if (!reference)
        return {ThreadVerdict::not_judged,
                fmt::format("n = {}: no run of half its side length or less to compare with",
                            largest.n)};
    const double printed_growth = largest.printed_ms && reference->printed_ms
                                      ? *largest.printed_ms - *reference->printed_ms
                                      : 0;
    if (use.readings < least_readings)
        return {ThreadVerdict::not_judged,
                fmt::format("n = {}: its threads were read {} times while it ran: too few to see "
                            "them{}",
                            largest.n, use.readings,
                            printed_growth <= parallel_noise_ms
                                ? fmt::format("; the printed time grew by {:.0f} ms from n = {}: "
                                              "the kernel is too short to tell",
                                              printed_growth, reference->n)
                                : " (the machine too busy to read them)")};
    const double one_growth = std::max(0.0, use.one_thread_ms() - reference->use->one_thread_ms());
    const double parallel_growth = std::max(0.0, use.parallel_ms - background);
    const double allowed = parallel_share_of_growth * one_growth + parallel_noise_ms;
    const double second_thread = std::min(printed_growth * use.served_share, one_growth);
    std::string figures = fmt::format(
        "n = {}: {} thread{}; from n = {} the working thread's CPU time grew by {:.0f} ms, to "
        "{:.0f} ms, and the time computed beside it by {:.0f} ms, to {:.0f} ms from at most "
        "{:.0f} ms at that side length or less (allowed {:.0f} ms; at most {:.2f} CPUs wanted "
        "at once, over {:.0f} ms; {:.1f} CPUs free)",
        largest.n, use.threads, use.threads == 1 ? "" : "s", reference->n, one_growth,
        use.one_thread_ms(), parallel_growth, use.parallel_ms, background, allowed,
        std::max(1.0, use.concurrency), use.stretch_ms, use.free_cpus);
    if (parallel_growth > allowed) return {ThreadVerdict::several_threads, figures};
    if (second_thread <= allowed)
        return {ThreadVerdict::not_judged,
                figures + fmt::format("; the printed time grew by {:.0f} ms: a second thread "
                                      "computing as long would have added about {:.0f} ms, "
                                      "within the allowance: the kernel is too short to tell",
                                      printed_growth, std::max(0.0, second_thread))};
    if (use.free_cpus < least_free_cpus)
        return {ThreadVerdict::not_judged,
                figures + fmt::format("; fewer than {:.0f} CPUs free for the program's threads "
                                      "(the idle ones and those they ran on): too few to see "
                                      "two threads at once",
                                      least_free_cpus)};
    return {ThreadVerdict::one_thread, figures};
}

}  // namespace matrix_bench
