// single-thread's decision on sampled scheduler times: a working thread
// that its runtime moves, or runs a JIT beside, passes; a kernel that wants
// two or more CPUs at once fails, whether or not the machine had them free;
// where the figures cannot tell, nothing is judged.
#include "thread_judgement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace matrix_bench;

namespace {

using Verdict = ThreadJudgement::Verdict;

constexpr double reading_interval_ms = 5;
constexpr double tick_ms = 4;  // a running thread's time is accounted at ticks

// A stretch of a run: the threads that want a CPU throughout it, the share
// of that time each of them gets one, and the CPUs idle meanwhile.
struct Stretch {
    double ms = 0;
    std::vector<int> wanting;
    double served = 1;
    double idle_cpus = 13;
};

// Readings every 5 ms, each thread's times rounded down to the tick as the
// scheduler accounts them; a thread appears once it has wanted a CPU and
// is gone from the readings after `exits_after_ms` (a kernel's workers).
std::vector<ProcessReading> readings_of(const std::vector<Stretch>& stretches,
                                        const std::map<int, double>& exits_after_ms = {}) {
    std::map<int, ThreadTimesRead> times;
    std::vector<ProcessReading> readings;
    double wall = 0, idle = 0;
    for (const Stretch& stretch : stretches)
        for (double done = 0; done < stretch.ms; done += reading_interval_ms) {
            const double step = std::min(reading_interval_ms, stretch.ms - done);
            for (int thread : stretch.wanting) {
                ThreadTimesRead& t = times[thread];
                t.thread = thread;
                t.run_ms += step * stretch.served;
                t.wait_ms += step * (1 - stretch.served);
            }
            wall += step;
            idle += step * stretch.idle_cpus;
            ProcessReading reading{wall, {}, idle};
            for (const auto& [id, t] : times) {
                const auto exit = exits_after_ms.find(id);
                if (exit != exits_after_ms.end() && wall > exit->second) continue;
                reading.threads.push_back({id, std::floor(t.run_ms / tick_ms) * tick_ms,
                                           std::floor(t.wait_ms / tick_ms) * tick_ms});
            }
            readings.push_back(reading);
        }
    return readings;
}

// A program's timing runs at n = 32 to 1024: 150 ms of start-up on its
// main thread (a JIT's thread beside it for `jit_ms` of that, and for the
// kernel's first `jit_ms`), then a kernel of kernel_ms_at_1024 · (n/1024)³
// of one thread's work split over `threads` threads, and 10 ms of writing.
// Each thread gets `served` of the time it wants a CPU; the printed time
// is the kernel's wall time.
struct ModelProgram {
    double kernel_ms_at_1024 = 400;
    int threads = 1;
    double served = 1;
    double jit_ms = 0;
    bool migrates = false;  // the runtime moves the working thread every 10 ms
    double idle_cpus = 13;  // besides those the program runs on
};

std::vector<Stretch> kernel_stretches(const ModelProgram& p, double wall_ms) {
    std::vector<int> workers;
    for (int i = 0; i < p.threads; ++i) workers.push_back(10 + i);
    std::vector<Stretch> stretches;
    if (!p.migrates) return {{wall_ms, workers, p.served, p.idle_cpus}};
    for (double done = 0; done < wall_ms; done += 10)
        stretches.push_back({std::min(10.0, wall_ms - done),
                             {static_cast<int>(done / 10) % 3 == 0 ? 10 : 20},
                             p.served,
                             p.idle_cpus});
    return stretches;
}

std::vector<SizedThreadUse> timing_runs(const ModelProgram& p) {
    std::vector<SizedThreadUse> runs;
    for (std::int32_t n = 32; n <= 1024; n *= 2) {
        const double kernel_wall =
            p.kernel_ms_at_1024 * std::pow(n / 1024.0, 3) / p.threads / p.served;
        std::vector<Stretch> run;
        if (p.jit_ms > 0) run.push_back({p.jit_ms, {1, 2}, p.served, p.idle_cpus});
        run.push_back({150 - p.jit_ms, {1}, p.served, p.idle_cpus});
        const double jit_beside = std::min(p.jit_ms, kernel_wall);
        if (jit_beside > 0) run.push_back({jit_beside, {10, 2}, p.served, p.idle_cpus});
        for (const Stretch& s : kernel_stretches(p, kernel_wall - jit_beside)) run.push_back(s);
        run.push_back({10, {1}, p.served, p.idle_cpus});
        const double kernel_end = 150 + kernel_wall;
        std::map<int, double> exits;
        for (int i = 1; i < p.threads; ++i) exits[10 + i] = kernel_end;
        runs.push_back({n, kernel_wall, thread_use(readings_of(run, exits))});
    }
    return runs;
}

TEST(ThreadJudgement, TellsOneWorkingThreadFromAKernelOnSeveral) {
    const struct {
        const char* name;
        ModelProgram program;
        Verdict verdict;
    } cases[] = {
        {"one thread", {}, Verdict::one_thread},
        {"one thread moved between OS threads every 10 ms",
         {.migrates = true},
         Verdict::one_thread},
        {"the same with one CPU idle besides its own",
         {.migrates = true, .idle_cpus = 1},
         Verdict::one_thread},
        {"a JIT thread beside it for 120 ms", {.jit_ms = 120}, Verdict::one_thread},
        {"one thread on a busy machine, a third of the time on a CPU, none idle",
         {.served = 1.0 / 3, .migrates = true, .idle_cpus = 0},
         Verdict::not_judged},
        {"a JIT thread beside it, both sharing one CPU, none idle",
         {.served = 0.5, .jit_ms = 120, .idle_cpus = 0},
         Verdict::not_judged},
        {"two threads with a CPU each", {.threads = 2}, Verdict::several_threads},
        {"two threads sharing one CPU, none idle",
         {.threads = 2, .served = 0.5, .idle_cpus = 0},
         Verdict::several_threads},
        {"two threads, a JIT beside them", {.threads = 2, .jit_ms = 120}, Verdict::several_threads},
        {"four threads", {.threads = 4}, Verdict::several_threads},
        {"four threads on two CPUs, none idle",
         {.threads = 4, .served = 0.5, .idle_cpus = 0},
         Verdict::several_threads},
        {"a kernel of 3 ms: too short to tell", {.kernel_ms_at_1024 = 3}, Verdict::not_judged},
        {"the same on two threads: not passed either",
         {.kernel_ms_at_1024 = 3, .threads = 2},
         Verdict::not_judged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ThreadJudgement judgement = judge_threads(timing_runs(c.program));
        EXPECT_EQ(judgement.verdict, c.verdict) << judgement.figures;
        EXPECT_NE(judgement.figures.find("n = 1024: "), std::string::npos) << judgement.figures;
    }
}

TEST(ThreadJudgement, TheFiguresNameTheThreadsAndTheReason) {
    const ThreadJudgement two = judge_threads(timing_runs({.threads = 2}));
    EXPECT_NE(two.figures.find("n = 1024: 3 threads; from n = 512"), std::string::npos)
        << two.figures;
    const ThreadJudgement short_kernel = judge_threads(timing_runs({.kernel_ms_at_1024 = 3}));
    EXPECT_NE(short_kernel.figures.find("too short to tell"), std::string::npos)
        << short_kernel.figures;
    const ThreadJudgement busy = judge_threads(timing_runs({.served = 0.5, .idle_cpus = 0.5}));
    EXPECT_NE(busy.figures.find("1.0 CPUs free); fewer than 2 CPUs free"), std::string::npos)
        << busy.figures;
}

// A printed time cannot buy a verdict: a kernel too short to tell stays
// unjudged however long a time it prints, and a longer printed time fails a
// kernel on two threads all the same.
TEST(ThreadJudgement, APrintedTimeInflatedDecidesNothing) {
    std::vector<SizedThreadUse> runs = timing_runs({.kernel_ms_at_1024 = 3, .threads = 2});
    runs.back().printed_ms = 5000;
    EXPECT_EQ(judge_threads(runs).verdict, Verdict::not_judged);
    runs = timing_runs({.threads = 2});
    runs.back().printed_ms = 5000;
    EXPECT_EQ(judge_threads(runs).verdict, Verdict::several_threads);
}

TEST(ThreadJudgement, NothingIsJudgedWithoutEnoughReadings) {
    std::vector<SizedThreadUse> runs = timing_runs({});
    runs.back().use.reset();  // no /proc
    ThreadJudgement judgement = judge_threads(runs);
    EXPECT_EQ(judgement.verdict, Verdict::not_judged);
    EXPECT_NE(judgement.figures.find("could not be read"), std::string::npos);
    runs = timing_runs({});
    runs.back().use->readings = 2;  // the sampler starved by a saturated machine
    judgement = judge_threads(runs);
    EXPECT_EQ(judgement.verdict, Verdict::not_judged);
    EXPECT_NE(judgement.figures.find("read 2 times"), std::string::npos);
}

TEST(ThreadUse, CountsAnExitedThreadAndLeavesMigrationOut) {
    // Thread 2 computes beside thread 1 for 100 ms, then exits.
    ThreadUse use = thread_use(readings_of({{50, {1}}, {100, {1, 2}}, {50, {1}}}, {{2, 150}}));
    EXPECT_EQ(use.threads, 2);
    EXPECT_NEAR(use.cpu_ms, 300, tick_ms * 2);
    EXPECT_NEAR(use.parallel_ms, 100, tick_ms * 2);
    EXPECT_NEAR(use.concurrency, 2, 0.2);  // the stretch's ends good to a tick or two
    // One flow of work over three OS threads in turn wants one CPU at most.
    use = thread_use(readings_of({{10, {1}}, {10, {2}}, {10, {3}}, {10, {1}}, {10, {2}}}));
    EXPECT_EQ(use.threads, 3);
    EXPECT_LE(use.parallel_ms, tick_ms * 2);
}

}  // namespace
