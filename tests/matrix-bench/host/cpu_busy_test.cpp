// Reading how busy the CPUs are: /proc/stat and topology text from fixtures.
#include "cpu_busy.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

using namespace matrix_bench;
using test_support::ScratchDir;
using test_support::write_file;

namespace {

namespace fs = std::filesystem;

// /proc/stat as a 4-CPU Linux machine writes it, with the summary line, a
// line of another kind, and a CPU line too short to use.
constexpr const char* proc_stat = R"(cpu  400 0 100 4000 20 0 4 8 0 0
cpu0 100 0 20 1000 5 0 1 2 0 0
cpu1 200 10 30 800 5 0 3 2 0 0
cpu12 0 0 0 500 0 0 0 0 0 0
cpu3 1 2
intr 12345 0 0
ctxt 999
)";

TEST(CpuBusy, ProcStatLinesBecomeBusyAndTotalTicks) {
    const std::vector<CpuTimes> times = parse_proc_stat(proc_stat);
    ASSERT_EQ(times.size(), 3u);
    // busy = user + nice + system + irq + softirq + steal; idle and iowait are not.
    EXPECT_EQ(times[0].cpu, 0);
    EXPECT_EQ(times[0].busy, 100u + 20 + 1 + 2);
    EXPECT_EQ(times[0].total, 123u + 1000 + 5);
    EXPECT_EQ(times[1].cpu, 1);
    EXPECT_EQ(times[1].busy, 200u + 10 + 30 + 3 + 2);
    EXPECT_EQ(times[2].cpu, 12);
    EXPECT_EQ(times[2].busy, 0u);
    EXPECT_TRUE(parse_proc_stat("").empty());
}

TEST(CpuBusy, CpuListsAreExpanded) {
    const std::vector<std::pair<std::string, std::vector<int>>> cases{
        {"0-3,6\n", {0, 1, 2, 3, 6}},
        {"5", {5}},
        {"0,4", {0, 4}},
        {"2-1", {}},
        {"a-b", {}},
        {"", {}},
        {"1,,2", {}},
    };
    for (const auto& [text, cpus] : cases) EXPECT_EQ(parse_cpu_list(text), cpus) << text;
}

TEST(CpuBusy, SharesComeFromTheTicksBetweenTwoReadings) {
    const std::vector<CpuTimes> before{{0, 100, 1000}, {1, 500, 1000}, {2, 0, 1000}, {3, 0, 1000}};
    const std::vector<CpuTimes> after{
        {0, 110, 1100},  // 10 of 100 ticks busy
        {1, 600, 1100},  // all busy
        {2, 0, 1000},    // no ticks counted: left out
        {4, 5, 10},      // not in the first reading: left out
    };
    const BusyShares shares = busy_shares_between(before, after);
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_DOUBLE_EQ(shares.at(0), 0.1);
    EXPECT_DOUBLE_EQ(shares.at(1), 1.0);
    EXPECT_DOUBLE_EQ(*mean_busy_share(shares), 0.55);
    EXPECT_FALSE(mean_busy_share({}));
}

TEST(CpuBusy, ThreadSiblingsAreReadBelowARoot) {
    const ScratchDir root;
    const auto cpu = root.path() / "sys/devices/system/cpu";
    fs::create_directories(cpu / "cpu0/topology");
    fs::create_directories(cpu / "cpu4/topology");
    fs::create_directories(cpu / "cpu5/topology");
    write_file(cpu / "cpu0/topology/thread_siblings_list", "0,4\n");
    write_file(cpu / "cpu4/topology/thread_siblings_list", "0,4\n");
    write_file(cpu / "cpu5/topology/thread_siblings_list", "garbage\n");
    const auto siblings = read_thread_siblings(root.path(), {0, 4, 5, 7});
    EXPECT_EQ(siblings.at(0), (std::vector<int>{0, 4}));
    EXPECT_EQ(siblings.at(4), (std::vector<int>{0, 4}));
    // Unreadable or missing: the CPU is its own only thread.
    EXPECT_EQ(siblings.at(5), std::vector<int>{5});
    EXPECT_EQ(siblings.at(7), std::vector<int>{7});
}

#if defined(__linux__)
TEST(CpuBusy, ThisMachineIsSampled) {
    const BusyShares shares = sample_busy_shares(std::chrono::milliseconds(50));
    ASSERT_FALSE(shares.empty());
    for (const auto& [cpu, share] : shares) {
        EXPECT_GE(share, 0.0) << cpu;
        EXPECT_LE(share, 1.0) << cpu;
    }
}
#endif

}  // namespace
