#include "thread_times.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

constexpr auto sampling_interval = std::chrono::milliseconds(5);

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

// utime + stime of one thread, from its stat line: the fields after the
// command name (which may hold spaces, and ends at the last ')'), the 12th
// and 13th of them.
std::optional<double> thread_cpu_ms(const fs::path& stat) {
    std::ifstream in(stat);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    const auto end = line.rfind(')');
    if (end == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(end + 1));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stod(field);
    if (!fields) return std::nullopt;
    static const double tick_ms = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    return ticks * tick_ms;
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
    for (int pid : processes) {
        std::error_code error;
        for (const auto& task :
             fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            const auto ms = thread_cpu_ms(task.path() / "stat");
            if (!ms) continue;
            double& most = most_ms_[{pid, std::stoi(task.path().filename().string())}];
            most = std::max(most, *ms);
        }
    }
}

std::vector<double> ThreadTimes::stop() {
    if (sampler_.joinable()) {
        stopping_ = true;
        sampler_.join();
    }
    const auto busiest =
        std::max_element(most_ms_.begin(), most_ms_.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<double> times;
    for (const auto& [thread, ms] : most_ms_)
        if (thread.first == busiest->first.first) times.push_back(ms);
    std::sort(times.begin(), times.end(), std::greater<>());
    return times;
}

}  // namespace matrix_bench
