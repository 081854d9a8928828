#include "thread_times.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto sampling_interval = std::chrono::milliseconds(2);
// A reading of all of a process's threads that took longer than this (the
// sampler lost its CPU halfway) has no one moment to be dated by, and is
// left out of the process's readings.
constexpr double longest_reading_ms = 0.5;

double ms_since_start(Clock::time_point t) {
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double, std::milli>(t - start).count();
}

// The processes that the threads of process `pid` started.
std::vector<int> children_of(int pid) {
    std::vector<int> children;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "children");
        for (int child; in >> child;) children.push_back(child);
    }
    return children;
}

}  // namespace

ThreadTimes::ThreadTimes()
    : sampler_([this] {
          while (!stopping_) {
              sample();
              std::this_thread::sleep_for(sampling_interval);
          }
      }) {}

ThreadTimes::~ThreadTimes() { stop(); }

void ThreadTimes::sample() {
    std::vector<int> processes = children_of(static_cast<int>(::getpid()));
    for (std::size_t i = 0; i < processes.size(); ++i) {
        const std::vector<int> more = children_of(processes[i]);
        processes.insert(processes.end(), more.begin(), more.end());
    }
    for (int pid : processes) read_process(pid);
}

// schedstat: nanoseconds on a CPU, nanoseconds waiting on a run queue, and
// the number of times the thread got a CPU.
void ThreadTimes::read_process(int pid) {
    ProcessReading reading;
    const Clock::time_point before = Clock::now();
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double run_ns = 0, wait_ns = 0;
        if (in >> run_ns >> wait_ns)
            reading.threads.push_back(
                {std::stoi(task.path().filename().string()), run_ns / 1e6, wait_ns / 1e6});
    }
    const Clock::time_point after = Clock::now();
    if (reading.threads.empty()) return;
    std::vector<ProcessReading>& readings = readings_[pid];  // seen, if not read in time
    if (std::chrono::duration<double, std::milli>(after - before).count() > longest_reading_ms)
        return;
    reading.wall_ms = (ms_since_start(before) + ms_since_start(after)) / 2;
    readings.push_back(std::move(reading));
}

std::optional<ThreadUse> ThreadTimes::stop() {
    if (sampler_.joinable()) {
        stopping_ = true;
        sampler_.join();
    }
    std::optional<ThreadUse> busiest;
    for (const auto& [pid, readings] : readings_) {
        const ThreadUse use = thread_use(readings);
        if (!busiest || use.cpu_ms > busiest->cpu_ms) busiest = use;
    }
    return busiest;
}

}  // namespace matrix_bench
