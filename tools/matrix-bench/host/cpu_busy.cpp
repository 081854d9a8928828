/*
 * Turns the kernel's running time counters into busy shares, and reads which hardware threads
 * share a core. The counters grow from boot, so one reading says nothing about the present:
 * sample_busy_shares takes two with a sleep between them and busy_shares_between divides the
 * differences. The parsers work on plain text, apart from the functions that read files, and input
 * that cannot be read leads to an empty result, or to a CPU standing alone among its siblings.
 */
#include "cpu_busy.hpp"

#include <algorithm>
#include <numeric>
#include <sstream>
#include <thread>

#include "text_file.hpp"

namespace matrix_bench {

namespace fs = std::filesystem;

std::vector<CpuTimes> parse_proc_stat(const std::string& text) {
    std::vector<CpuTimes> result;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        // The prefix test has to come first: substr(3) throws on a name shorter than three
        // characters.
        if (name.rfind("cpu", 0) != 0 || !all_digits(name.substr(3))) continue;
        // user nice system idle iowait irq softirq steal; guest time is
        // already inside user and nice.
        std::uint64_t value[8] = {};
        int read = 0;
        while (read < 8 && fields >> value[read]) ++read;
        // The first four fields, up to idle, are required; later ones that are absent count as 0.
        if (read < 4) continue;
        CpuTimes times;
        times.cpu = std::stoi(name.substr(3));
        // With the fields 100 0 50 800 50 0 0 0, idle is 850, busy 150 and total 1000.
        const std::uint64_t idle = value[3] + value[4];
        times.busy = value[0] + value[1] + value[2] + value[5] + value[6] + value[7];
        times.total = times.busy + idle;
        result.push_back(times);
    }
    return result;
}

std::vector<int> parse_cpu_list(const std::string& text) {
    std::vector<int> cpus;
    std::istringstream ranges(text.substr(0, text.find('\n')));
    std::string range;
    while (std::getline(ranges, range, ',')) {
        const auto dash = range.find('-');
        const std::string first = range.substr(0, dash);
        const std::string last = dash == std::string::npos ? first : range.substr(dash + 1);
        // One bad range rejects the whole list, so a caller never gets part of it. Six digits at
        // most keep stoi within the range of int.
        if (!all_digits(first) || !all_digits(last) || first.size() > 6 || last.size() > 6)
            return {};
        const int from = std::stoi(first);
        const int to = std::stoi(last);
        if (to < from) return {};
        // Both ends belong to the range: "0-3,6" gives 0, 1, 2, 3, 6. The order is that of the
        // text; nothing is sorted here.
        for (int cpu = from; cpu <= to; ++cpu) cpus.push_back(cpu);
    }
    return cpus;
}

BusyShares busy_shares_between(const std::vector<CpuTimes>& before,
                               const std::vector<CpuTimes>& after) {
    BusyShares shares;
    // Readings are paired by CPU number, not by position, since a CPU may come or go between them.
    for (const CpuTimes& end : after) {
        for (const CpuTimes& start : before) {
            if (start.cpu != end.cpu) continue;
            // Counters of a CPU taken offline and back may restart.
            if (end.total <= start.total || end.busy < start.busy) break;
            // Busy going from 150 to 190 while total goes from 1000 to 1200 gives 40 / 200 = 0.2.
            // The test above rules out a zero divisor and unsigned differences that wrap.
            const double share = static_cast<double>(end.busy - start.busy) /
                                 static_cast<double>(end.total - start.total);
            // If an idle counter steps back, busy grows by more than total and the quotient would
            // pass 1.
            shares[end.cpu] = std::min(1.0, share);
            break;
        }
    }
    return shares;
}

std::optional<double> mean_busy_share(const BusyShares& shares) {
    if (shares.empty()) return std::nullopt;
    double sum = 0;
    for (const auto& [cpu, share] : shares) sum += share;
    return sum / static_cast<double>(shares.size());
}

std::optional<std::vector<CpuTimes>> read_cpu_times() {
    const auto text = read_text_file("/proc/stat");
    if (!text) return std::nullopt;
    std::vector<CpuTimes> times = parse_proc_stat(*text);
    if (times.empty()) return std::nullopt;
    return times;
}

// Blocks the calling thread for the whole duration, unless the first reading fails, when it
// returns at once.
BusyShares sample_busy_shares(std::chrono::milliseconds duration) {
    const auto before = read_cpu_times();
    if (!before) return {};
    std::this_thread::sleep_for(duration);
    const auto after = read_cpu_times();
    return after ? busy_shares_between(*before, *after) : BusyShares{};
}

std::map<int, std::vector<int>> read_thread_siblings(const fs::path& root,
                                                     const std::vector<int>& cpus) {
    std::map<int, std::vector<int>> siblings;
    for (const int cpu : cpus) {
        const auto text =
            read_text_file(root / "sys/devices/system/cpu" / ("cpu" + std::to_string(cpu)) /
                           "topology/thread_siblings_list");
        std::vector<int> list = text ? parse_cpu_list(*text) : std::vector<int>{};
        // Keeps the promise that a CPU is among its own siblings, also when the file is missing or
        // its text was rejected and the list is empty.
        if (std::find(list.begin(), list.end(), cpu) == list.end()) list.push_back(cpu);
        siblings[cpu] = list;
    }
    return siblings;
}

}  // namespace matrix_bench
