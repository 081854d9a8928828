// What the run says once, under its table, about how the machine moved:
// the CPUs the occasions used, and the probe's range with the cases where
// it moved beyond its scatter, each named once.
#include "cpu_watch.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

namespace {

CpuProbe probe(const std::string& after_case, double median_ms, bool drifted) {
    CpuProbe p;
    p.after_case = after_case;
    p.median_ms = median_ms;
    p.drifted = drifted;
    return p;
}

TEST(CpuWatch, MachineMovementInTwoLines) {
    CpuRecord record;
    for (int cpu : {5, 7, 5}) {
        CpuChoice choice;
        choice.cpu = cpu;
        record.choices.push_back(choice);
    }
    record.probes = {
        probe("gauss-jordan n=256", 4.0, false), probe("dense-product n=512", 4.4, true),
        probe("dense-product n=512", 4.2, true), probe("gauss-jordan n=256", 4.1, false)};
    const std::vector<std::string> lines = machine_movement(record);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "CPUs chosen for the 3 occasions: 5, 7, 5");
    EXPECT_NE(lines[1].find("4.00 to 4.40 ms (10.0 %)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("beyond its scatter during dense-product n=512;"), std::string::npos)
        << lines[1];

    // One choice and steady probes: no CPU line, and the probe never moved.
    record.choices.resize(1);
    for (CpuProbe& p : record.probes) p.drifted = false;
    const std::vector<std::string> calm = machine_movement(record);
    ASSERT_EQ(calm.size(), 1u);
    EXPECT_NE(calm[0].find("never beyond its own scatter"), std::string::npos) << calm[0];
    EXPECT_TRUE(machine_movement(CpuRecord{}).empty());
}

}  // namespace
