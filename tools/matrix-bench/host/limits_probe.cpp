#include "limits_probe.hpp"

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "limit_kernels.hpp"
#include "statistics.hpp"

namespace matrix_bench {

namespace {

namespace kernels = limit_kernels;
using Clock = std::chrono::steady_clock;

// Each timed repetition moves at least this much: the first-level cache's
// take some 30 µs, far above the clock's resolution.
constexpr double bytes_per_repetition = 16.0 * (1 << 20);
// The compute loop's repetitions each take about this long.
constexpr double compute_seconds = 0.3e-3;

volatile float limits_sink = 0;

// This thread on one CPU for a scope, its earlier affinity restored after.
class PinnedThread {
public:
    explicit PinnedThread(std::optional<int> cpu) {
#if defined(__linux__)
        if (!cpu || *cpu < 0 || *cpu >= CPU_SETSIZE) return;
        CPU_ZERO(&earlier_);
        if (::sched_getaffinity(0, sizeof earlier_, &earlier_) != 0) return;
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(*cpu, &only);
        if (::sched_setaffinity(0, sizeof only, &only) == 0) cpu_ = cpu;
#else
        (void)cpu;
#endif
    }
    ~PinnedThread() {
#if defined(__linux__)
        if (cpu_) ::sched_setaffinity(0, sizeof earlier_, &earlier_);
#endif
    }
    PinnedThread(const PinnedThread&) = delete;
    PinnedThread& operator=(const PinnedThread&) = delete;
    std::optional<int> cpu() const { return cpu_; }

private:
    std::optional<int> cpu_;
#if defined(__linux__)
    cpu_set_t earlier_{};
#endif
};

// Floats on huge pages where the system gives them, as the programs'
// matrices are, so that the memory step is not a measure of the TLB.
struct FloatBuffer {
    static constexpr std::size_t alignment = std::size_t{2} << 20;
    std::size_t count = 0;
    std::unique_ptr<float, decltype(&std::free)> data{nullptr, &std::free};

    explicit FloatBuffer(std::size_t floats) : count(floats) {
        const std::size_t bytes = (floats * sizeof(float) + alignment - 1) / alignment * alignment;
        data.reset(static_cast<float*>(std::aligned_alloc(alignment, bytes)));
        if (!data) throw std::bad_alloc();
#if defined(__linux__)
        ::madvise(data.get(), bytes, MADV_HUGEPAGE);  // advice only
#endif
        std::fill_n(data.get(), floats, 1.0f);
    }
};

// Rates from the seconds each repetition took to do `work` units.
MeasuredRate rate_of(const std::vector<double>& seconds, double work) {
    std::vector<double> rates;
    for (double s : seconds) rates.push_back(work / s);
    MeasuredRate rate;
    rate.median = median(rates);
    const auto interval = median_confidence_interval(rates);
    rate.low = interval->lower;
    rate.high = interval->upper;
    return rate;
}

// The one of two measurements with the higher median.
MeasuredRate faster(const MeasuredRate& first, const MeasuredRate& second) {
    return second.median > first.median ? second : first;
}

// One untimed call to warm up, then limit_repetitions timed ones.
template <class Work>
std::vector<double> timed_repetitions(const Work& work) {
    work();
    std::vector<double> seconds;
    for (int r = 0; r < limit_repetitions; ++r) {
        const auto start = Clock::now();
        work();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return seconds;
}

MeasuredRate measure_peak_gflops() {
    // Calibrated on a short run: each repetition then takes compute_seconds.
    long rounds = 20000;
    const auto start = Clock::now();
    limits_sink = kernels::multiply_add_rounds(rounds, 0.9999999f);
    const double trial = std::chrono::duration<double>(Clock::now() - start).count();
    rounds = std::max(1000L, static_cast<long>(rounds * compute_seconds / std::max(trial, 1e-7)));
    const auto seconds =
        timed_repetitions([&] { limits_sink = kernels::multiply_add_rounds(rounds, 0.9999999f); });
    return rate_of(seconds, static_cast<double>(rounds * kernels::flops_per_round) * 1e-9);
}

// The floats of one array of a mix's working set, whole blocks of the read loop.
std::size_t array_length(std::uint64_t working_set, int arrays) {
    const std::size_t floats = working_set / sizeof(float) / static_cast<std::size_t>(arrays);
    return std::max(kernels::read_block, floats / kernels::read_block * kernels::read_block);
}

// Bytes read and written per element index of a pass.
double bytes_per_element(AccessMix mix) {
    switch (mix) {
        case AccessMix::two_reads_one_write:
            return 3 * sizeof(float);
        case AccessMix::read_only:
            return sizeof(float);
        case AccessMix::read_write:
            return 2 * sizeof(float);
    }
    return 0;
}

LadderStep measure_step(AccessMix mix, std::uint64_t working_set, float* buffer) {
    const int arrays = mix == AccessMix::two_reads_one_write ? 3 : 1;
    const std::size_t length = array_length(working_set, arrays);
    const double moved_per_pass = static_cast<double>(length) * bytes_per_element(mix);
    const long passes = std::max(1L, static_cast<long>(bytes_per_repetition / moved_per_pass));
    float* x = buffer;
    float* y = buffer + length;
    float* sum = buffer + 2 * length;
    const auto work = [&] {
        switch (mix) {
            case AccessMix::two_reads_one_write:
                kernels::add_streams(x, y, sum, length, passes);
                break;
            case AccessMix::read_only:
                limits_sink = kernels::read_stream(x, length, passes);
                break;
            case AccessMix::read_write:
                kernels::update_stream(x, length, 1e-7f, passes);
                break;
        }
    };
    const auto seconds = timed_repetitions(work);
    return {working_set, rate_of(seconds, moved_per_pass * static_cast<double>(passes) * 1e-9)};
}

}  // namespace

MachineLimits measure_machine_limits(std::optional<int> cpu, const std::filesystem::path& root) {
    const auto start = Clock::now();
    const PinnedThread pinned(cpu);
    MachineLimits limits;
    limits.cpu = pinned.cpu();
    limits.caches = data_cache_levels(cpu.value_or(0), root);
    const std::vector<std::uint64_t> working_sets = ladder_working_sets(limits.caches);
    FloatBuffer buffer(working_sets.back() / sizeof(float) + 3 * kernels::read_block);
    // Everything twice, a while apart, each figure keeping the faster of
    // its two: a disturbance (another task on this CPU, a busy sibling of
    // the host's core under a hypervisor) only ever slows a measurement,
    // and can halve a whole ladder's.
    for (int round = 0; round < 2; ++round) {
        limits.peak_gflops = faster(limits.peak_gflops, measure_peak_gflops());
        for (AccessMix mix : all_access_mixes) {
            std::vector<LadderStep>& ladder = limits.ladders[static_cast<std::size_t>(mix)];
            for (std::size_t i = 0; i < working_sets.size(); ++i) {
                const LadderStep step = measure_step(mix, working_sets[i], buffer.data.get());
                if (round == 0)
                    ladder.push_back(step);
                else
                    ladder[i].gb_per_s = faster(ladder[i].gb_per_s, step.gb_per_s);
            }
        }
    }
    limits.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return limits;
}

}  // namespace matrix_bench
