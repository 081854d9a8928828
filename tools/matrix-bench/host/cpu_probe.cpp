#include "cpu_probe.hpp"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace matrix_bench {

namespace {

// About 4 ms in all on a current x86 core: a few products whose operands
// stay in the L2 cache, then additions streaming from the L3.
constexpr std::size_t product_side = 256;  // 3 × 256 KiB operands
constexpr int product_passes = 4;
constexpr std::size_t addition_length = 1024 * 1024;  // 3 × 4 MiB arrays
constexpr int addition_passes = 16;

struct ProbeData {
    std::vector<float> a, b, c;    // product_side²
    std::vector<float> x, y, sum;  // addition_length
};

ProbeData make_data() {
    ProbeData data;
    const std::size_t cells = product_side * product_side;
    data.a.resize(cells);
    data.b.resize(cells);
    data.c.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        data.a[i] = static_cast<float>(i % 7) * 0.25f;
        data.b[i] = static_cast<float>(i % 5) * 0.5f;
    }
    data.x.assign(addition_length, 1.5f);
    data.y.assign(addition_length, 2.25f);
    data.sum.assign(addition_length, 0.0f);
    return data;
}

// Returns one element, so the work cannot be optimised away. Left out of
// the sanitizers' instrumentation: it measures the CPU, and instrumented it
// took 5 s per choice of CPU, chosen before every occasion, in the
// sanitized tests. Raw pointers, so that no instrumented accessor is called.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize("address", "undefined")))
#endif
float run_workload(ProbeData& data) {
    const std::size_t n = product_side;
    const float* a = data.a.data();
    const float* b = data.b.data();
    float* c = data.c.data();
    for (int pass = 0; pass < product_passes; ++pass) {
        for (std::size_t cell = 0; cell < n * n; ++cell) c[cell] = 0.0f;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < n; ++k) {
                const float aik = a[i * n + k];
                for (std::size_t j = 0; j < n; ++j) c[i * n + j] += aik * b[k * n + j];
            }
    }
    const float* x = data.x.data();
    const float* y = data.y.data();
    float* sum = data.sum.data();
    for (int pass = 0; pass < addition_passes; ++pass)
        for (std::size_t i = 0; i < addition_length; ++i) sum[i] = x[i] + y[i] + sum[i];
    return c[n * n / 2] + sum[addition_length / 3];
}

volatile float probe_sink = 0;

}  // namespace

std::optional<std::vector<int>> allowed_cpus() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::nullopt;
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
    if (cpus.empty()) return std::nullopt;
    return cpus;
#else
    return std::nullopt;
#endif
}

std::optional<std::vector<double>> probe_cpu(int cpu, int repetitions) {
#if defined(__linux__)
    if (cpu < 0 || cpu >= CPU_SETSIZE) return std::nullopt;
    cpu_set_t earlier;
    CPU_ZERO(&earlier);
    if (::sched_getaffinity(0, sizeof earlier, &earlier) != 0) return std::nullopt;
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    if (::sched_setaffinity(0, sizeof only, &only) != 0) return std::nullopt;

    ProbeData data = make_data();
    probe_sink = run_workload(data);
    std::vector<double> times;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        probe_sink = run_workload(data);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    ::sched_setaffinity(0, sizeof earlier, &earlier);
    return times;
#else
    (void)cpu;
    (void)repetitions;
    return std::nullopt;
#endif
}

}  // namespace matrix_bench
