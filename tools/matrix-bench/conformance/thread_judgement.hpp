// Whether a program's kernel ran on one thread, judged from the timing
// runs' thread use (thread_use.hpp) and printed times: a pure decision, so
// that it can be shown on figures of any machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "thread_use.hpp"

namespace matrix_bench {

// What the CPU time done beside the working thread may grow by from the
// runs of at most half the largest's side length to the largest: a share
// of the working thread's own growth, and some milliseconds for a JVM's
// compiler threads, which vary by tens of them from run to run at any size.
inline constexpr double parallel_share_of_growth = 1.0 / 5;
inline constexpr double parallel_noise_ms = 50;
// Below this many CPUs for the program's threads (those they ran on and the
// idle ones), a kernel's two threads may hardly overlap: the scheduler
// serves one and leaves the other waiting, and the time computed beside
// the first stays small. There a program is failed on what shows, but not
// passed.
inline constexpr double least_free_cpus = 2;

struct SizedThreadUse {
    std::int32_t n = 0;
    std::optional<double> printed_ms;  // the time the run printed
    std::optional<ThreadUse> use;      // none where no thread could be read
};

struct ThreadJudgement {
    enum class Verdict { one_thread, several_threads, not_judged };
    Verdict verdict = Verdict::not_judged;
    std::string figures;  // what the verdict rests on, in words
};

// `runs` by growing side length, the largest last; the first of n = 32.
ThreadJudgement judge_threads(const std::vector<SizedThreadUse>& runs);

}  // namespace matrix_bench
