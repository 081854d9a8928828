// The system's noise sources as read from /proc and /sys: CPU lists, load,
// governor, and the warnings made of them.
#include "system_state.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "scratch_directory.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;

using test_support::write_file;

TEST(SystemState, CpuListsAreCounted) {
    // Both ends of a range count, so "0-3,6,8-9" is 4 + 1 + 2 = 7. Text that is no number, a
    // reversed range and a range without an end each count as 0.
    const std::vector<std::pair<std::string, unsigned>> cases{
        {"0-7\n", 8}, {"0-3,6,8-9", 7}, {"5", 1}, {"", 0}, {"x", 0}, {"3-1", 0}, {"0-", 0}};
    for (const auto& [list, count] : cases) EXPECT_EQ(count_cpu_list(list), count) << list;
}

// A scratch directory stands in for the root of the file system, so the expected values do not
// depend on the machine that runs the test.
TEST(SystemState, FilesBelowARootAreRead) {
    const ScratchDirectory root;
    const fs::path cpu = root / "sys/devices/system/cpu";
    fs::create_directories(cpu / "cpu0/cpufreq");
    fs::create_directories(cpu / "cpu1/cpufreq");
    // A CPU number of two digits, with a gap before it: neither the directory names nor the online
    // list may be assumed to be contiguous.
    fs::create_directories(cpu / "cpu10/cpufreq");
    fs::create_directories(cpu / "cpufreq");
    fs::create_directories(cpu / "intel_pstate");
    fs::create_directories(root / "proc");
    write_file(cpu / "online", "0-1,10\n");
    write_file(cpu / "cpu0/cpufreq/scaling_governor", "powersave\n");
    write_file(cpu / "cpu1/cpufreq/scaling_governor", "performance\n");
    write_file(cpu / "cpu10/cpufreq/scaling_governor", "powersave\n");
    // This switch is inverted: 1 means that turbo is disabled, hence boost "off" below.
    write_file(cpu / "intel_pstate/no_turbo", "1\n");
    write_file(root / "proc/cpuinfo", "flags\t\t: fpu vme hypervisor lahf_lm\n");

    SystemState state = read_system_files(root.path());
    EXPECT_EQ(state.online_cpus, "0-1,10");
    EXPECT_EQ(state.online_cpu_count, 3u);
    // Three CPUs but two names: each governor is listed once, in alphabetical order, since cpu0
    // itself has powersave.
    EXPECT_EQ(state.governor, "performance,powersave");
    EXPECT_EQ(state.boost, "off");
    EXPECT_EQ(state.hypervisor, "yes");
    // The tree has no proc/loadavg, so the load stays empty instead of reading as zero.
    EXPECT_FALSE(state.load);

    // The generic boost switch comes before the Intel one.
    write_file(cpu / "cpufreq/boost", "1\n");
    write_file(cpu / "cpu1/cpufreq/scaling_governor", "powersave\n");
    state = read_system_files(root.path());
    // no_turbo still holds 1, which alone gave "off", so "on" can only come from the generic file.
    EXPECT_EQ(state.boost, "on");
    EXPECT_EQ(state.governor, "powersave");
}

// Under an empty root each text field reads "unknown" and the CPU count is 0, so a caller must not
// take that 0 for a real count.
TEST(SystemState, MissingFilesAreUnknown) {
    const ScratchDirectory root;
    const SystemState state = read_system_files(root.path());
    EXPECT_EQ(state.online_cpus, "unknown");
    EXPECT_EQ(state.online_cpu_count, 0u);
    EXPECT_EQ(state.governor, "unknown");
    EXPECT_EQ(state.boost, "unknown");
    EXPECT_EQ(state.hypervisor, "unknown");
}

TEST(SystemState, CpuinfoFieldsAreFound) {
    EXPECT_EQ(hypervisor_from_cpuinfo("flags\t: fpu vme sse2\n"), "no");
    // A flag that merely contains the word is not the flag.
    EXPECT_EQ(hypervisor_from_cpuinfo("flags\t: fpu not_hypervisor\n"), "no");
    // "no" needs a flags line that lacks the flag; without such a line the answer stays open.
    EXPECT_EQ(hypervisor_from_cpuinfo("processor\t: 0\nBogoMIPS\t: 50.00\n"), "unknown");
    EXPECT_EQ(cpu_name_from_cpuinfo("processor\t: 0\nmodel name\t: AMD EPYC 9R45\nflags\t: fpu\n"),
              "AMD EPYC 9R45");
    // Where there is no model name, as on some ARM boards, the Hardware line supplies it. A model
    // name that is present but empty gives "unknown".
    EXPECT_EQ(cpu_name_from_cpuinfo("processor\t: 0\nHardware\t: BCM2835\n"), "BCM2835");
    EXPECT_EQ(cpu_name_from_cpuinfo("processor\t: 0\nmodel name\t:\n"), "unknown");
    EXPECT_EQ(cpu_name_from_cpuinfo(""), "unknown");
}

TEST(SystemState, CpuModelIsTheNameWithFamilyModelAndStepping) {
    struct Case {
        const char* cpuinfo;
        const char* model;
    };
    // The parentheses hold only the fields found, in the order family, model, stepping whatever
    // their order in the file, and are left out when there are none.
    const Case cases[] = {
        {"model name\t: AMD EPYC\ncpu family\t: 26\nmodel\t\t: 2\nstepping\t: 1\n",
         "AMD EPYC (family 26, model 2, stepping 1)"},
        // "model name" must not be read as "model".
        {"cpu family\t: 6\nmodel name\t: Intel Xeon\nmodel\t\t: 85\n",
         "Intel Xeon (family 6, model 85)"},
        {"processor\t: 0\nHardware\t: BCM2835\n", "BCM2835"},
        {"model name\t: Neoverse\n", "Neoverse"},
        {"", "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpuinfo);
        EXPECT_EQ(cpu_model_from_cpuinfo(c.cpuinfo), c.model);
    }
    EXPECT_NE(host_name(), "");
}

TEST(SystemState, WarningForTheGovernorButNotForTheLoadAverage) {
    SystemState quiet;
    quiet.online_cpu_count = 8;
    quiet.governor = "performance";
    EXPECT_TRUE(noise_warnings(quiet).empty());

    // A load average trails the machine by a minute: how busy the CPUs are
    // comes from a sample taken before the run instead.
    SystemState after_a_build = quiet;
    // 5.8 on 8 CPUs is a considerable load, yet it must add no warning.
    after_a_build.load = LoadAverages{5.8, 2, 1};
    EXPECT_TRUE(noise_warnings(after_a_build).empty());

    SystemState slow = quiet;
    slow.governor = "powersave";
    // The size is asserted first because the next line indexes the list, which would be undefined
    // behaviour if it were empty.
    ASSERT_EQ(noise_warnings(slow).size(), 1u);
    EXPECT_NE(noise_warnings(slow)[0].find("powersave"), std::string::npos);

    SystemState unknown;  // no governor: nothing to say
    EXPECT_TRUE(noise_warnings(unknown).empty());
}

// The values differ from machine to machine, so only their presence is checked. The load, empty
// under the scratch root, must be there when the real files are read.
TEST(SystemState, ThisMachineIsDescribed) {
    const SystemState state = read_system_state();
    EXPECT_GT(state.online_cpu_count, 0u);
    EXPECT_TRUE(state.load);
    EXPECT_NE(cpu_name(), "");
}

}  // namespace
