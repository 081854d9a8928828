// The scheduler times of each thread of the processes that this one
// starts, read every few milliseconds while they run: once a thread exits,
// its times are gone, and a kernel's worker threads exit before the
// process does. Linux only (/proc/PID/task/TID/schedstat, in nanoseconds);
// elsewhere nothing is seen.
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "thread_use.hpp"

namespace matrix_bench {

class ThreadTimes {
public:
    // Starts reading the threads of this process's children and of their
    // descendants.
    ThreadTimes();
    ~ThreadTimes();
    ThreadTimes(const ThreadTimes&) = delete;
    ThreadTimes& operator=(const ThreadTimes&) = delete;

    // Stops reading; what the threads of the process that took the most CPU
    // time did. That process is the program's: a wrapper script and the
    // commands it runs one after another are left out. None where no
    // thread's times could be read.
    std::optional<ThreadUse> stop();

private:
    void sample();
    void read_process(int pid);
    double idle_ms(int pid);

    std::atomic<bool> stopping_{false};
    std::map<int, std::vector<ProcessReading>> readings_;  // by process
    std::map<int, std::vector<int>> allowed_cpus_;         // by process, once read
    std::thread sampler_;
};

}  // namespace matrix_bench
