// Saved results read back: what they tell of the machine they came from.
#include "saved_results.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;

const fs::path fixtures = fs::path(TEST_SOURCE_DIR) / "fixtures" / "compare";

std::string fixture(const char* name) { return (fixtures / name).string(); }

TEST(SavedMachines, OlderFilesLoadWithoutHostOrModel) {
    const SavedRun old = load_saved_results(fixture("old-results.json"));
    EXPECT_EQ(old.context.machine.host_name, "");
    EXPECT_EQ(old.context.machine.cpu_model, "Test CPU B");
    const SavedRun a = load_saved_results(fixture("node-a-results.json"));
    EXPECT_EQ(a.context.machine.host_name, "node-a");
    EXPECT_EQ(a.context.machine.cpu_model, "Test CPU A (family 6, model 85, stepping 7)");

    // Only host names that are known and differ make a comparison of machines.
    const SavedRun b = load_saved_results(fixture("node-b-results.json"));
    EXPECT_TRUE(from_different_machines({a, b}));
    EXPECT_FALSE(from_different_machines({a, a}));
    EXPECT_FALSE(from_different_machines({a, old}));
    const ResultSet same_host = combine_saved_runs({a, a});
    EXPECT_FALSE(same_host.across_machines);
}

}  // namespace
