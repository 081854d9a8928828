// The CPU time of each thread of the processes that this one starts,
// sampled while they run: once a thread exits, its time is only part of
// its process's sum, and a kernel's worker threads exit before the
// process does. Linux only (/proc); elsewhere nothing is seen.
#pragma once

#include <atomic>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace matrix_bench {

class ThreadTimes {
public:
    // Starts sampling every few milliseconds the threads of this process's
    // children and of their descendants.
    ThreadTimes();
    ~ThreadTimes();
    ThreadTimes(const ThreadTimes&) = delete;
    ThreadTimes& operator=(const ThreadTimes&) = delete;

    // Stops sampling; the most CPU time (user + system, ms) seen of each
    // thread of the process whose thread took the most, the largest first.
    // That process is the program's: a wrapper script and the commands it
    // runs one after another are left out, as threads that never ran at
    // once. Good to the clock tick (10 ms).
    std::vector<double> stop();

private:
    void sample();

    std::atomic<bool> stopping_{false};
    std::map<std::pair<int, int>, double> most_ms_;  // (process, thread) to CPU time
    std::thread sampler_;
};

}  // namespace matrix_bench
