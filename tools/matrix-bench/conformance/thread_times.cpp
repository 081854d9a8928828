#include "thread_times.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// "0-3,8,10-11" as the CPUs it names.
std::vector<int> cpu_list(const std::string& text) {
    std::vector<int> cpus;
    std::istringstream in(text);
    for (std::string range; std::getline(in, range, ',');) {
        const auto dash = range.find('-');
        const int from = std::stoi(range.substr(0, dash));
        const int to = dash == std::string::npos ? from : std::stoi(range.substr(dash + 1));
        for (int cpu = from; cpu <= to; ++cpu) cpus.push_back(cpu);
    }
    return cpus;
}

// The CPUs process `pid` may run on (its affinity), from its status.
std::vector<int> allowed_cpus(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string key = "Cpus_allowed_list:";
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key)) return cpu_list(line.substr(key.size()));
    return {};
}

// The idle and I/O wait time of each CPU so far, in ms, from /proc/stat.
std::map<int, double> idle_ms_by_cpu() {
    static const double tick_ms = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::map<int, double> idle;
    std::ifstream in("/proc/stat");
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("cpu") || line.size() < 4 || !std::isdigit(line[3])) continue;
        std::istringstream fields(line.substr(3));
        int cpu = 0;
        double user = 0, nice = 0, system = 0, idle_ticks = 0, iowait = 0;
        if (fields >> cpu >> user >> nice >> system >> idle_ticks >> iowait)
            idle[cpu] = (idle_ticks + iowait) * tick_ms;
    }
    return idle;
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
    reading.idle_ms = idle_ms(pid);
    readings.push_back(std::move(reading));
}

// The idle time of the CPUs that process `pid` may run on; every CPU's
// where its affinity cannot be read.
double ThreadTimes::idle_ms(int pid) {
    auto allowed = allowed_cpus_.find(pid);
    if (allowed == allowed_cpus_.end())
        allowed = allowed_cpus_.emplace(pid, allowed_cpus(pid)).first;
    const std::vector<int>& cpus = allowed->second;
    double sum = 0;
    for (const auto& [cpu, ms] : idle_ms_by_cpu())
        if (cpus.empty() || std::find(cpus.begin(), cpus.end(), cpu) != cpus.end()) sum += ms;
    return sum;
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
