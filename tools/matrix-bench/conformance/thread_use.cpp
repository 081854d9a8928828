#include "thread_use.hpp"

#include <map>

namespace matrix_bench {

namespace {

// The times of all the threads seen so far, summed, at one reading.
struct Totals {
    double wall_ms = 0;
    double run_ms = 0;
    double demand_ms = 0;  // on a CPU or waiting for one
    double idle_ms = 0;
};

std::vector<Totals> totals_of(const std::vector<ProcessReading>& readings, int& threads) {
    std::map<int, ThreadTimesRead> last;
    std::vector<Totals> totals;
    for (const ProcessReading& reading : readings) {
        for (const ThreadTimesRead& thread : reading.threads) last[thread.thread] = thread;
        Totals sum{reading.wall_ms, 0, 0, reading.idle_ms};
        for (const auto& [id, thread] : last) {
            sum.run_ms += thread.run_ms;
            sum.demand_ms += thread.run_ms + thread.wait_ms;
        }
        totals.push_back(sum);
    }
    threads = static_cast<int>(last.size());
    return totals;
}

}  // namespace

ThreadUse thread_use(const std::vector<ProcessReading>& readings) {
    ThreadUse use;
    const std::vector<Totals> totals = totals_of(readings, use.threads);
    use.readings = static_cast<int>(totals.size());
    if (totals.empty()) return use;
    const Totals& last = totals.back();
    use.cpu_ms = last.run_ms;
    if (last.demand_ms > 0) use.served_share = last.run_ms / last.demand_ms;
    const Totals& first = totals.front();
    if (last.wall_ms > first.wall_ms)
        use.free_cpus = (last.run_ms - first.run_ms + last.idle_ms - first.idle_ms) /
                        (last.wall_ms - first.wall_ms);
    // The most that demand minus wall time grew between two readings: the
    // greatest rise of (demand - wall) over the lowest point before it.
    const auto excess = [](const Totals& t) { return t.demand_ms - t.wall_ms; };
    std::size_t lowest = 0, from = 0, to = 0;
    double most = 0;
    for (std::size_t i = 1; i < totals.size(); ++i) {
        if (excess(totals[i]) - excess(totals[lowest]) > most) {
            most = excess(totals[i]) - excess(totals[lowest]);
            from = lowest;
            to = i;
        }
        if (excess(totals[i]) <= excess(totals[lowest])) lowest = i;
    }
    if (most <= 0) return use;
    const double demand = totals[to].demand_ms - totals[from].demand_ms;
    const double run = totals[to].run_ms - totals[from].run_ms;
    use.stretch_ms = totals[to].wall_ms - totals[from].wall_ms;
    use.concurrency = use.stretch_ms > 0 ? demand / use.stretch_ms : 0;
    // Demand beyond one CPU, in CPU time: the share of it that was served.
    use.parallel_ms = demand > 0 ? most * run / demand : 0;
    return use;
}

}  // namespace matrix_bench
