// A short fixed workload run on one CPU at a time, to tell fast CPUs from
// slow ones: CPUs that look alike to the kernel can differ by a fifth in
// speed (a vCPU given less of a core, boost ranking, performance and
// efficiency cores, a busy SMT sibling), and only running something shows it.
//
// The workload resembles the suite's kernels: a single-precision product in
// i-k-j order whose operands fit the L2 cache, then an element-wise addition
// over arrays larger than it. It runs in this process's own thread, pinned
// to the CPU for the probe and restored to its earlier affinity afterwards,
// so no program needs to be started for it. Linux only.
#pragma once

#include <optional>
#include <vector>

namespace matrix_bench {

// Repetitions of the workload per probe; each takes a few milliseconds.
constexpr int probe_repetitions = 7;

// The CPUs this process may run on (its affinity mask, which an outer
// taskset or a cgroup narrows), ascending; nothing where the system has no
// affinity interface or the call fails.
std::optional<std::vector<int>> allowed_cpus();

// The wall time in ms of each of `repetitions` runs of the workload on
// `cpu`, after one untimed run that brings the data into that CPU's caches;
// nothing when this thread cannot be pinned there.
std::optional<std::vector<double>> probe_cpu(int cpu, int repetitions = probe_repetitions);

}  // namespace matrix_bench
